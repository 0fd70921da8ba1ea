// Content files: scenes and templates from text, links by name or path, and a clear
// `file:line` message for every mistake a designer can make.
#include <gtest/gtest.h>

#include "engine/base/log.h"
#include "engine/content/catalog.h"
#include "engine/scene/scene_builder.h"
#include "engine/scene/world.h"
#include "support/test_support.h"

namespace {

// Writes small YAML content folders into a temporary directory, opens them as a catalogue, and
// loads scenes into a world to check the built objects or the logged error text. Part is the
// component those texts name, with a field for each kind of value the tests need. Mistakes in
// scenes run as parameterised cases, as do texts with aliases and templates that contain
// themselves; each case supplies the faulty text and the message fragment it must cause. The later
// tests look below the world, at the catalogue and the parsed values, where every value keeps its
// file and line.
class Part : public eng::Component {
  public:
    // Three values tell where a number came from: 1 is this default, 2 is set by the Coin
    // template, and a scene may override either.
    float power = 1;
    int count = 0;
    // Written in YAML as an object's name or a slash path such as Stage/Gem/Shine. Loading fails
    // if no object, or more than one, fits the name.
    eng::ObjectRef target;
    eng::TemplateRef effect;
    std::vector<eng::Vec2> points;
};
// These strings are the keys allowed under `Part:` in the YAML. A key outside the list, such as
// `powr`, is an error and not ignored, so renaming one here means changing the texts below too.
ENG_REGISTER(Part, t) {
    t.field("power", &Part::power)
        .field("count", &Part::count)
        .field("target", &Part::target)
        .field("effect", &Part::effect)
        .field("points", &Part::points);
}

// The names on the left are what loadSceneNow and `template:` ask for; the paths are relative to
// the content folder.
const char* kCatalog = R"(scenes:
  Level: scenes/level.yaml
templates:
  Coin: templates/coin.yaml
)";
// The link is written from the template's own root, Coin/Shine. It must still hold when a scene
// gives the copy another name. `count` is left out so that a scene can set it without touching
// `power`.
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
    // Catalogue and template are the same sound texts for each case, so the scene alone can cause
    // the failure.
    auto content = testing_support::makeContent(dir, {{"catalog.yaml", kCatalog},
                                                      {"templates/coin.yaml", kCoin},
                                                      {"scenes/level.yaml", GetParam().scene}});
    eng::World world;
    world.setContent(content);
    // The capture has to exist before the load, since the messages it is searched for are logged
    // during it.
    eng::log::Capture cap;
    EXPECT_FALSE(world.loadSceneNow("Level"));
    // The lambda joins the log only when the check fails, because gtest evaluates what is streamed
    // after an expectation only then.
    EXPECT_TRUE(cap.contains(GetParam().expected)) << "log was:\n"
                                                   << [&] {
                                                          std::string all;
                                                          for (auto& l : cap.lines())
                                                              all += l.text + "\n";
                                                          return all;
                                                      }();
    // Checked apart from the fragment, because the ambiguous link case expects only `2 objects are
    // named 'B'`, with no file in it.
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
        BadCase{"alias inside its own anchor", "objects:\n  - name: A\n    position: &a [*a]\n",
                "level.yaml:3: an alias refers to a value it is inside"},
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
    // The rest dereferences what was loaded, so a failed load must end the test here.
    ASSERT_TRUE(world.loadSceneNow("Level"));
    auto gem = world.find("Gem");
    ASSERT_TRUE(gem);
    // The scene sets no tag on Gem, so this one can only come from the template.
    EXPECT_EQ(gem->tag, "Coin");
    // Two numbers in the YAML set x and y, and z stays 0.
    EXPECT_EQ(gem->transform.localPosition, eng::Vec3(3, 4, 0));
    auto part = gem->getComponent<Part>();
    EXPECT_EQ(part->power, 2) << "template value kept";
    EXPECT_EQ(part->count, 5) << "scene override applied";
    // The template says Coin/Shine, yet this root is now called Gem. The link is resolved inside
    // the copy, so the new name does not break it.
    EXPECT_EQ(part->target.get(), gem->child("Shine")) << "template's inner link";
    // The scene's Part entry is merged into the template's Part. Were it added beside it, there
    // would be two components here.
    EXPECT_EQ(gem->components().size(), 1u);
    EXPECT_FALSE(world.find("Pointer")) << "inactive";
    // World::find passes over inactive objects, so Pointer is reached through its active parent.
    auto* pointer = world.find("Stage")->child("Pointer");
    auto pp = pointer->getComponent<Part>();
    EXPECT_EQ(pp->target.get(), gem->child("Shine"));
    EXPECT_EQ(pp->effect.name, "Coin");
    EXPECT_EQ(pp->points.size(), 2u);
    // A single number for `scale` applies to all three axes.
    EXPECT_EQ(pointer->transform.localScale, eng::Vec3(2, 2, 2));
    EXPECT_NEAR(pointer->transform.angleZ(), 90, 1e-3);

    // Building from a template at run time goes through the same link rules as a scene load, with
    // the position given by the caller.
    auto spawned = world.instantiate(eng::TemplateRef{"Coin"}, {7, 0, 0});
    ASSERT_TRUE(spawned);
    EXPECT_EQ(spawned->transform.position(), eng::Vec3(7, 0, 0));
    // Each copy links to its own Shine: this one must not point at the Shine under Gem.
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
    // The check gathers its errors in a list, so one run can show them all.
    auto errors = eng::checkContent(world, *content);
    std::string all;
    for (auto& e : errors) all += e + "\n";
    EXPECT_TRUE(errors.empty()) << all;
    // A catalogue with nothing in it would have no errors either; asking for a known scene rules
    // that out.
    EXPECT_TRUE(content->hasScene("TitleScene"));
}

}  // namespace

