#include "engine/platform/locale.h"

#include <cstdlib>

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif

namespace eng::platform {

std::string messagesLocale(std::string_view lcAll, std::string_view lcMessages,
                           std::string_view lang) {
    for (std::string_view v : {lcAll, lcMessages, lang})
        if (!v.empty()) return std::string(v);
    return {};
}

#ifdef __EMSCRIPTEN__

// navigator.language, e.g. "en-US"; empty where the page has no navigator (the suite under node).
// clang-format off
EM_JS(void, browserLanguage, (char* out, int size), {
    var lang = (typeof navigator != "undefined" && navigator.language) || "";
    stringToUTF8(lang, out, size);
});
// clang-format on

std::string systemLocale() {
    char lang[64] = {};
    browserLanguage(lang, sizeof lang);
    return lang;
}

#else

std::string systemLocale() {
    auto env = [](const char* name) {
        const char* v = std::getenv(name);
        return std::string_view(v ? v : "");
    };
    return messagesLocale(env("LC_ALL"), env("LC_MESSAGES"), env("LANG"));
}

#endif

}  // namespace eng::platform
