// Showing, hiding, destroying, copying and keeping objects across scene loads.
#include <gtest/gtest.h>

#include "engine/base/log.h"
#include "engine/scene/world.h"
#include "support/test_support.h"

namespace {

using testing_support::runFrames;

// Puts small worlds through activation, destruction, copying, reparenting and scene changes, and
// checks what components were told and when. Counter is the probe: its callbacks do little but
// count, so a test compares counts before and after a step. Some effects come inside the call
// itself, such as loading and enabling on activation, while others wait for world.frame(), such as
// start, update, the removal of destroyed objects and requested scene loads. The tests therefore
// depend on where their frames are run.
class Counter : public eng::Component {
  public:
    int speed = 3;           // configured
    eng::ObjectRef partner;  // configured link
    int loads = 0, enables = 0, disables = 0, starts = 0, updates = 0, invoked = 0;
    bool hideSelfOnEnable = false;
    bool sequenceFinished = false;
    void onLoad() override { ++loads; }
    void onEnable() override {
        ++enables;
        // Hides the object from inside its own activation, the re-entrant case that
        // AComponentMayHideItsObjectWhileBeingShown sets up.
        if (hideSelfOnEnable) gameObject()->setActive(false);
    }
    void onDisable() override { ++disables; }
    void start() override { ++starts; }
    void update() override { ++updates; }
    void Ping() { ++invoked; }
    // The flag is set only if the sequence is resumed after its one second wait, so it tells a
    // stopped sequence from a finished one.
    eng::Sequence longWait() {
        co_await eng::wait(1.0f);
        sequenceFinished = true;
    }
};
// Registration ties names to members: scene files set "speed" by name and invoke() finds "Ping" by
// name. The counters are left out, and the copy test expects them to start afresh.
ENG_REGISTER(Counter, t) {
    t.field("speed", &Counter::speed).field("partner", &Counter::partner);
    t.op("Ping", &Counter::Ping);
}

TEST(EngineActivation, InactiveObjectLoadsOnFirstActivationAndStartsBeforeFirstUpdate) {
    eng::World world;
    auto& parent = world.createObject("Parent");
    auto& child = world.createObject("Child", &parent);
    // Hidden before the component is added, so that adding it cannot load it at once.
    parent.setActive(false);
    auto& c = child.addComponent<Counter>();
    EXPECT_EQ(c.loads, 0);
    runFrames(world, 2);
    EXPECT_EQ(c.starts, 0);
    parent.setActive(true);
    // Load and enable have happened by the time setActive() returns; start waits for the next
    // frame and then precedes that frame's update.
    EXPECT_EQ(c.loads, 1);
    EXPECT_EQ(c.enables, 1);
    world.frame();
    EXPECT_EQ(c.starts, 1);
    EXPECT_EQ(c.updates, 1);
    // Hiding and showing again repeats enable and disable but neither load nor start.
    parent.setActive(false);
    parent.setActive(true);
    EXPECT_EQ(c.loads, 1);  // once only
    EXPECT_EQ(c.enables, 2);
    EXPECT_EQ(c.disables, 1);
    EXPECT_EQ(c.starts, 1);
}

TEST(EngineActivation, FindSeesOnlyActiveObjectsWithTheExactName) {
    eng::World world;
    auto& a = world.createObject("Coin");
    // Differs from the first name in case alone, and is the one object left at the end.
    world.createObject("coin");
    EXPECT_EQ(world.find("Coin").get(), &a);
    EXPECT_FALSE(world.find("Coi"));
    a.setActive(false);
    EXPECT_FALSE(world.find("Coin"));
    a.setActive(true);
    world.destroy(a);
    EXPECT_FALSE(world.find("Coin")) << "gone for lookups as soon as destruction is asked";
    EXPECT_EQ(world.allObjects().size(), 2u) << "still there until the end of the frame";
    world.frame();
    EXPECT_EQ(world.allObjects().size(), 1u);
}

TEST(EngineActivation, HidingStopsSequencesButDelayedCallsSurvive) {
    eng::World world;
    auto& obj = world.createObject("Boss");
    auto& c = obj.addComponent<Counter>();
    // Both waits begin while the object is visible, and hiding it must end the sequence but not
    // the delayed call.
    c.startSequence(c.longWait());
    c.invoke("Ping", 0.5f);
    runFrames(world, 10);
    obj.setActive(false);
    runFrames(world, 40);
    EXPECT_EQ(c.invoked, 1) << "a delayed call by name runs while its object is hidden";
    obj.setActive(true);
    // More than enough frames for what was left of the wait, so an unfinished sequence was stopped
    // and not merely paused.
    runFrames(world, 120);
    EXPECT_FALSE(c.sequenceFinished) << "hiding stopped the sequence where it was";
}

TEST(EngineActivation, DelayedCallsDieWithTheirComponent) {
    eng::World world;
    auto& obj = world.createObject("X");
    auto& c = obj.addComponent<Counter>();
    c.invoke("Ping", 0.2f);
    EXPECT_TRUE(c.isInvoking("Ping"));
    world.destroy(c);
    // c is gone once these frames have run, so the check that follows goes through obj and not
    // through c.
    runFrames(world, 30);
    EXPECT_TRUE(obj.components().empty());
}

TEST(EngineActivation, AComponentMayHideItsObjectWhileBeingShown) {
    eng::World world;
    auto& parent = world.createObject("Boss");
    // The hider is added before its sibling, so on activation it hides the object before the
    // sibling's turn comes.
    auto& hider = parent.addComponent<Counter>();
    auto& sibling = parent.addComponent<Counter>();
    auto& child = world.createObject("Part", &parent).addComponent<Counter>();
    parent.setActive(false);
    hider.hideSelfOnEnable = true;
    parent.setActive(true);
    EXPECT_FALSE(parent.activeSelf());
    // Still the one enable from creation: the activation was cut short before it reached the
    // sibling or the child. The single disable comes from the first hiding, since a component that
    // was not enabled again gets no second one.
    EXPECT_EQ(sibling.enables, 1) << "enabled while created";
    EXPECT_EQ(child.enables, 1);
    EXPECT_EQ(sibling.disables, 1);
    world.frame();
    EXPECT_EQ(sibling.updates, 0);
}

TEST(EngineActivation, CopyOfALiveObjectCopiesFieldsAndRemapsInnerLinks) {
    eng::World world;
    auto& root = world.createObject("Gust");
    auto& inner = world.createObject("Inner", &root);
    auto& outside = world.createObject("Elsewhere");
    auto& a = root.addComponent<Counter>();
    a.speed = 9;
    // One link points inside the copied tree and one, set below, outside it: the copy must
    // redirect the first to its own Inner and leave the second on the same object.
    a.partner = inner.ref();
    auto& b = inner.addComponent<Counter>();
    b.partner = outside.ref();
    // Gives the original a non-zero update count, so a copy that took over run-time state would be
    // noticed.
    runFrames(world, 3);
    auto copy = world.instantiate(root, {5, 1, 0}, {});
    ASSERT_TRUE(copy);
    auto ca = copy->getComponent<Counter>();
    EXPECT_EQ(ca->speed, 9);
    EXPECT_EQ(ca->updates, 0) << "run-time state starts afresh";
    EXPECT_EQ(ca->loads, 1);
    EXPECT_EQ(ca->partner.get(), copy->child("Inner")) << "links inside the copy follow it";
    EXPECT_EQ(copy->child("Inner")->getComponent<Counter>()->partner.get(), &outside);
    EXPECT_EQ(copy->transform.position(), eng::Vec3(5, 1, 0));
}

TEST(EngineActivation, ReparentingKeepsTheWorldPlacement) {
    eng::World world;
    auto& maker = world.createObject("WindMaker");
    maker.transform.localPosition = {10, 2, 0};
    maker.transform.localRotation = eng::Quat::euler(0, 0, 90);
    maker.transform.localScale = {2, 2, 1};
    auto& gust = world.createObject("Wind");
    gust.transform.localPosition = {11, 3, 0};
    // The offset from maker is (1, 1). Undoing maker's quarter turn gives (1, -1), and halving for
    // its scale gives a local position of (0.5, -0.5). The local angle becomes -90 and the local
    // scale 0.5, so the world values checked below stay as they were.
    gust.setParent(&maker, true);
    eng::Vec3 p = gust.transform.position();
    EXPECT_NEAR(p.x, 11, 1e-5);
    EXPECT_NEAR(p.y, 3, 1e-5);
    EXPECT_NEAR(gust.transform.lossyScale().x, 1, 1e-5);
    EXPECT_NEAR(gust.transform.angleZ(), 0, 1e-3);
}

TEST(EngineActivation, MissingObjectIsOneLogLineAndNoCrash) {
    eng::World world;
    auto& c = world.createObject("Looker").addComponent<Counter>();
    eng::log::Capture cap;
    // A failed find() still returns something that can be called through, and the call does
    // nothing. Three misses of the same name share one log line, which says which component was
    // looking and on what object.
    for (int i = 0; i < 3; ++i) c.find("Nowhere")->setActive(false);
    EXPECT_EQ(cap.count("Nowhere"), 1u);
    EXPECT_TRUE(cap.contains("Counter on 'Looker'"));
}

// Scene files for the load tests.
const char* kCatalog = R"(scenes:
  First: scenes/first.yaml
  Second: scenes/second.yaml
  Broken: scenes/broken.yaml
)";
const char* kFirst = R"(objects:
  - name: Keeper
    components:
      - Counter: {speed: 7}
  - name: Temp
)";
const char* kSecond = R"(objects:
  - name: Other
)";
// "sped" is not a registered field, which makes the load fail. It stands on the fourth line of the
// text, where the log message must point.
const char* kBroken = R"(objects:
  - name: Bad
    components:
      - Counter: {sped: 7}
)";

