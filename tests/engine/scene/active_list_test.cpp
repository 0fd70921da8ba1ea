// What a callback's changes do to the pass it runs in: the pass goes through the components that
// were active when it began, skipping those switched off or destroyed before their turn; what is
// switched on or added waits for the next pass. The world keeps its list of active components
// between passes, so these hold for a kept list as for a fresh one.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/scene/world.h"

namespace {

std::vector<std::string> g_log;

class Logs : public eng::Component {
  public:
    std::string label;
    std::function<void()> onUpdate;  // runs once, in the first update
    void start() override { g_log.push_back(label + ".start"); }
    void update() override {
        g_log.push_back(label + ".update");
        if (onUpdate) std::exchange(onUpdate, nullptr)();
    }
    void lateUpdate() override { g_log.push_back(label + ".late"); }
};

struct Case {
    const char* what;
    // Given the acting component's object and the watched one (after it in scene order).
    std::function<void(eng::World&, eng::GameObject& watched, Logs& watchedLogs)> act;
    std::vector<std::string> frame2;  // the frame in which the first component acts
};

class ActiveListDuringCallbacks : public testing::TestWithParam<Case> {};

TEST_P(ActiveListDuringCallbacks, ThePassGoesThroughWhatWasActiveWhenItBegan) {
    const Case& c = GetParam();
    g_log.clear();
    eng::World world;
    world.createScene("Test");
    auto& actor = world.createObject("Actor").addComponent<Logs>();
    actor.label = "a";
    auto& watchedObj = world.createObject("Watched");
    auto& watched = watchedObj.addComponent<Logs>();
    watched.label = "w";
    world.frame();  // both started
    g_log.clear();
    actor.onUpdate = [&] { c.act(world, watchedObj, watched); };
    world.frame();
    EXPECT_EQ(g_log, c.frame2) << c.what;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ActiveListDuringCallbacks,
    testing::Values(
        Case{"switched off before its turn: skipped, in late update too",
             [](eng::World&, eng::GameObject&, Logs& w) { w.setEnabled(false); },
             {"a.update", "a.late"}},
        Case{"switched off and on again before its turn: runs",
             [](eng::World&, eng::GameObject&, Logs& w) {
                 w.setEnabled(false);
                 w.setEnabled(true);
             },
             {"a.update", "w.update", "a.late", "w.late"}},
        Case{"its object hidden before its turn: skipped",
             [](eng::World&, eng::GameObject& o, Logs&) { o.setActive(false); },
             {"a.update", "a.late"}},
        Case{"destroyed before its turn: skipped",
             [](eng::World& world, eng::GameObject& o, Logs&) { world.destroy(o); },
             {"a.update", "a.late"}},
        Case{"a new component: starts next frame, no callbacks now",
             [](eng::World&, eng::GameObject& o, Logs&) { o.addComponent<Logs>().label = "n"; },
             {"a.update", "w.update", "a.late", "w.late"}},
        Case{"the actor moved under it: this pass keeps its order, the next one follows",
             [](eng::World& world, eng::GameObject& o, Logs&) {
                 world.find("Actor")->setParent(&o);
             },
             {"a.update", "w.update", "w.late", "a.late"}}));

// Started components switched off in one frame and on in the update of the next: the update
// pass had begun without them, the after-update pass sees them.
TEST(ActiveListDuringCallbacks, SwitchedOnDuringUpdateGetsTheAfterUpdateCallbackOnly) {
    g_log.clear();
    eng::World world;
    world.createScene("Test");
    auto& actor = world.createObject("Actor").addComponent<Logs>();
    actor.label = "a";
    auto& earlier = world.createObject("Earlier").addComponent<Logs>();
    earlier.label = "e";
    world.frame();
    earlier.setEnabled(false);
    world.frame();
    g_log.clear();
    actor.onUpdate = [&] { earlier.setEnabled(true); };
    world.frame();
    EXPECT_EQ(g_log, (std::vector<std::string>{"a.update", "a.late", "e.late"}));
    g_log.clear();
    world.frame();
    EXPECT_EQ(g_log, (std::vector<std::string>{"a.update", "e.update", "a.late", "e.late"}));
}

}  // namespace
