// The single-instance base: lazy lookup, removal of a second instance, survival across loads.
#include "core/singleton_component.h"

#include <gtest/gtest.h>

#include "engine/base/log.h"
#include "support/test_support.h"

// Loads small scenes that hold a minimal SingletonComponent and checks which instance Instance()
// returns, and what is logged, when there are two, none, a new one or a kept one. The scenes are
// YAML texts that SetUp writes to a temporary folder and hands to the world as content. Each scene
// gives its Controller a different value, so the number read back tells whose instance answered.
class Controller : public SingletonComponent<Controller> {
  public:
    int value = 0;
};
// The flag comes from the base class but is registered with this type, which lets the Kept scene
// set it from YAML.
ENG_REGISTER(Controller, t) {
    t.field("dontDestroyOnLoad", &Controller::dontDestroyOnLoad).field("value", &Controller::value);
}

namespace {

const char* kCatalog = R"(scenes:
  Two: scenes/two.yaml
  Kept: scenes/kept.yaml
  Plain: scenes/plain.yaml
  Inactive: scenes/inactive.yaml
)";
const char* kTwo = R"(objects:
  - name: First
    components: [{Controller: {value: 1}}]
  - name: Second
    components: [{Controller: {value: 2}}]
)";
const char* kKept = R"(objects:
  - name: Keeper
    components: [{Controller: {value: 7, dontDestroyOnLoad: true}}]
)";
const char* kPlain = R"(objects:
  - name: Copy
    components: [{Controller: {value: 9}}]
)";
const char* kInactive = R"(objects:
  - name: Sleeping
    active: false
    components: [{Controller: {value: 3}}]
)";

class SingletonTest : public testing::Test {
  protected:
    void SetUp() override {
        content = testing_support::makeContent(dir, {{"catalog.yaml", kCatalog},
                                                     {"scenes/two.yaml", kTwo},
                                                     {"scenes/kept.yaml", kKept},
                                                     {"scenes/plain.yaml", kPlain},
                                                     {"scenes/inactive.yaml", kInactive}});
        world.setContent(content);
    }
    // Members are destroyed in reverse order, so the world goes first, while its content and the
    // folder still exist.
    testing_support::TempDir dir;
    std::shared_ptr<eng::ContentLibrary> content;
    eng::World world;
};

TEST_F(SingletonTest, ASecondInstanceInOneSceneRemovesItselfWithOneErrorLine) {
    eng::log::Capture cap;
    ASSERT_TRUE(world.loadSceneNow("Two"));
    world.frame();
    EXPECT_EQ(Controller::Instance()->value, 1);
    EXPECT_TRUE(world.find("Second")) << "only the component goes, not its object";
    EXPECT_FALSE(world.find("Second")->getComponent<Controller>().quiet(true));
    // A failed count ends the test here, so the index below cannot run past an empty list.
    ASSERT_EQ(cap.texts(eng::log::Level::Error).size(), 1u);
    EXPECT_EQ(cap.texts(eng::log::Level::Error)[0],
              "Controllerは既に他のゲームオブジェクトにアタッチされているため、"
              "コンポーネントを破棄しました。アタッチされているゲームオブジェクトはFirst です.");
}

TEST_F(SingletonTest, AnInactiveControllerIsNotFound) {
    ASSERT_TRUE(world.loadSceneNow("Inactive"));
    // Begun after the load, so the list holds only what the failed lookup logs.
    eng::log::Capture cap;
    EXPECT_FALSE(Controller::Instance());
    EXPECT_EQ(cap.texts(eng::log::Level::Error),
              std::vector<std::string>{
                  "Controllerをアタッチしているゲームオブジェクトがシーン内にありません"});
    Controller::Instance()->value = 5;  // a call through the empty handle does nothing
}

TEST_F(SingletonTest, AfterASceneIsReplacedTheNewScenesInstanceIsFound) {
    ASSERT_TRUE(world.loadSceneNow("Plain"));
    auto* first = Controller::Instance().get();
    ASSERT_TRUE(world.loadSceneNow("Plain"));
    EXPECT_NE(Controller::Instance().get(), nullptr);
    // The old pointer cannot prove a change, since the new instance may be placed at the freed
    // address. Reaching a world through the new instance shows that it is alive.
    EXPECT_TRUE(Controller::Instance()->gameObject()->world());
    EXPECT_EQ(Controller::Instance()->value, 9);
    (void)first;
}

TEST_F(SingletonTest, AKeptInstanceStaysCachedAndTheNextScenesCopyLosesItsComponent) {
    ASSERT_TRUE(world.loadSceneNow("Kept"));
    // 70 differs from the 7 in the YAML, so reading it back later proves that this very instance
    // survived and was not loaded again.
    Controller::Instance()->value = 70;
    eng::log::Capture cap;
    world.loadScene("Plain");
    // loadScene() only asks for the change, unlike loadSceneNow(), so a frame has to run before
    // the checks.
    world.frame();
    EXPECT_EQ(Controller::Instance()->value, 70);
    EXPECT_EQ(Controller::Instance()->gameObject()->name, "Keeper");
    ASSERT_TRUE(world.find("Copy"));
    EXPECT_FALSE(world.find("Copy")->getComponent<Controller>().quiet(true));
    EXPECT_EQ(cap.count("アタッチされているゲームオブジェクトはKeeper です."), 1u);
}

}  // namespace
