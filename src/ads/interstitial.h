// The game scene's interstitial advertisement: one is prepared when the scene starts and after
// each restart, shown at a restart and on the way back to the stage select when it has loaded,
// and released after each show request. Its events only write to the log.
#pragma once

#include <memory>
#include <string>

#include "engine/platform/ads.h"
#include "engine/scene/component.h"

class Interstitial : public eng::Component {
  public:
    std::string adUnitId;  // the ad network's ad unit, configured in the scene

    void start() override;

    // Prepares a fresh interstitial (the previous one is simply let go).
    void RequestInterstitial();
    // Shows the prepared interstitial if it reports loaded; otherwise does nothing.
    void ShowInterstitial();
    // Releases the prepared interstitial.
    void DestroyInterstitial();

    // The event handlers. They hold nothing of the scene: the service may report an ad closing
    // after the game scene is gone (it was shown on the way to the stage select).
    static void HandleOnAdLoaded();
    static void HandleOnAdFailedToLoad(const std::string& message);
    static void HandleOnAdOpened();
    static void HandleOnAdClosed();
    static void HandleOnAdLeavingApplication();

    // The prepared one (tests look at it); null before the first request.
    std::shared_ptr<const eng::ads::Interstitial> prepared() const { return interstitial; }

  private:
    std::shared_ptr<eng::ads::Interstitial> interstitial;
};
