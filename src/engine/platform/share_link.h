// Handing a link to the player to send on: in a browser the page builds the link to itself with
// the given fragment and hands it to the system's share sheet where there is one, or copies it.
// Outside a browser there is no page to link to, and the caller says where the text went.
#pragma once

#include <string>

namespace eng::platform {

// True when a page took the link (shared or copied; a refusal is the page's to say).
bool shareLink(const std::string& title, const std::string& fragment);

}  // namespace eng::platform
