// The language the player's system speaks, as its locale name ("en_US.UTF-8", "ja-JP"): on the
// desktop from the environment, in a browser from the browser's own language setting.
#pragma once

#include <string>
#include <string_view>

namespace eng::platform {

// The system's locale name; empty when it names none.
std::string systemLocale();

// The locale the environment's variables name for messages, as POSIX orders them: LC_ALL if set
// and not empty, else LC_MESSAGES, else LANG.
std::string messagesLocale(std::string_view lcAll, std::string_view lcMessages,
                           std::string_view lang);

}  // namespace eng::platform
