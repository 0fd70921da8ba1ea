// Starting the advertising service with its one shared completion callback.
#include "ads/mobile_initilizer.h"

#include <functional>

#include "engine/platform/ads.h"
#include "engine/scene/registry.h"

namespace {

// The completion callback of the service's start-up: one shared object, made on first use.
const std::function<void()>& initializationComplete() {
    static const std::function<void()> callback = [] {};
    return callback;
}

}  // namespace

void MobileInitilizer::start() {
    eng::ads::Service::instance().initialize(initializationComplete());
}

ENG_REGISTER(MobileInitilizer, t) {
    (void)t;
}
