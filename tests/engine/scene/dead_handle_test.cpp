// Dead handles: they equal nothing, what is written through one is never read back through
// another, a content error is logged once and ignored, and a handle used after the object it was
// taken from is gone stops a Debug build with the object's name.
#include <gtest/gtest.h>

#include "engine/base/log.h"
#include "engine/scene/world.h"
#include "support/test_support.h"

namespace {

class Dial : public eng::Component {
  public:
    int value = 7;
};
ENG_REGISTER(Dial, t) {
    t.field("value", &Dial::value);
}

struct DeadHandles {
    eng::World world;
    eng::GameObject& seeker = world.createObject("Seeker");
    Dial& own = seeker.addComponent<Dial>();

    // Two ways content hands out a dead handle: a name that finds nothing, a missing component.
    eng::Ref<Dial> byName(const char* name) { return own.find(name)->getComponent<Dial>(); }
    eng::Ref<Dial> missingComponent() { return world.createObject("Bare").getComponent<Dial>(); }
};

TEST(EngineDeadHandle, AValueWrittenThroughOneIsNotReadBackThroughAnother) {
    DeadHandles f;
    eng::log::Capture quiet;
    struct Pair {
        const char* label;
        eng::Ref<Dial> first, second;
    };
    eng::Ref<Dial> once = f.byName("Nowhere");
    eng::Ref<Dial> copied = once;
    Pair pairs[] = {
        {"two lookups of one missing name", f.byName("Nowhere"), f.byName("Nowhere")},
        {"two missing names", f.byName("Nowhere"), f.byName("Elsewhere")},
        {"two missing components", f.missingComponent(), f.missingComponent()},
        {"a missing name and a never-set link", f.byName("Nowhere"), eng::Ref<Dial>()},
        {"a handle and its copy", once, copied},
    };
    for (Pair& p : pairs) {
        p.first->value = 99;
        EXPECT_EQ(p.second->value, 7) << p.label;
        EXPECT_EQ(p.first->gameObject(), nullptr) << p.label << ": a stand-in is detached";
    }
    EXPECT_EQ(f.own.value, 7);
}

TEST(EngineDeadHandle, ComparesFalseAndEqualsNothing) {
    DeadHandles f;
    eng::log::Capture quiet;
    eng::Ref<Dial> dead = f.byName("Nowhere");
    eng::Ref<Dial> alsoDead;
    eng::Ref<Dial> live = f.seeker.getComponent<Dial>();
    EXPECT_FALSE(dead);
    EXPECT_FALSE(dead == alsoDead);
    EXPECT_FALSE(dead == dead);
    EXPECT_FALSE(dead.is(nullptr));
    EXPECT_TRUE(live == f.seeker.getComponent<Dial>());
    EXPECT_TRUE(live.is(&f.own));
}

// Content errors never stop the game, in any build: one error line, and the call does nothing.
TEST(EngineDeadHandle, AMissingNameIsLoggedOnceAndIgnored) {
    DeadHandles f;
    eng::log::Capture cap;
    for (int i = 0; i < 3; ++i) f.own.find("Nowhere")->setActive(false);
    EXPECT_EQ(cap.count("missing object 'Nowhere' (looked for by Dial on 'Seeker')"), 1u);
    EXPECT_EQ(cap.lines().size(), 1u);
}

// A handle taken from the object itself, used once that object is destroyed.
void useAfterDestroy() {
    eng::World world;
    eng::GameObject& doomed = world.createObject("Doomed");
    eng::ObjectRef taken = doomed.ref();
    world.destroy(doomed);
    world.frame();
    taken->setActive(false);
    taken->setActive(false);
}

// A build that stops on programmer errors must stop on `statement` with `message`; where the
// test framework cannot watch a process die (WebAssembly), the case is skipped.
#if GTEST_HAS_DEATH_TEST
#define EXPECT_STOPS(statement, message)            \
    GTEST_FLAG_SET(death_test_style, "threadsafe"); \
    EXPECT_DEATH(statement, message)
#else
#define EXPECT_STOPS(statement, message) GTEST_SKIP() << "no death tests in this build"
#endif

TEST(EngineDeadHandle, UseAfterTheObjectIsGoneStopsADebugBuildWithItsName) {
    if (eng::detail::stopsOnProgrammerErrors()) {
        EXPECT_STOPS(useAfterDestroy(), "used a handle to object 'Doomed' after it was destroyed");
    } else {
        eng::log::Capture cap;
        useAfterDestroy();
        EXPECT_EQ(cap.count("missing object 'Doomed' (destroyed while still in use)"), 1u);
    }
}

TEST(EngineDeadHandle, TheWorldAskedForOutsideAnyWorldStopsADebugBuild) {
    ASSERT_EQ(eng::World::current(), nullptr);
    if (eng::detail::stopsOnProgrammerErrors()) {
        EXPECT_STOPS(eng::world(), "eng::world\\(\\) was called with no world current");
    } else {
        eng::log::Capture cap;
        eng::World& a = eng::world();
        eng::World& b = eng::world();
        EXPECT_NE(&a, &b);
        EXPECT_EQ(eng::World::current(), nullptr);
        EXPECT_EQ(cap.count("no world current"), 1u);
    }
}

}  // namespace
