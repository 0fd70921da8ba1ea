/*
 * Loads a still trigger circle whose component turns its own body dynamic when something enters
 * and static again when it leaves, moves the player inside, and prints the contacts recorded over
 * the next twenty frames.
 */
#include <gtest/gtest.h>
#include "engine/physics2d.h"
#include "engine/log.h"
#include "support/test_support.h"
namespace {
class ProbeSwitch : public eng::Component {
public:
    std::vector<std::string> seen;
    void onTriggerEnter(const eng::Contact& c) override {
        // Recorded before the body type changes, so the list keeps the entry ahead of whatever
        // contacts the switch itself brings about.
        seen.push_back("enter " + c.other->name);
        getComponent<eng::Rigidbody2D>()->setBodyType(eng::BodyType::Dynamic);
    }
    void onTriggerExit(const eng::Contact& c) override {
        seen.push_back("exit " + c.other->name);
        getComponent<eng::Rigidbody2D>()->setBodyType(eng::BodyType::Static);
    }
};
ENG_REGISTER(ProbeSwitch, t) { (void)t; }
TEST(StageObjectsProbe, SetType) {
    testing_support::TempDir dir;
    eng::World world;
    world.setContent(testing_support::makeContent(dir, {{"catalog.yaml", "scenes:\n  T: t.yaml\n"}, {"t.yaml", R"(objects:
  - name: Enemy
    components:
      - Rigidbody2D: {bodyType: Static, gravityScale: 0}
      - CircleCollider2D: {radius: 3, isTrigger: true}
      - ProbeSwitch: {}
  - name: Player
    position: [10, 0]
    components:
      - Rigidbody2D: {gravityScale: 0}
      - CircleCollider2D: {radius: 0.5}
)"}}));
    ASSERT_TRUE(world.loadSceneNow("T"));
    testing_support::runFrames(world, 2);
    // One unit apart is within the summed radii of 3 + 0.5, so the circles now overlap; at ten
    // they did not.
    world.find("Player")->transform.setPosition({1, 0, 0});
    testing_support::runFrames(world, 20);
    auto* p = world.find("Enemy")->getComponent<ProbeSwitch>().get();
    for (auto& s : p->seen) printf("%s\n", s.c_str());
}
}
