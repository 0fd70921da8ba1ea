// Locks and rank letters on the stage cards: stages 1 to 4 open one after another as they are
// cleared, the extra stage opens only with rank S or better on all four; a locked card explains
// itself in a pop-up; an open card shows its best rank as a coloured letter.
#include "frontend/stage_lock.h"

#include "front_support.h"
#include "frontend/rank_text.h"
#include "frontend/start_scene_manager.h"

namespace {

// One row of records and the cards they should open. Both arrays start at stage 1, so ranks[0]
// belongs to stage 1 and open[4] to the extra stage.
struct LockCase {
    const char* what;
    int clearStage;
    int ranks[4];
    bool open[5];
};

// Rank codes run 0 to 4 for C, B, A, S, SS, so "S or better" means 3 and up: {3, 3, 4, 2} keeps
// the extra stage shut through its last 2 alone. Another test picks rows 0, 2 and 4 by index, so a
// row put in between changes what that test covers.
const LockCase kLockCases[] = {
    {"a fresh save", 0, {0, 0, 0, 0}, {true, false, false, false, false}},
    {"stage 1 cleared with A", 1, {2, 0, 0, 0}, {true, true, false, false, false}},
    {"four cleared, one of them only A", 4, {3, 3, 4, 2}, {true, true, true, true, false}},
    {"four cleared, all S or better", 4, {3, 3, 4, 3}, {true, true, true, true, true}},
    {"ranks open the extra stage whatever the marker",
     0,
     {3, 3, 3, 3},
     {true, false, false, false, true}},
    {"everything cleared", 5, {4, 4, 4, 4}, {true, true, true, true, true}},
};

void setRecords(GameManager& gm, const LockCase& c) {
    gm.clearStage = c.clearStage;
    gm.rank_stage1 = c.ranks[0];
    gm.rank_stage2 = c.ranks[1];
    gm.rank_stage3 = c.ranks[2];
    gm.rank_stage4 = c.ranks[3];
}

TEST(FrontendStageLock, TheRuleByRecords) {
    for (const auto& c : kLockCases) {
        GameManager gm;
        setRecords(gm, c);
        // The last argument is true for stage 5 only and asks for the rank rule instead of the
        // clear marker.
        for (int n = 1; n <= 5; ++n)
            EXPECT_EQ(frontend::IsStageOpen(gm, n, n == 5), c.open[n - 1])
                << c.what << ", stage " << n;
    }
}

TEST(FrontendStageLock, EachCardShowsEitherItsLockOrItsRecord) {
    // These three rows differ in shape: only stage 1 open, only the extra stage locked, and stages
    // 2 to 4 locked between two open cards.
    for (const LockCase& c : {kLockCases[0], kLockCases[2], kLockCases[4]}) {
        FrontWorld f;
        setRecords(f.keeper(), c);
        f.open("StartScene");
        f.frames(1);
        for (int n = 1; n <= 5; ++n) {
            std::string id = std::to_string(n);
            eng::GameObject& card = f.object("Stage" + id);
            bool locked = card.child("LockPanel" + id)->activeSelf();
            bool record = card.child("StageData" + id)->activeSelf();
            EXPECT_EQ(locked, !c.open[n - 1]) << c.what << ", stage " << n;
            // Exactly one of the two panels may be active; both on or both off fails here.
            EXPECT_NE(locked, record) << c.what << ", stage " << n;
        }
    }
}

TEST(FrontendStageLock, ALockedCardExplainsItselfAndReopensTheGate) {
    const struct {
        const char* card;
        const char* popUp;
    } cases[] = {{"Stage2", "UnLockPopUp"}, {"Stage5", "UnLockPopUpEx"}};
    for (const auto& c : cases) {
        FrontWorld f;
        f.keeper();
        f.open("StartScene");
        f.seconds(2.1f);
        f.tapOn(c.card);
        EXPECT_EQ(f.plays("SE_DECIDE"), 1) << "a locked card still answers";
        EXPECT_TRUE(f.world.find(c.popUp)) << c.card;
        EXPECT_FALSE(StartSceneManager::Instance()->buttonPlayable);
        // At 60 frames a second, 0.3 s is 18 frames. Checking after 17 and again after one more
        // pins the gate to its exact frame.
        f.frames(17);
        EXPECT_FALSE(StartSceneManager::Instance()->buttonPlayable);
        f.frames(1);
        EXPECT_TRUE(StartSceneManager::Instance()->buttonPlayable) << "0.3 s after it opened";
        // Waits well past the reopened gate, so that a delayed scene change would show up too.
        f.seconds(2);
        EXPECT_EQ(f.scene(), "StartScene") << "a locked stage never starts";
    }
}

// A fresh save's cards: no letter earned yet, so "–" in grey rather than a "C" never won.
TEST(FrontendRankText, AStageNeverClearedShowsADash) {
    FrontWorld f;
    GameManager& gm = f.keeper();
    // Neither stage's rank is set here, so the letter and the dash must come from the clear
    // records, not from a rank code.
    gm.clearStage = 1;
    gm.time_stage1 = 80;  // cleared, rank C
    f.open("StartScene");
    f.frames(1);
    const RankText defaults;
    EXPECT_EQ(f.component<eng::Text>("Rank1").text, "C");
    auto& unplayed = f.component<eng::Text>("Rank2");
    EXPECT_EQ(unplayed.text, "\u2013");
    EXPECT_EQ(unplayed.color, defaults.color_C);
}

TEST(FrontendRankText, LettersAndColoursByRank) {
    FrontWorld f;
    GameManager& gm = f.keeper();
    gm.clearStage = 4;
    gm.rank_stage1 = 0;
    gm.rank_stage2 = 1;
    gm.rank_stage3 = 2;
    gm.rank_stage4 = 4;
    // Without a time, stage 1 with its rank code 0 could not be told from a stage never cleared.
    for (int* time : {&gm.time_stage1, &gm.time_stage2, &gm.time_stage3, &gm.time_stage4})
        *time = 100;  // all four cleared
    f.open("StartScene");
    f.frames(1);
    const RankText defaults;
    const struct {
        const char* card;
        const char* letter;
        eng::Rgba colour;
    } shown[] = {{"Rank1", "C", defaults.color_C},
                 {"Rank2", "B", defaults.color_B},
                 {"Rank3", "A", defaults.color_A},
                 {"Rank4", "SS", defaults.color_SS}};
    for (const auto& s : shown) {
        auto& text = f.component<eng::Text>(s.card);
        EXPECT_EQ(text.text, s.letter) << s.card;
        EXPECT_EQ(text.color, s.colour) << s.card;
    }
    // The checks above compare with the component's own defaults and would follow a changed
    // colour; this one holds color_A to fixed numbers.
    EXPECT_EQ(defaults.color_A, eng::Rgba(1, 0.0784314f, 0.5764706f, 1));

    auto& rank = f.component<RankText>("Rank1");
    // Code 3 is the one the four cards leave out. The card read "C" until now, so an "S" proves
    // the call took effect.
    rank.SetUp(3);
    EXPECT_EQ(rank.rankText->text, "S");
    EXPECT_EQ(rank.rankText->color, defaults.color_S);
    // The nearest codes outside 0 to 4 on either side; the "S" set just before has to survive
    // both.
    for (int code : {-1, 5}) {
        rank.SetUp(code);
        EXPECT_EQ(rank.rankText->text, "S") << "code " << code << " changes nothing";
    }
}

}  // namespace
