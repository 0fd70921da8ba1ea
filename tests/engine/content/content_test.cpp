// Content files: scenes and templates from text, links by name or path, and a clear
// `file:line` message for every mistake a designer can make.
#include <gtest/gtest.h>

#include "engine/base/log.h"
#include "engine/scene/world.h"
#include "support/test_support.h"

namespace {

class Part : public eng::Component {
  public:
    float power = 1;
    int count = 0;
    eng::ObjectRef target;
    eng::TemplateRef effect;
    std::vector<eng::Vec2> points;
};
ENG_REGISTER(Part, t) {
    t.field("power", &Part::power)
        .field("count", &Part::count)
        .field("target", &Part::target)
        .field("effect", &Part::effect)
        .field("points", &Part::points);
}

const char* kCatalog = R"(scenes:
  Level: scenes/level.yaml
templates:
  Coin: templates/coin.yaml
)";
const char* kCoin = R"(objects:
  - name: Coin
    tag: Coin
    components:
      - Part: {power: 2, target: Coin/Shine}
    children:
      - name: Shine
)";

struct BadCase {
    const char* what;
    const char* scene;
    const char* expected;  // fragment of the error, with its line
};

class ContentErrors : public testing::TestWithParam<BadCase> {};

TEST_P(ContentErrors, AreRefusedWithFileLineAndTheNameAtFault) {
    testing_support::TempDir dir;
    auto content = testing_support::makeContent(dir, {{"catalog.yaml", kCatalog},
                                                      {"templates/coin.yaml", kCoin},
                                                      {"scenes/level.yaml", GetParam().scene}});
    eng::World world;
    world.setContent(content);
    eng::log::Capture cap;
    EXPECT_FALSE(world.loadSceneNow("Level"));
    EXPECT_TRUE(cap.contains(GetParam().expected)) << "log was:\n"
                                                   << [&] {
                                                          std::string all;
                                                          for (auto& l : cap.lines())
                                                              all += l.text + "\n";
                                                          return all;
                                                      }();
    EXPECT_TRUE(cap.contains("level.yaml:")) << "the file is named";
    EXPECT_TRUE(world.allObjects().empty()) << "a refused scene builds nothing";
}

INSTANTIATE_TEST_SUITE_P(
    Engine, ContentErrors,
    testing::Values(
        BadCase{"misspelt field",
                "objects:\n  - name: A\n    components:\n      - Part: {powr: 3}\n",
                "level.yaml:4: unknown field 'powr' on Part"},
        BadCase{"unknown component", "objects:\n  - name: A\n    components:\n      - Prat: {}\n",
                "level.yaml:4: unknown component 'Prat'"},
        BadCase{"wrong type",
                "objects:\n  - name: A\n    components:\n      - Part:\n          count: lots\n",
                "level.yaml:5: field 'count' of Part on 'A': expected a whole number"},
        BadCase{"dangling link",
                "objects:\n  - name: A\n    components:\n      - Part: {target: Nobody}\n",
                "level.yaml:4: field 'target' of Part on 'A': no object named 'Nobody'"},
        BadCase{"ambiguous link",
                "objects:\n  - name: B\n  - name: B\n  - name: A\n    components:\n      - Part: "
                "{target: B}\n",
                "2 objects are named 'B'"},
        BadCase{"unknown template", "objects:\n  - template: Coyn\n",
                "level.yaml:2: unknown template 'Coyn'"},
        BadCase{"unknown object key", "objects:\n  - name: A\n    positon: [1, 2]\n",
                "level.yaml:3: unknown key 'positon'"},
        BadCase{"bad vector", "objects:\n  - name: A\n    position: [1]\n",
                "level.yaml:3: position of 'A'"},
        BadCase{"no name", "objects:\n  - tag: Coin\n", "level.yaml:2: an object needs a name"},
        BadCase{"syntax error", "objects:\n  - name: [A\n", "level.yaml:"},
        BadCase{"duplicate key", "objects:\n  - name: A\n    name: B\n",
                "level.yaml:3: duplicate key 'name'"},
        BadCase{"unknown template field",
                "objects:\n  - name: A\n    components:\n      - Part: {effect: Nope}\n",
                "level.yaml:4: field 'effect' of Part on 'A'"}));

