// Physics on scene objects: bodies move their objects, objects moved by hand carry their bodies,
// and contact reports reach components after the step with the other object.
#include <gtest/gtest.h>

#include "engine/physics/body_components.h"
#include "engine/physics/physics_system.h"
#include "support/test_support.h"

namespace {

using testing_support::runFrames;

class ContactLog : public eng::Component {
  public:
    std::vector<std::string> seen;  // "enter Zone", "stay Zone", "exit Zone", "hit Floor"
    bool hideOtherOnEnter = false;
    void onTriggerEnter(const eng::Contact& c) override {
        seen.push_back("enter " + c.other->name);
        if (hideOtherOnEnter) c.other->setActive(false);
    }
    void onTriggerStay(const eng::Contact& c) override { seen.push_back("stay " + c.other->name); }
    void onTriggerExit(const eng::Contact& c) override { seen.push_back("exit " + c.other->name); }
    void onCollisionEnter(const eng::Contact& c) override {
        seen.push_back("hit " + c.other->name);
    }
    int count(const std::string& s) const {
        return static_cast<int>(std::count(seen.begin(), seen.end(), s));
    }
};
ENG_REGISTER(ContactLog, t) {
    t.field("hideOtherOnEnter", &ContactLog::hideOtherOnEnter);
}

const char* kScene = R"(objects:
  - name: Ball
    tag: Player
    position: [0, 10]
    components:
      - Rigidbody2D: {gravityScale: 4, freezeRotation: true}
      - CircleCollider2D: {radius: 0.5}
      - ContactLog: {}
  - name: Zone
    position: [0, 5]
    components:
      - BoxCollider2D: {size: [4, 1], isTrigger: true}
  - name: Floor
    position: [0, -1]
    components:
      - BoxCollider2D: {size: [20, 2]}
)";

struct PhysicsScene {
    testing_support::TempDir dir;
    eng::World world;
    PhysicsScene(const char* scene = kScene) {
        world.setContent(testing_support::makeContent(
            dir, {{"catalog.yaml", "scenes:\n  Test: scenes/test.yaml\n"},
                  {"scenes/test.yaml", scene}}));
        EXPECT_TRUE(world.loadSceneNow("Test"));
    }
    eng::GameObject& obj(const char* name) { return *world.find(name); }
    ContactLog& log() { return *obj("Ball").getComponent<ContactLog>(); }
};

TEST(EnginePhysics, ABallWithGravityScale4FallsThroughATriggerAndLands) {
    PhysicsScene s;
    auto& ball = s.obj("Ball");
    auto rb = ball.getComponent<eng::Rigidbody2D>();
    runFrames(s.world, 6);  // 5 physics steps
    EXPECT_NEAR(rb->velocity().y, -9.81f * 4 * 0.1f, 1e-3);
    EXPECT_LT(ball.transform.position().y, 10);
    runFrames(s.world, 120);
    auto& seen = s.log().seen;
    ASSERT_GE(seen.size(), 3u);
    EXPECT_EQ(seen.front(), "enter Zone");
    EXPECT_GE(s.log().count("stay Zone"), 1);
    EXPECT_EQ(s.log().count("exit Zone"), 1);
    EXPECT_EQ(s.log().count("hit Floor"), 1);
    auto exitAt = std::find(seen.begin(), seen.end(), "exit Zone");
    auto hitAt = std::find(seen.begin(), seen.end(), "hit Floor");
    EXPECT_LT(exitAt, hitAt);
    EXPECT_NEAR(ball.transform.position().y, 0.5f, 0.05f) << "resting on the floor";
}

TEST(EnginePhysics, HidingATriggerSendsTheLeaveReport) {
    PhysicsScene s;
    auto& ball = s.obj("Ball");
    ball.getComponent<eng::Rigidbody2D>()->setGravityScale(0);
    ball.transform.setPosition({0, 5, 0});  // moved by hand: the body follows
    runFrames(s.world, 3);
    EXPECT_EQ(s.log().count("enter Zone"), 1);
    s.obj("Zone").setActive(false);
    runFrames(s.world, 3);
    EXPECT_EQ(s.log().count("exit Zone"), 1);
    EXPECT_EQ(s.log().seen.back(), "exit Zone") << "no stays after the leave";
}

TEST(EnginePhysics, AForceOf2000ForOneStepAddsForty) {
    PhysicsScene s;
    auto rb = s.obj("Ball").getComponent<eng::Rigidbody2D>();
    rb->setGravityScale(0);
    rb->setVelocity({0, 0});
    rb->addForce({0, 2000});
    runFrames(s.world, 2);  // one physics step
    EXPECT_NEAR(rb->velocity().y, 40, 1e-3);
    runFrames(s.world, 3);
    EXPECT_NEAR(rb->velocity().y, 40, 1e-3) << "the force acted over one step only";
}

// A ball flung (its velocity set) and hidden, as a death hides it, comes back still when shown
// again: the fling went with the body it was given to, and is not given to the new one.
TEST(EnginePhysics, ABodyShownAgainStartsStillWhateverWasSetBefore) {
    PhysicsScene s;
    auto& ball = s.obj("Ball");
    auto rb = ball.getComponent<eng::Rigidbody2D>();
    rb->setGravityScale(0);
    rb->setVelocity({30, -20});
    runFrames(s.world, 2);
    EXPECT_NEAR(rb->velocity().x, 30, 1e-3);
    ball.setActive(false);
    runFrames(s.world, 2);
    ball.transform.setPosition({0, 10, 0});
    ball.setActive(true);
    runFrames(s.world, 3);
    EXPECT_NEAR(rb->velocity().x, 0, 1e-3);
    EXPECT_NEAR(rb->velocity().y, 0, 1e-3);
    EXPECT_NEAR(ball.transform.position().x, 0, 1e-3) << "it stayed where it was put";
}

const char* kTwoColliders = R"(objects:
  - name: Ball
    position: [0, 0]
    components:
      - Rigidbody2D: {gravityScale: 0}
      - ContactLog: {hideOtherOnEnter: true}
    children:
      - name: Sensor
        components:
          - CircleCollider2D: {radius: 0.5, isTrigger: true}
      - name: Body
        components:
          - CircleCollider2D: {radius: 0.4}
  - name: Coin
    components:
      - CircleCollider2D: {radius: 0.3, isTrigger: true}
)";

TEST(EnginePhysics, ACoinTouchedByTwoCollidersInOneStepCountsOnce) {
    PhysicsScene s(kTwoColliders);
    runFrames(s.world, 3);
    // Both child colliders belong to the ball's body and report to the ball too; the first
    // report hid the coin, so the second is skipped.
    EXPECT_EQ(s.log().count("enter Coin"), 1);
}

TEST(EnginePhysics, StaticObjectsMovedByTheirTransformCarryTheirShapes) {
    PhysicsScene s;
    auto& ball = s.obj("Ball");
    ball.getComponent<eng::Rigidbody2D>()->setGravityScale(0);
    runFrames(s.world, 2);
    s.obj("Zone").transform.setPosition({0, 10, 0});  // onto the ball
    runFrames(s.world, 3);
    EXPECT_EQ(s.log().count("enter Zone"), 1);
}

}  // namespace
