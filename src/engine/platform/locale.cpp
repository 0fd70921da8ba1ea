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

namespace {
std::string environmentLocale() {
    auto env = [](const char* name) {
        const char* v = std::getenv(name);
        return std::string_view(v ? v : "");
    };
    return messagesLocale(env("LC_ALL"), env("LC_MESSAGES"), env("LANG"));
}
}  // namespace

#ifdef __EMSCRIPTEN__

// navigator.language, e.g. "en-US", in a page; empty elsewhere (the suite under node, whose own
// navigator speaks for the machine, not for the test's environment).
// clang-format off
EM_JS(void, browserLanguage, (char* out, int size), {
    var inPage = typeof window != "undefined" && typeof navigator != "undefined";
    var lang = (inPage && navigator.language) || "";
    stringToUTF8(lang, out, size);
});
// clang-format on

std::string systemLocale() {
    char lang[64] = {};
    browserLanguage(lang, sizeof lang);
    return lang[0] ? std::string(lang) : environmentLocale();
}

#else

std::string systemLocale() {
    return environmentLocale();
}

#endif

}  // namespace eng::platform