TEST(EngineContent, LinksByNameAndPathTemplatesAndOverrides) {
    testing_support::TempDir dir;
    auto content = testing_support::makeContent(dir, {{"catalog.yaml", kCatalog},
                                                      {"templates/coin.yaml", kCoin},
                                                      {"scenes/level.yaml", R"(objects:
  - name: Stage
    children:
      - name: Gem
        template: Coin
        position: [3, 4]
        components:
          - Part: {count: 5}
      - name: Pointer
        active: false
        rotation: 90
        scale: 2
        components:
          - Part: {target: Stage/Gem/Shine, effect: Coin, points: [[0, 0], [1, 2]]}
)"}});
    eng::World world;
    world.setContent(content);
    ASSERT_TRUE(world.loadSceneNow("Level"));
    auto gem = world.find("Gem");
    ASSERT_TRUE(gem);
    EXPECT_EQ(gem->tag, "Coin");
    EXPECT_EQ(gem->transform.localPosition, eng::Vec3(3, 4, 0));
    auto part = gem->getComponent<Part>();
    EXPECT_EQ(part->power, 2) << "template value kept";
    EXPECT_EQ(part->count, 5) << "scene override applied";
    EXPECT_EQ(part->target.get(), gem->child("Shine")) << "template's inner link";
    EXPECT_EQ(gem->components().size(), 1u);
    EXPECT_FALSE(world.find("Pointer")) << "inactive";
    auto* pointer = world.find("Stage")->child("Pointer");
    auto pp = pointer->getComponent<Part>();
    EXPECT_EQ(pp->target.get(), gem->child("Shine"));
    EXPECT_EQ(pp->effect.name, "Coin");
    EXPECT_EQ(pp->points.size(), 2u);
    EXPECT_EQ(pointer->transform.localScale, eng::Vec3(2, 2, 2));
    EXPECT_NEAR(pointer->transform.angleZ(), 90, 1e-3);

    auto spawned = world.instantiate(eng::TemplateRef{"Coin"}, {7, 0, 0});
    ASSERT_TRUE(spawned);
    EXPECT_EQ(spawned->transform.position(), eng::Vec3(7, 0, 0));
    EXPECT_EQ(spawned->getComponent<Part>()->target.get(), spawned->child("Shine"));
}

TEST(EngineContent, CatalogueRefusesPathsOutsideTheContentFolder) {
    testing_support::TempDir dir;
    dir.write("content/catalog.yaml", "scenes:\n  Evil: ../../etc/passwd\n");
    std::string err;
    EXPECT_FALSE(eng::ContentLibrary::open(dir.path() + "/content", err));
    EXPECT_NE(err.find("catalog.yaml:2"), std::string::npos) << err;
}

TEST(EngineContent, TheGamesOwnContentHasNoErrors) {
    auto content = testing_support::sourceContent();
    eng::World world;
    world.setContent(content);
    auto errors = content->checkAll(world);
    std::string all;
    for (auto& e : errors) all += e + "\n";
    EXPECT_TRUE(errors.empty()) << all;
    EXPECT_TRUE(content->hasScene("TitleScene"));
}

}  // namespace

namespace {

TEST(EngineContent, FurtherCatalogueFilesAddNamesAndRefuseDuplicates) {
    testing_support::TempDir dir;
    dir.write("content/catalog.yaml", "scenes:\n  A: scenes/a.yaml\n");
    dir.write("content/catalog.d/stages.yaml", "scenes:\n  B: scenes/b.yaml\n");
    std::string err;
    auto lib = eng::ContentLibrary::open(dir.path() + "/content", err);
    ASSERT_TRUE(lib) << err;
    EXPECT_TRUE(lib->hasScene("A"));
    EXPECT_TRUE(lib->hasScene("B"));
    dir.write("content/catalog.d/more.yaml", "scenes:\n  A: scenes/other.yaml\n");
    EXPECT_FALSE(eng::ContentLibrary::open(dir.path() + "/content", err));
    EXPECT_NE(err.find("more.yaml:2: 'A' is already listed at"), std::string::npos) << err;
}

}  // namespace

namespace {

TEST(EngineContent, AnAddedFolderJoinsTheNamesAndItsFilesComeFirst) {
    testing_support::TempDir dir;
    dir.write("content/catalog.yaml", "scenes:\n  Game: scenes/game.yaml\n");
    dir.write("content/art/shared.png", "game");
    dir.write("content/art/game_only.png", "game");
    dir.write("extra/catalog.yaml", "scenes:\n  Probe: scenes/probe.yaml\n");
    dir.write("extra/art/shared.png", "extra");
    std::string err;
    auto lib = eng::ContentLibrary::open(dir.path() + "/content", err);
    ASSERT_TRUE(lib) << err;
    ASSERT_TRUE(lib->addFolder(dir.path() + "/extra", err)) << err;
    EXPECT_TRUE(lib->hasScene("Game"));
    EXPECT_TRUE(lib->hasScene("Probe"));
    EXPECT_EQ(lib->resolve("art/shared.png"), dir.path() + "/extra/art/shared.png");
    EXPECT_EQ(lib->resolve("art/game_only.png"), dir.path() + "/content/art/game_only.png");
    EXPECT_EQ(lib->resolve("art/missing.png"), dir.path() + "/content/art/missing.png");

    dir.write("clash/catalog.yaml", "scenes:\n  Game: scenes/other.yaml\n");
    EXPECT_FALSE(lib->addFolder(dir.path() + "/clash", err));
    EXPECT_NE(err.find("catalog.yaml:2: 'Game' is already listed at"), std::string::npos) << err;
}

}  // namespace