namespace {

TEST(EngineContent, FurtherCatalogueFilesAddNamesAndRefuseDuplicates) {
    testing_support::TempDir dir;
    dir.write("content/catalog.yaml", "scenes:\n  A: scenes/a.yaml\n");
    // Files under catalog.d are read along with catalog.yaml, without being listed in it.
    dir.write("content/catalog.d/stages.yaml", "scenes:\n  B: scenes/b.yaml\n");
    std::string err;
    auto lib = eng::ContentLibrary::open(dir.path() + "/content", err);
    ASSERT_TRUE(lib) << err;
    EXPECT_TRUE(lib->hasScene("A"));
    EXPECT_TRUE(lib->hasScene("B"));
    // Written after the first open, so it takes a second open to meet it. The message names
    // more.yaml, the file that repeats A, and then the place that had the name first.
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
    // Adding a folder changes the library in place: its names join those already there, and its
    // files are looked up first.
    ASSERT_TRUE(lib->addFolder(dir.path() + "/extra", err)) << err;
    EXPECT_TRUE(lib->hasScene("Game"));
    EXPECT_TRUE(lib->hasScene("Probe"));
    // Present in both folders, so the added folder's file wins.
    EXPECT_EQ(lib->resolve("art/shared.png"), dir.path() + "/extra/art/shared.png");
    EXPECT_EQ(lib->resolve("art/game_only.png"), dir.path() + "/content/art/game_only.png");
    // Found in neither folder, a path still resolves to the first content folder and not to an
    // empty string.
    EXPECT_EQ(lib->resolve("art/missing.png"), dir.path() + "/content/art/missing.png");

    // Files may replace one another across folders, but names may not: a second Game is refused.
    dir.write("clash/catalog.yaml", "scenes:\n  Game: scenes/other.yaml\n");
    EXPECT_FALSE(lib->addFolder(dir.path() + "/clash", err));
    EXPECT_NE(err.find("catalog.yaml:2: 'Game' is already listed at"), std::string::npos) << err;
}

}  // namespace

