// The advertising stand-in: loads after a delay, reports its events, shows a house ad that
// closes by its close control or by itself, and fails on demand.
#include "engine/platform/ads.h"

#include <gtest/gtest.h>

namespace {

using eng::ads::Mode;
using eng::ads::Service;

struct AdFixture : testing::Test {
    void SetUp() override { Service::instance().reset(); }
    void TearDown() override { Service::instance().reset(); }
    std::vector<std::string> events;
    std::shared_ptr<eng::ads::Interstitial> make() {
        auto ad = Service::instance().createInterstitial("house-interstitial");
        ad->onLoaded = [this] { events.push_back("loaded"); };
        ad->onFailedToLoad = [this](const std::string& m) { events.push_back("failed: " + m); };
        ad->onOpening = [this] { events.push_back("opening"); };
        ad->onClosed = [this] { events.push_back("closed"); };
        ad->load({});
        return ad;
    }
};

TEST_F(AdFixture, LoadsAfterItsDelayThenShowsUntilClosed) {
    auto& s = Service::instance();
    auto ad = make();
    s.tick(0.2);
    EXPECT_FALSE(ad->isLoaded());
    ad->show();  // still loading: nothing shows
    EXPECT_FALSE(s.showing());
    s.tick(0.4);
    EXPECT_TRUE(ad->isLoaded());
    ad->show();
    ad->destroy();  // the game releases it at once; the ad on screen stays until closed
    EXPECT_TRUE(s.showing());
    s.pointerDown({1270, 710}, 1280, 720);
    s.pointerUp({640, 360}, 1280, 720);  // released elsewhere: not a close
    EXPECT_TRUE(s.showing());
    s.pointerDown({1240, 680}, 1280, 720);
    s.pointerUp({1240, 680}, 1280, 720);
    EXPECT_FALSE(s.showing());
    EXPECT_EQ(events, (std::vector<std::string>{"loaded", "opening", "closed"}));
    EXPECT_EQ(s.shownCount(), 1);
}

TEST_F(AdFixture, AShownAdClosesByItselfAfterItsTime) {
    auto& s = Service::instance();
    auto ad = make();
    s.tick(1);
    ad->show();
    s.tick(4.9);
    EXPECT_TRUE(s.showing());
    s.tick(0.2);
    EXPECT_FALSE(s.showing());
}

TEST_F(AdFixture, FailModeReportsAMessageAndOffModeNeverAnswers) {
    auto& s = Service::instance();
    s.setMode(Mode::Fail);
    auto ad = make();
    s.tick(1);
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].rfind("failed: ", 0), 0u);
    ad->show();
    EXPECT_FALSE(s.showing());

    events.clear();
    s.setMode(Mode::Off);
    auto quiet = make();
    s.tick(10);
    EXPECT_TRUE(events.empty());
    EXPECT_FALSE(quiet->isLoaded());
}

TEST_F(AdFixture, InitialisationCompletesOnTheNextTick) {
    auto& s = Service::instance();
    int done = 0;
    s.initialize([&] { ++done; });
    EXPECT_EQ(done, 0);
    s.tick(0.016);
    EXPECT_EQ(done, 1);
    EXPECT_TRUE(s.initialized());
}

}  // namespace
