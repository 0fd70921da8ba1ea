// Finding objects by name, tag and type through the world's index: which object wins when several
// match, and that every change to the world (showing, hiding, renaming, re-tagging, re-parenting,
// adding, destroying, scene loads) is seen by the next lookup.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/scene/kept_ref.h"
#include "engine/scene/world.h"
#include "support/test_support.h"

namespace {

// Builds small worlds, changes them and asks the world's lookups for the winner, mostly straight
// after the change with no frame in between. The name cases share one tree and a table that pairs
// a change with the object expected after it; the tag, type, teardown and kept-lookup tests build
// worlds of their own. Round and Square share a base class so that a lookup by base can be told
// from one by exact type. A destroyed object must vanish from lookups at the destroy call, while
// on-destroy callbacks and the parent's list of children are checked after the frame.
class Shape : public eng::Component {};
class Round : public Shape {};
class Square : public Shape {};

class DestroyCounter : public eng::Component {
  public:
    // Must be set before the component is destroyed, because onDestroy counts through it without a
    // null check.
    int* destroyed = nullptr;
    void onDestroy() override { ++*destroyed; }
};

// Two scenes: A holds Left (with children L1, L2) and Right; B holds Far. Every object is
// called "X" unless a case renames it, so order decides the winner.
struct Tree {
    eng::World world;
    // These are plain pointers into objects the world owns, so they serve only while the tree
    // lives and the object has not been removed.
    eng::GameObject* left;
    eng::GameObject* l1;
    eng::GameObject* l2;
    eng::GameObject* right;
    eng::GameObject* far;
    Tree() {
        world.createScene("A");
        left = &world.createObject("X");
        l1 = &world.createObject("X", left);
        l2 = &world.createObject("X", left);
        right = &world.createObject("X");
        eng::SceneSlot& b = world.createScene("B");
        // Made by hand so that adopt can be told its scene, B; the null parent makes it a root
        // there. The local share ends with the constructor, so far relies on the world's share.
        auto farObject = std::make_shared<eng::GameObject>("X");
        world.adopt(farObject, nullptr, &b);
        far = farObject.get();
    }
};

// Both steps are functions because the objects exist only once a test has built its own Tree;
// expected runs after change.
struct FindCase {
    const char* what;
    std::function<void(Tree&)> change;
    std::function<eng::GameObject*(Tree&)> expected;
};

class EngineFindByName : public testing::TestWithParam<FindCase> {};

TEST_P(EngineFindByName, FindsTheFirstActiveInSceneOrder) {
    Tree t;
    GetParam().change(t);
    EXPECT_EQ(t.world.find("X").get(), GetParam().expected(t)) << GetParam().what;
}

// Unchanged, the order is left, l1, l2, right, far: depth first within a scene, then scene by
// scene. Each case removes or moves the front runners and names who is then first.
INSTANTIATE_TEST_SUITE_P(
    Cases, EngineFindByName,
    testing::Values(
        FindCase{"a parent before its children", [](Tree&) {}, [](Tree& t) { return t.left; }},
        FindCase{"renamed: its first child is next", [](Tree& t) { t.left->name = "Y"; },
                 [](Tree& t) { return t.l1; }},
        FindCase{"a hidden parent hides its children", [](Tree& t) { t.left->setActive(false); },
                 [](Tree& t) { return t.right; }},
        FindCase{"renamed away, the next in order",
                 [](Tree& t) {
                     t.left->name = "Y";
                     t.l1->name = "Y";
                     t.l2->name = "Y";
                 },
                 [](Tree& t) { return t.right; }},
        FindCase{"an earlier scene before a later one",
                 [](Tree& t) {
                     t.left->setActive(false);
                     t.right->name = "Z";
                 },
                 [](Tree& t) { return t.far; }},
        FindCase{"renamed to the name asked for",
                 [](Tree& t) {
                     // Leaves a single match that got its name by renaming, so an index filled
                     // only when objects are made would miss it.
                     for (auto* o : {t.left, t.l1, t.l2, t.right, t.far}) o->name = "Y";
                     t.l2->name = "X";
                 },
                 [](Tree& t) { return t.l2; }},
        FindCase{"destroyed: gone at once", [](Tree& t) { t.world.destroy(*t.left); },
                 [](Tree& t) { return t.right; }},
        FindCase{"re-parented under a later root",
                 [](Tree& t) {
                     // The order becomes left, l2, right, l1, far. With left renamed, l1 would win
                     // if the move went unseen.
                     t.left->name = "Y";
                     t.l1->setParent(t.right);
                 },
                 [](Tree& t) { return t.l2; }},
        FindCase{"kept across loads: after every open scene",
                 [](Tree& t) {
                     // With right and far hidden, the kept object and its two children are the
                     // only active ones, and the parent still comes before its children.
                     t.world.dontDestroyOnLoad(*t.left);
                     t.right->setActive(false);
                     t.far->setActive(false);
                 },
                 [](Tree& t) { return t.left; }},
        FindCase{"none active",
                 [](Tree& t) {
                     // Hiding the three roots is enough, since l1 and l2 are hidden through left.
                     for (auto* o : {t.left, t.right, t.far}) o->setActive(false);
                 },
                 [](Tree&) { return static_cast<eng::GameObject*>(nullptr); }}));

TEST(EngineFindByName, MadeAndDestroyedWithinAFrameAndTheOldNameForgotten) {
    eng::World world;
    world.createScene("A");
    auto& made = world.createObject("Made");
    EXPECT_EQ(world.find("Made").get(), &made) << "found the moment it is made";
    made.name = "Renamed";
    EXPECT_FALSE(world.find("Made"));
    EXPECT_EQ(world.find("Renamed").get(), &made);
    world.destroy(made);
    EXPECT_FALSE(world.find("Renamed"));
    world.frame();
    EXPECT_FALSE(world.find("Renamed"));
    // Reuses the name after the frame has removed its first owner; the lookup must give the new
    // object and not a leftover entry.
    auto& again = world.createObject("Renamed");
    EXPECT_EQ(world.find("Renamed").get(), &again);
}

TEST(EngineFindWithTag, ListsEveryActiveOneInSceneOrder) {
    // Few and many matches (past the few that are compared by their paths alone).
    for (int count : {3, 12}) {
        eng::World world;
        world.createScene("A");
        auto& holder = world.createObject("Holder");
        std::vector<eng::GameObject*> expected;
        for (int i = 0; i < count; ++i) {
            // Odd items go under the holder, so scene order differs from creation order: for three
            // items it is Item 1, Item 0, Item 2.
            auto& o = world.createObject("Item " + std::to_string(i), i % 2 ? &holder : nullptr);
            o.tag = "Key";
        }
        // Scene order: the holder's children come right after it, before later roots.
        for (const auto& o : world.allObjects())
            if (o->tag == "Key") expected.push_back(o.get());
        std::vector<eng::GameObject*> found;
        for (const auto& r : world.findWithTag("Key")) found.push_back(r.get());
        EXPECT_EQ(found, expected) << count << " tagged";
        // Drops one match by tag and one by visibility, which leaves 1 of 3 and 10 of 12.
        expected.front()->tag = "Untagged";
        expected.back()->setActive(false);
        EXPECT_EQ(world.findWithTag("Key").size(), size_t(count - 2));
    }
}

TEST(EngineFindByType, FirstEnabledComponentOfTheTypeOrOneDerivedFromIt) {
    eng::World world;
    world.createScene("A");
    auto& first = world.createObject("First");
    auto& second = world.createObject("Second");
    EXPECT_FALSE(world.findObjectOfType<Shape>());
    auto& secondRound = second.addComponent<Round>();
    EXPECT_EQ(world.findObjectOfType<Shape>().get(), &secondRound) << "a derived type counts";
    EXPECT_FALSE(world.findObjectOfType<Square>());
    // First comes before Second in the scene, so its components now win although they were added
    // later; between the two, the one added first wins.
    auto& square = first.addComponent<Square>();
    auto& round = first.addComponent<Round>();
    EXPECT_EQ(world.findObjectOfType<Shape>().get(), &square) << "scene order, then components'";
    EXPECT_EQ(world.findObjectOfType<Round>().get(), &round);
    square.setEnabled(false);
    EXPECT_EQ(world.findObjectOfType<Shape>().get(), &round);
    first.setActive(false);
    EXPECT_EQ(world.findObjectOfType<Round>().get(), &secondRound);
    // Destroys the component alone. First is hidden, so this was the last match, and the lookup
    // must fail before the frame runs.
    world.destroy(secondRound);
    EXPECT_FALSE(world.findObjectOfType<Shape>()) << "gone as soon as destruction is asked";
    world.frame();
    first.setActive(true);
    // Square is still disabled, so showing the object again brings back its round.
    EXPECT_EQ(world.findObjectOfType<Shape>().get(), &round);
}

TEST(EngineTeardown, ManyDestroyedTogetherEachGoOnceAndLeaveTheirParents) {
    eng::World world;
    world.createScene("A");
    int destroyed = 0;
    auto& parent = world.createObject("Parent");
    std::vector<eng::GameObject*> kids;
    for (int i = 0; i < 5; ++i) {
        auto& k = world.createObject("Kid", &parent);
        k.addComponent<DestroyCounter>().destroyed = &destroyed;
        kids.push_back(&k);
    }
    auto& keep = world.createObject("Keep", &parent);
    // Children destroyed before their parent in the same frame, and the parent itself.
    world.destroy(*kids[1]);
    world.destroy(*kids[3]);
    // The leaf is destroyed by itself and again through its root, yet its callback may count only
    // once: kids 1 and 3 plus the leaf make 3.
    auto& root = world.createObject("Root");
    auto& leaf = world.createObject("Leaf", &root);
    leaf.addComponent<DestroyCounter>().destroyed = &destroyed;
    world.destroy(leaf);
    world.destroy(root);
    world.frame();
    EXPECT_EQ(destroyed, 3) << "each component's on-destroy once";
    std::vector<const eng::GameObject*> left;
    for (const auto& k : parent.children()) left.push_back(k.get());
    // The survivors must keep their order when several siblings are taken out together.
    EXPECT_EQ(left, (std::vector<const eng::GameObject*>{kids[0], kids[2], kids[4], &keep}));
    ASSERT_EQ(world.scenes().front().roots.size(), 1u);
    EXPECT_EQ(world.find("Kid").get(), kids[0]);
    EXPECT_FALSE(world.find("Leaf"));
}

TEST(EngineKeptLookup, FollowsARespawn) {
    eng::World world;
    world.createScene("A");
    auto& ball = world.createObject("Ball");
    ball.addComponent<Round>();
    // Both lookups are made once and asked again after each change, so whatever they remember must
    // give way when the ball is hidden, destroyed or replaced.
    eng::KeptObject keptBall("Ball");
    eng::KeptComponent<Round> keptRound;
    EXPECT_EQ(keptBall.get(world).get(), &ball);
    EXPECT_EQ(keptRound.get(world).get(), ball.getComponent<Round>().get());
    ball.setActive(false);
    EXPECT_FALSE(keptBall.get(world));
    EXPECT_FALSE(keptRound.get(world));
    world.destroy(ball);
    auto& respawned = world.createObject("Ball");
    auto& round = respawned.addComponent<Round>();
    // Lets the old ball be removed for good, so the answers below can only come from the new one.
    world.frame();
    EXPECT_EQ(keptBall.get(world).get(), &respawned);
    EXPECT_EQ(keptRound.get(world).get(), &round);
}

}  // namespace