namespace {

// Text that refers to itself through aliases, or nests without end, is refused with its line
// instead of recursing or expanding without bound; plain shared aliases still read.
struct SelfReferringText {
    const char* what;
    std::string text;
    const char* expected;  // fragment of the error; empty: the text reads
};

std::string billionLaughs() {
    std::string t = "a: &a [x, x, x, x, x, x, x, x, x]\n";
    for (char c = 'b'; c <= 'i'; ++c) {
        std::string prev(1, char(c - 1));
        t += std::string(1, c) + ": &" + c + " [";
        for (int i = 0; i < 9; ++i) t += (i ? ", *" : "*") + prev;
        t += "]\n";
    }
    return t;
}

// Makes a list of that many zeros; the first is written before the loop, so plainList(3) gives
// [0,0,0] and anything below 1 still gives [0].
std::string plainList(int values) {
    std::string t = "[0";
    for (int i = 1; i < values; ++i) t += ",0";
    return t + "]";
}

class SelfReferringContent : public testing::TestWithParam<SelfReferringText> {};

TEST_P(SelfReferringContent, IsRefusedWithItsLine) {
    eng::ContentValue out;
    std::string error;
    bool ok = eng::parseContentText(GetParam().text, "doc.yaml", out, error);
    // An empty fragment marks a text that must read, so the error checks below are skipped.
    if (!*GetParam().expected) {
        EXPECT_TRUE(ok) << error;
        return;
    }
    EXPECT_FALSE(ok);
    EXPECT_NE(error.find(GetParam().expected), std::string::npos) << error;
}

// The bound is tested from both sides: 499999 zeros and the list holding them make 500000 values
// and read, while 500001 zeros are refused. The 300 brackets are balanced, so depth is the only
// thing wrong with them.
INSTANTIATE_TEST_SUITE_P(
    Engine, SelfReferringContent,
    testing::Values(
        SelfReferringText{"list alias inside its anchor", "x: 1\nposition: &a [*a]\n",
                          "doc.yaml:2: an alias refers to a value it is inside"},
        SelfReferringText{"map alias two levels down", "top: &m\n  inner:\n    again: *m\n",
                          "doc.yaml:3: an alias refers to a value it is inside (the anchor at "
                          "line 1 contains itself)"},
        SelfReferringText{"nested aliases expanding past the bound", billionLaughs(),
                          "doc.yaml:6: more than 500000 values in one file (aliases expanding "
                          "too far?)"},
        SelfReferringText{"more plain values than a file may hold", plainList(500'001),
                          "doc.yaml:1: more than 500000 values in one file"},
        SelfReferringText{"a list of as many values as a file may hold reads", plainList(499'999),
                          ""},
        SelfReferringText{"nesting deeper than the stack allows",
                          std::string(300, '[') + std::string(300, ']'),
                          "doc.yaml:1: values nested more than 200 deep"},
        SelfReferringText{"a shared alias used twice reads",
                          "base: &b {power: 2}\none: *b\ntwo: [*b, *b]\n", ""}));

TEST(EngineContent, ASharedAliasReadsAsACopyAtEachUse) {
    eng::ContentValue out;
    std::string error;
    ASSERT_TRUE(
        eng::parseContentText("base: &b {power: 2}\nlist: [*b, *b]\n", "doc.yaml", out, error))
        << error;
    const auto* list = out.get("list");
    ASSERT_TRUE(list && list->isList());
    ASSERT_EQ(list->items.size(), 2u);
    // Both items answer like maps written out in full, so a reader of the values need not know
    // about aliases. Scalars stay text, hence "2".
    for (const auto& item : list->items) EXPECT_EQ(item.get("power")->scalar, "2");
}

std::string logText(const eng::log::Capture& cap) {
    std::string all;
    for (auto& l : cap.lines()) all += l.text + "\n";
    return all;
}

// The search moves on by one character after a hit, so overlapping matches count: "aa" is found
// twice in "aaa".
size_t countOf(const std::string& all, const std::string& what) {
    size_t n = 0;
    for (size_t at = all.find(what); at != std::string::npos; at = all.find(what, at + 1)) ++n;
    return n;
}

// A template used inside itself, directly or through another, fails at once, once, at the line
// of the self-reference; however many copies of itself it holds (each copy used to be built
// again and again, exponentially).
struct SelfTemplate {
    const char* what;
    // Must include templates/coin.yaml, which the catalogue lists but the test's common files do
    // not supply.
    std::vector<std::pair<std::string, std::string>> templates;  // file, text
    const char* expected;
};

class TemplatesContainingThemselves : public testing::TestWithParam<SelfTemplate> {};

TEST_P(TemplatesContainingThemselves, FailAtTheSelfReferenceOnce) {
    testing_support::TempDir dir;
    std::vector<std::pair<std::string, std::string>> files = {
        {"catalog.yaml",
         "scenes:\n  Level: scenes/level.yaml\ntemplates:\n  Coin: templates/coin.yaml\n"
         "  Gem: templates/gem.yaml\n"},
        {"scenes/level.yaml", "objects:\n  - name: Stage\n  - template: Coin\n"},
        {"templates/gem.yaml", "objects:\n  - name: Gem\n"}};
    // Added after the common files so that a case's own templates/gem.yaml takes the place of the
    // plain one.
    for (const auto& f : GetParam().templates) files.push_back(f);
    auto content = testing_support::makeContent(dir, files);
    eng::World world;
    world.setContent(content);
    eng::log::Capture cap;
    EXPECT_FALSE(world.loadSceneNow("Level"));
    std::string all = logText(cap);
    EXPECT_NE(all.find(GetParam().expected), std::string::npos) << all;
    // Counted over the whole log: twelve copies must give one message, just like one copy.
    EXPECT_EQ(countOf(all, "contains itself"), 1u) << all;
    // The scene's own line is reported as well, so the log leads from the use of the template to
    // the mistake in it.
    EXPECT_NE(all.find("level.yaml:3: template 'Coin' cannot be built"), std::string::npos) << all;
    // Stage is sound and comes before the faulty object, yet it is not kept either.
    EXPECT_TRUE(world.allObjects().empty());
}

std::string coinWithCopies(int copies) {
    std::string t = "objects:\n  - name: Coin\n    children:\n";
    for (int i = 0; i < copies; ++i) t += "      - template: Coin\n";
    return t;
}

INSTANTIATE_TEST_SUITE_P(
    Engine, TemplatesContainingThemselves,
    testing::Values(SelfTemplate{"one copy of itself",
                                 {{"templates/coin.yaml", coinWithCopies(1)}},
                                 "coin.yaml:4: template 'Coin' contains itself (via Coin -> Coin)"},
                    SelfTemplate{"twelve copies of itself",
                                 {{"templates/coin.yaml", coinWithCopies(12)}},
                                 "coin.yaml:4: template 'Coin' contains itself (via Coin -> Coin)"},
                    SelfTemplate{
                        "through another template",
                        {{"templates/coin.yaml",
                          "objects:\n  - name: Coin\n    children:\n      - name: Shine\n      - "
                          "template: Gem\n      - template: Gem\n"},
                         {"templates/gem.yaml",
                          "objects:\n  - name: Gem\n    children:\n      - template: Coin\n"}},
                        "gem.yaml:4: template 'Coin' contains itself (via Coin -> Gem -> Coin)"}));

TEST(EngineContent, AStopRequestEndsASceneLoadAndIsClearedAfter) {
    testing_support::TempDir dir;
    std::string level = "objects:\n";
    // Each copy gets a name of its own, Coin0 to Coin199, so the last can be looked up at the end.
    for (int i = 0; i < 200; ++i)
        level += "  - template: Coin\n    name: Coin" + std::to_string(i) + "\n";
    auto content = testing_support::makeContent(
        dir,
        {{"catalog.yaml", kCatalog}, {"templates/coin.yaml", kCoin}, {"scenes/level.yaml", level}});
    eng::World world;
    world.setContent(content);
    eng::log::Capture cap;
    // The request is a static call, bound to no library or world. It is made before the load, and
    // the test clears it itself before loading again.
    eng::ContentLibrary::requestStop();
    EXPECT_FALSE(world.loadSceneNow("Level"));
    eng::ContentLibrary::clearStopRequest();
    std::string all = logText(cap);
    EXPECT_EQ(countOf(all, "scene load stopped"), 1u) << all;
    EXPECT_EQ(all.find("cannot be built"), std::string::npos) << "a stop is no content mistake";
    EXPECT_TRUE(world.allObjects().empty());
    // The same world and library load in full afterwards, so a stopped load leaves nothing behind
    // that hinders the next.
    EXPECT_TRUE(world.loadSceneNow("Level"));
    EXPECT_TRUE(world.find("Coin199"));
}

}  // namespace

// The catalogue knows no scene objects: it hands out a scene's or template's description, the
// tree of values of its file with their lines, which the scene layer builds from.
TEST(EngineContent, TheCatalogueHandsOutDescriptionsOfValues) {
    testing_support::TempDir dir;
    auto content = testing_support::makeContent(
        dir, {{"catalog.yaml", "scenes: {A: scenes/A.yaml}\ntemplates: {T: templates/T.yaml}\n"},
              {"scenes/A.yaml", "objects:\n  - name: Box\n    position: [1, 2]\n"},
              {"templates/T.yaml", "objects:\n  - name: Coin\n"}});
    ASSERT_TRUE(content);
    // Scene and template names are kept apart: asking for one as the other gives null.
    EXPECT_EQ(content->sceneEntry("T"), nullptr);
    EXPECT_EQ(content->templateEntry("A"), nullptr);
    const eng::ContentLibrary::Entry* scene = content->sceneEntry("A");
    ASSERT_NE(scene, nullptr);
    // An entry remembers where the catalogue lists it, not a place in the scene's own file.
    EXPECT_NE(scene->where.find("catalog.yaml:1"), std::string::npos) << scene->where;
    std::vector<std::string> errors;
    const eng::ContentValue* doc = content->document(scene->file, errors);
    ASSERT_NE(doc, nullptr);
    const eng::ContentValue& box = doc->get("objects")->items.at(0);
    EXPECT_EQ(box.get("name")->scalar, "Box");
    EXPECT_EQ(box.get("position")->items.size(), 2u);
    EXPECT_NE(box.get("position")->where().find("A.yaml:3"), std::string::npos);
    EXPECT_TRUE(errors.empty());
}
