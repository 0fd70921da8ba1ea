#include "engine/platform/share_link.h"

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif

namespace eng::platform {

#ifdef __EMSCRIPTEN__

// Module.chargeballShare is web/share.js's; the suite run under node has no page and none.
EM_JS(bool, pageShare, (const char* title, const char* fragment), {
    if (!Module['chargeballShare']) return false;
    Module['chargeballShare'](UTF8ToString(title), UTF8ToString(fragment));
    return true;
});

bool shareLink(const std::string& title, const std::string& fragment) {
    return pageShare(title.c_str(), fragment.c_str());
}

#else

bool shareLink(const std::string&, const std::string&) {
    return false;
}

#endif

}  // namespace eng::platform