TEST(EngineActivation, ScenesReplaceEachOtherButKeptObjectsSurvive) {
    testing_support::TempDir dir;
    auto content = testing_support::makeContent(dir, {{"catalog.yaml", kCatalog},
                                                      {"scenes/first.yaml", kFirst},
                                                      {"scenes/second.yaml", kSecond},
                                                      {"scenes/broken.yaml", kBroken}});
    eng::World world;
    world.setContent(content);
    ASSERT_TRUE(world.loadSceneNow("First"));
    auto keeper = world.find("Keeper");
    // Unlike the 7 in the scene file, so a Keeper loaded afresh could not pass for the kept one.
    keeper->getComponent<Counter>()->speed = 42;  // state that must survive
    world.dontDestroyOnLoad(*keeper);
    world.loadScene("Second");
    EXPECT_TRUE(world.find("Temp")) << "a load request waits for the end of the frame";
    world.frame();
    EXPECT_FALSE(world.find("Temp"));
    EXPECT_TRUE(world.find("Other"));
    ASSERT_TRUE(world.find("Keeper"));
    EXPECT_EQ(world.find("Keeper")->getComponent<Counter>()->speed, 42);

    eng::log::Capture cap;
    world.loadScene("Broken");
    world.frame();
    EXPECT_TRUE(world.find("Other")) << "a scene that fails to load leaves the open ones";
    EXPECT_TRUE(cap.contains("broken.yaml:4"));
    // Scenes are looked up by their catalog name, so a path is refused even where a similar file
    // exists.
    world.loadScene("../first");
    world.frame();
    EXPECT_TRUE(cap.contains("unknown scene '../first'"));
    // Opens First beside Second instead of replacing it; the names are then listed in the order of
    // opening.
    world.addScene("First");
    world.frame();
    EXPECT_TRUE(world.find("Other"));
    EXPECT_TRUE(world.find("Temp"));
    EXPECT_EQ(world.openSceneNames(), (std::vector<std::string>{"Second", "First"}));
}

}  // namespace
