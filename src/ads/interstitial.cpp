// Preparing, showing and releasing the game scene's interstitial; its log lines.
#include "ads/interstitial.h"

#include "engine/base/log.h"
#include "engine/scene/registry.h"

// Holds one interstitial at a time in a shared pointer: start() requests the first, and the
// operations registered at the end request, show or release it later. A request creates the
// object, attaches its handlers and then begins loading. The handlers only write log lines, so a
// failed load is not retried here.
void Interstitial::start() {
    RequestInterstitial();
}

void Interstitial::RequestInterstitial() {
    interstitial = eng::ads::Service::instance().createInterstitial(adUnitId);
    // Handlers go on before load(), so an outcome reported during that call is logged too.
    interstitial->onLoaded = [] { HandleOnAdLoaded(); };
    interstitial->onFailedToLoad = [](const std::string& message) {
        HandleOnAdFailedToLoad(message);
    };
    interstitial->onOpening = [] { HandleOnAdOpened(); };
    interstitial->onClosed = [] { HandleOnAdClosed(); };
    interstitial->onLeavingApplication = [] { HandleOnAdLeavingApplication(); };
    interstitial->load(eng::ads::AdRequest{});
}

void Interstitial::ShowInterstitial() {
    if (interstitial && interstitial->isLoaded()) interstitial->show();
}

void Interstitial::DestroyInterstitial() {
    // The pointer is not reset: until the next request, prepared() still returns the destroyed
    // object and ShowInterstitial() still asks it whether it is loaded.
    if (interstitial) interstitial->destroy();
}

void Interstitial::HandleOnAdLoaded() {
    eng::log::info("HandleAdLoaded event received");
}

void Interstitial::HandleOnAdFailedToLoad(const std::string& message) {
    eng::log::info("HandleFailedToReceiveAd event received with message: " + message);
}

void Interstitial::HandleOnAdOpened() {
    eng::log::info("HandleAdOpened event received");
}

void Interstitial::HandleOnAdClosed() {
    eng::log::info("HandleAdClosed event received");
}

void Interstitial::HandleOnAdLeavingApplication() {
    eng::log::info("HandleAdLeavingApplication event received");
}

ENG_REGISTER(Interstitial, t) {
    t.field("adUnitId", &Interstitial::adUnitId);
    t.op("RequestInterstitial", &Interstitial::RequestInterstitial)
        .op("ShowInterstitial", &Interstitial::ShowInterstitial)
        .op("DestroyInterstitial", &Interstitial::DestroyInterstitial);
}
