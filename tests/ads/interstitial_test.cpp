// The interstitials of the game scene on the advertising stand-in: prepared on entering,
// shown at a restart and on the way back to the stage select when loaded, released after each
// show request, never shown at the first entry, a respawn, the goal or the next button.
#include "ads/interstitial.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/base/log.h"
#include "support/in_game_scene.h"

namespace {

eng::ads::Service& ads() {
    return eng::ads::Service::instance();
}

std::shared_ptr<const eng::ads::Interstitial> prepared(const InGameScene& s) {
    return s.component<Interstitial>("Interstitial").prepared();
}

TEST(AdsInterstitial, EnteringPreparesOneAndNothingIsShownAtEntryRespawnOrGoal) {
    eng::log::Capture cap;
    InGameScene s;
    s.startPlaying();
    EXPECT_TRUE(ads().initialized()) << "the MobileInitilizer started the service";
    ASSERT_NE(prepared(s), nullptr);
    EXPECT_EQ(prepared(s)->adUnitId(), "house/interstitial-main");
    EXPECT_TRUE(prepared(s)->isLoaded());
    EXPECT_EQ(cap.count("HandleAdLoaded event received"), 1u);
    s.flow->Respawn();
    s.runSeconds(2.6f);  // the whole respawn
    s.flow->StageEnd();
    s.runSeconds(5);  // the slow motion and the result
    EXPECT_EQ(ads().shownCount(), 0);
}

TEST(AdsInterstitial, EachRestartShowsTheLoadedOneAndPreparesAFreshOne) {
    eng::log::Capture cap;
    InGameScene s;
    s.startPlaying();
    for (int restart = 1; restart <= 2; ++restart) {
        auto before = prepared(s);
        s.flow->Restart();
        s.runSeconds(1.05f);  // the cover's fade-out, then the show request
        EXPECT_EQ(ads().shownCount(), restart);
        EXPECT_TRUE(ads().showing());
        EXPECT_TRUE(before->destroyed()) << "released after the show request";
        EXPECT_NE(prepared(s), before) << "a fresh one is requested";
        EXPECT_FALSE(prepared(s)->isLoaded());
        ads().close();
        s.runSeconds(1 + InGameScene::kLeadIn);  // the fresh one loads meanwhile
    }
    EXPECT_EQ(cap.count("HandleAdOpened event received"), 2u);
    EXPECT_EQ(cap.count("HandleAdClosed event received"), 2u);
    EXPECT_EQ(cap.count("HandleAdLoaded event received"), 3u);
}

TEST(AdsInterstitial, ARestartBeforeTheAdHasLoadedShowsNothingAndReleasesIt) {
    InGameScene s;
    ads().setLoadDelay(5);
    s.run(1);
    auto loading = prepared(s);
    ASSERT_NE(loading, nullptr);
    s.flow->Restart();
    s.runSeconds(1.05f);
    EXPECT_EQ(ads().shownCount(), 0);
    EXPECT_TRUE(loading->destroyed()) << "the one still loading is released all the same";
    EXPECT_NE(prepared(s), loading);
    EXPECT_FALSE(prepared(s)->destroyed());
}

TEST(AdsInterstitial, BackToTheStageSelectShowsOneAndTheNextButtonShowsNone) {
    struct Case {
        int stage;  // after stage 4, before the ending was viewed, the next button is shown
        const char* button;
        int shown;
    } cases[] = {{1, "ResultSelectButton", 1}, {4, "ResultNextButton", 0}};
    for (const Case& c : cases) {
        InGameScene s;
        s.startPlaying();
        s.flow->stage = c.stage;
        s.flow->StageEnd();
        for (int i = 0; i < 600 && !s.shown(c.button); ++i) s.run(1);
        ASSERT_TRUE(s.shown(c.button));
        s.tap(c.button);
        s.runSeconds(1);
        EXPECT_EQ(ads().shownCount(), c.shown) << c.button;
    }
}

TEST(AdsInterstitial, AFailedLoadIsLoggedWithItsMessageAndNothingIsShown) {
    eng::log::Capture cap;
    InGameScene s;
    ads().setMode(eng::ads::Mode::Fail);
    s.startPlaying();
    EXPECT_TRUE(cap.contains("HandleFailedToReceiveAd event received with message: No fill"));
    s.flow->Restart();
    s.runSeconds(1.05f);
    EXPECT_EQ(ads().shownCount(), 0);
}

TEST(AdsInterstitial, TheHandlersWriteOneLineEach) {
    using Handler = void (*)();
    struct Case {
        Handler handler;
        const char* line;
    } cases[] = {
        {&Interstitial::HandleOnAdLoaded, "HandleAdLoaded event received"},
        {[] { Interstitial::HandleOnAdFailedToLoad("no network"); },
         "HandleFailedToReceiveAd event received with message: no network"},
        {&Interstitial::HandleOnAdOpened, "HandleAdOpened event received"},
        {&Interstitial::HandleOnAdClosed, "HandleAdClosed event received"},
        {&Interstitial::HandleOnAdLeavingApplication, "HandleAdLeavingApplication event received"},
    };
    for (const Case& c : cases) {
        eng::log::Capture cap;
        c.handler();
        EXPECT_EQ(cap.texts(eng::log::Level::Info), std::vector<std::string>{c.line});
    }
}

}  // namespace
