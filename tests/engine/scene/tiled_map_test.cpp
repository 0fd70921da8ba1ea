// Stage layouts as level-editor maps: the five stages' maps hold their YAML layouts, a map the
// editor itself saved loads, and every mistake in a map is told in the map's own terms.
#include "engine/scene/tiled_map.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "engine/content/catalog.h"
#include "engine/content/json_text.h"
#include "engine/content/value.h"
#include "engine/scene/scene_builder.h"
#include "engine/scene/world.h"
#include "support/test_support.h"

namespace {

// Reads stage layouts and maps into content values and compares them with layoutDifference, the
// measure most tests here rest on, which is why it has a test of its own. The real stages go
// through the game's source content, while handmade maps go through mapWith and loadMap, which put
// them in a temporary content folder and also try to build a scene from them. The last tests go
// the other way too: a layout is written as a map and read back, and a map is passed through the
// editor before reading. The helper here turns each loading error into a test failure.
const eng::ContentValue* load(eng::ContentLibrary& content, const std::string& relative,
                              std::vector<std::string>& errors) {
    const eng::ContentValue* doc = content.document(relative, errors);
    // Goes through the whole list, so errors left by an earlier call with the same vector are
    // reported again.
    for (const auto& e : errors) ADD_FAILURE() << e;
    return doc;
}

TEST(TiledMaps, EachStageMapHoldsTheObjectsAndFieldsOfItsYamlLayout) {
    auto content = testing_support::sourceContent();
    for (int n = 1; n <= 5; ++n) {
        const std::string stage = "Stage" + std::to_string(n);
        SCOPED_TRACE(stage);
        // The game plays the map.
        ASSERT_NE(content->sceneEntry(stage), nullptr);
        // Without this check the two files could agree while the catalogue still pointed the game
        // at the YAML one.
        EXPECT_EQ(content->sceneEntry(stage)->file, "scenes/" + stage + ".tmj");
        std::vector<std::string> errors;
        const eng::ContentValue* yaml = load(*content, "scenes/" + stage + ".yaml", errors);
        const eng::ContentValue* map = load(*content, "scenes/" + stage + ".tmj", errors);
        ASSERT_TRUE(yaml && map);
        // The result is text, so a failure prints what differs beside the command that writes the
        // map anew.
        EXPECT_EQ(eng::layoutDifference(*yaml, *map), "")
            << "the map has drifted from its layout: run ./tools/stage-to-tiled " << n;
    }
}

TEST(TiledMaps, ThePaletteOfTemplatesReadsAsAMap) {
    auto content = testing_support::sourceContent();
    std::vector<std::string> errors;
    const eng::ContentValue* palette = load(*content, "scenes/Palette.tmj", errors);
    ASSERT_TRUE(palette);
    // The palette's templates hang under one root object, so it is that object's children that are
    // counted.
    const eng::ContentValue& root = palette->get("objects")->items.at(0);
    // One copy of every template of the game's own catalogue (the tests' layouts add more).
    EXPECT_GE(root.get("children")->items.size(), 20u);
}

TEST(TiledMaps, TheComparisonSeesAMovedCoinAndAMissingField) {
    // The test above is only as good as the comparison: one coin a hair away, one field gone.
    auto parse = [](const std::string& text) {
        // A text that fails to parse marks the test failed but still returns a value, so the
        // comparisons after it run on whatever was read.
        eng::ContentValue v;
        std::string err;
        EXPECT_TRUE(eng::parseContentText(text, "t.yaml", v, err)) << err;
        return v;
    };
    auto base = parse(
        "objects: [{name: Coins, children: [{template: Coin, name: C1, position: [2.9, 1]}]},"
        " {name: Zone, components: [BoxCollider2D: {size: [6, 1.2], isTrigger: true}]}]");
    // Differs from base only in ways that must not count: a position of zero written out, a third
    // coordinate of 0, 2.90000000001 for 2.9, and the fields in another order.
    auto same = parse(
        "objects: [{name: Coins, position: [0, 0], children: [{template: Coin, name: C1,"
        " position: [2.90000000001, 1.0, 0]}]}, {name: Zone, components: [BoxCollider2D:"
        " {isTrigger: true, size: [6, 1.2]}]}]");
    // Moves the coin by 0.01, which must be seen where the 0.00000000001 above is not.
    auto moved = parse(
        "objects: [{name: Coins, children: [{template: Coin, name: C1, position: [2.91, 1]}]},"
        " {name: Zone, components: [BoxCollider2D: {size: [6, 1.2], isTrigger: true}]}]");
    auto lacking = parse(
        "objects: [{name: Coins, children: [{template: Coin, name: C1, position: [2.9, 1]}]},"
        " {name: Zone, components: [BoxCollider2D: {size: [6, 1.2]}]}]");
    EXPECT_EQ(eng::layoutDifference(base, same), "");
    // The difference is told by the path of object names, then the field or component, so the
    // search checks the place as well as the fact.
    EXPECT_NE(eng::layoutDifference(base, moved).find("/Coins/C1: position"), std::string::npos);
    EXPECT_NE(eng::layoutDifference(base, lacking).find("/Zone: BoxCollider2D"), std::string::npos);
}

// A small content folder with one template, one picture and the map under test.
const char* kCatalog = R"(scenes:
  Stage2: scenes/Stage2.tmj
templates:
  DeadZone: templates/DeadZone.yaml
)";
// The template sets a size and isTrigger so that a map can override them, and has two components
// so that a bare property name has to be matched to the one that owns it.
const char* kDeadZone = R"(objects:
  - name: DeadZone
    components:
      - BoxCollider2D: {size: [6, 1.2], isTrigger: true}
      - DeadPoint: {}
)";
const char* kPicture =
    R"(<svg xmlns="http://www.w3.org/2000/svg" width="4" height="4"><rect width="4" height="4"/></svg>)";

// A map of one layer "hazards" holding `objects`, from Tiled `version`, with one picture.
std::string mapWith(const std::string& objects, const std::string& image = "../art/rock.svg",
                    const std::string& version = "1.8") {
    // The objects are pasted in as JSON, so several are parted by commas and an empty text gives
    // an empty layer. With 32 px to a unit and the origin at (0, 10), y turned upwards, a point at
    // (32, 64) px lies at (1, 8). The tileset starts at 1 and holds one picture, so tile 1 is that
    // picture and a higher number belongs to no tileset. The picture's path is relative to the
    // map's folder, scenes.
    return R"({"type": "map", "version": ")" + version +
           R"(", "orientation": "orthogonal", "width": 10, "height": 10,
  "tilewidth": 32, "tileheight": 32, "infinite": false,
  "properties": [{"name": "originX", "type": "float", "value": 0},
                 {"name": "originY", "type": "float", "value": 10}],
  "tilesets": [{"firstgid": 1, "name": "pictures", "tiles": [{"id": 0, "image": ")" +
           image + R"("}]}],
  "layers": [{"type": "objectgroup", "id": 1, "name": "hazards", "objects": [)" +
           objects + "]}]}";
}

struct Loaded {
    bool ok = false;
    std::vector<std::string> errors;
    eng::ContentValue scene;
};

// Loads the map under the name Stage2, which the catalogue lists, so the same text can be read as
// a document and built as a scene.
Loaded loadMap(const std::string& map) {
    testing_support::TempDir dir;
    auto content = testing_support::makeContent(dir, {{"catalog.yaml", kCatalog},
                                                      {"templates/DeadZone.yaml", kDeadZone},
                                                      {"art/rock.svg", kPicture},
                                                      {"scenes/Stage2.tmj", map}});
    Loaded out;
    const eng::ContentValue* doc = content->document("scenes/Stage2.tmj", out.errors);
    out.ok = doc != nullptr;
    // Copied, so the result does not depend on the content library, which ends with this function.
    if (doc) out.scene = *doc;
    // And no scene is built from a map with a mistake.
    eng::World world;
    std::vector<std::shared_ptr<eng::GameObject>> roots;
    std::vector<std::string> buildErrors;
    // Building must succeed exactly when loading did. It has an error list of its own, so that the
    // callers' count of errors covers the loading alone.
    EXPECT_EQ(eng::buildScene(world, *content, "Stage2", roots, buildErrors), out.ok);
    return out;
}

TEST(TiledMaps, EachMistakeInAMapIsToldInTheMapsTerms) {
    // Left without its braces so that each case can add a type and properties before closing the
    // object.
    const std::string spikes = R"("id": 57, "name": "Spikes", "x": 32, "y": 64, "width": 64,
        "height": 32, "rotation": 0)";
    struct Case {
        const char* what;
        std::string map;
        // Comparing the end lets most cases leave out the file and layer that come first; the
        // cases that spell them out check the whole message.
        std::string error;  // what the one error ends with
    };
    // Every map has a single mistake and is otherwise readable, so a second error would be a false
    // one.
    const Case cases[] = {
        {"an unknown type",
         mapWith(R"({"id": 3, "name": "Gold", "type": "Coinn", "x": 0, "y": 0, "point": true})"),
         R"(Stage2.tmj: layer "hazards", object 3 "Gold": unknown type 'Coinn')"},
        {"an unknown property", mapWith("{" + spikes + R"(, "type": "DeadZone",
           "properties": [{"name": "spead", "type": "float", "value": 2}]})"),
         R"(Stage2.tmj: layer "hazards", object 57 "Spikes": unknown property 'spead' on DeadZone)"},
        {"an unknown field of a named component", mapWith("{" + spikes + R"(, "type": "DeadZone",
           "properties": [{"name": "BoxCollider2D.sise", "type": "string", "value": "[1, 2]"}]})"),
         R"(object 57 "Spikes": unknown property 'BoxCollider2D.sise' on DeadZone)"},
        {"a property of the wrong type", mapWith("{" + spikes + R"(, "type": "DeadZone",
           "properties": [{"name": "isTrigger", "type": "string", "value": "yes"}]})"),
         R"(object 57 "Spikes": property 'isTrigger' is a string, BoxCollider2D.isTrigger takes a bool)"},
        {"a polygon of two points", mapWith(R"({"id": 9, "name": "Ramp", "x": 0, "y": 0,
           "polygon": [{"x": 0, "y": 0}, {"x": 32, "y": 0}]})"),
         R"(layer "hazards", object 9 "Ramp": a polygon needs at least 3 points, this one has 2)"},
        {"a missing picture",
         mapWith(
             R"({"id": 4, "name": "Rock", "gid": 1, "x": 0, "y": 32, "width": 32, "height": 32})",
             "../art/missing.svg"),
         R"(missing image '../art/missing.svg' in tileset 'pictures')"},
        {"a tile of no tileset",
         mapWith(
             R"({"id": 4, "name": "Rock", "gid": 7, "x": 0, "y": 32, "width": 32, "height": 32})"),
         R"(object 4 "Rock": missing image: tile 7 is in none of the map's tilesets)"},
        {"a newer editor's class that names no template",
         mapWith(
             R"({"id": 5, "name": "Spikes", "class": "DeadZon", "x": 0, "y": 0, "point": true})",
             "../art/rock.svg", "1.10"),
         R"(object 5 "Spikes": unknown type 'DeadZon')"},
        {"a parent that is not above",
         mapWith(R"({"id": 6, "name": "A", "x": 0, "y": 0, "point": true,
           "properties": [{"name": "parent", "type": "object", "value": 8}]},
           {"id": 8, "name": "B", "x": 0, "y": 0, "point": true})"),
         R"(object 6 "A": parent 8 is no object above this one in the map)"},
    };
    // Puts a property in front of originX in the map's own list: replacing zero characters
    // inserts. If mapWith's text changes so that the search finds nothing, replace throws.
    std::string stageData = mapWith("");
    stageData.replace(stageData.find("{\"name\": \"originX\""), 0,
                      R"({"name": "StageData.stageNumm", "type": "int", "value": 2}, )");
    std::vector<Case> all(std::begin(cases), std::end(cases));
    all.push_back({"a stage data property that names nothing", stageData,
                   R"(Stage2.tmj: the map's properties: unknown property 'StageData.stageNumm')"});
    for (const Case& c : all) {
        SCOPED_TRACE(c.what);
        Loaded l = loadMap(c.map);
        EXPECT_FALSE(l.ok);
        // One mistake must give one error, with no further ones following from it. Being an
        // assertion, it also keeps errors[0] from being read on an empty list, and it ends the
        // test at the first case that fails it.
        ASSERT_EQ(l.errors.size(), 1u) << ::testing::PrintToString(l.errors);
        const std::string& e = l.errors[0];
        // The length is compared first, because for a message shorter than the expected end the
        // subtraction would wrap round and compare would throw.
        EXPECT_TRUE(e.size() >= c.error.size() &&
                    e.compare(e.size() - c.error.size(), c.error.size(), c.error) == 0)
            << e;
    }
}

TEST(TiledMaps, ShapesAndPropertiesBecomeTheObjectsFields) {
    // A rectangle 64 x 32 px turned 90 degrees clockwise about its top-left corner at (32, 64):
    // its centre is at (16, 96) px, which is (0.5, 7) in units from the origin (0, 10). The rock
    // under it, centred at (2.5, 0.25), is (2, -6.75) away: (6.75, 2) in the turned frame.
    Loaded l = loadMap(mapWith(
        R"({"id": 1, "name": "Spikes", "type": "DeadZone", "x": 32, "y": 64, "width": 64,
            "height": 32, "rotation": 90,
            "properties": [{"name": "isTrigger", "type": "bool", "value": false},
                           {"name": "DeadPoint", "type": "bool", "value": true}]},
           {"id": 2, "name": "Rock", "gid": 1, "x": 64, "y": 320, "width": 32, "height": 16,
            "properties": [{"name": "parent", "type": "object", "value": 1}]},
           {"id": 3, "name": "Ramp", "x": 0, "y": 0,
            "polygon": [{"x": 0, "y": 0}, {"x": 64, "y": 0}, {"x": 64, "y": -32}]})",
        "../art/rock.svg", "1.10"));
    ASSERT_TRUE(l.ok) << ::testing::PrintToString(l.errors);
    eng::ContentValue expected;
    std::string err;
    // The rectangle's 64 x 32 px give the size [2, 1], replacing the template's, and a clockwise
    // 90 becomes -90 because y points up here. A picture object is placed by its bottom left
    // corner, so the rock covers y 304 to 320 px. The ramp's corner at (64, -32) px becomes [2, 1]
    // for the same flip. The property DeadPoint, being true, stands for the component with no
    // fields.
    ASSERT_TRUE(eng::parseContentText(R"(objects:
  - template: DeadZone
    name: Spikes
    position: [0.5, 7]
    rotation: -90
    components:
      - BoxCollider2D: {isTrigger: false, size: [2, 1]}
      - DeadPoint: {}
    children:
      - name: Rock
        position: [6.75, 2]
        components: [SpriteRenderer: {sprite: art/rock.svg, size: [1, 0.5]}]
  - name: Ramp
    position: [0, 10]
    components: [PolygonCollider2D: {points: [[0, 0], [2, 0], [2, 1]]}]
)",
                                      "expected.yaml", expected, err))
        << err;
    EXPECT_EQ(eng::layoutDifference(expected, l.scene), "");
}

// What the stages hold not, the tool still writes exactly: turned and scaled parents, a turned
// picture, a polygon, a route under a moved parent, the stage's data, a list rotation, z.
TEST(TiledMaps, ALayoutOfEveryShapeReadsBackFromItsMap) {
    eng::ContentValue layout;
    std::string err;
    // Positions here are relative to the parent, while a map places objects from its origin:
    // Turned stands at (13.75, 2), which is (3.5, -2) plus (10.25, 4). Picture and Ground must
    // come back through a turn of 33 degrees and an uneven scale, so an error in undoing either
    // one shows as a moved child.
    ASSERT_TRUE(eng::parseContentText(R"(objects:
  - name: Stage
    position: [3.5, -2, 1]
    children:
      - name: StageData
        components: [StageData: {stageNum: 4, timeLimit: 300, coinScoreRate: 1.5}]
      - name: Turned
        position: [10.25, 4]
        rotation: 33
        scale: [2, 0.5]
        components: [BoxCollider2D: {size: [3, 1.5], isTrigger: true}]
        children:
          - name: Picture
            position: [1.1, -0.7]
            rotation: 180
            components: [SpriteRenderer: {sprite: art/stage/hills.svg, size: [4.4, 3], flipX: true}]
          - name: Ground
            position: [-2, 0.3]
            components: [PolygonCollider2D: {points: [[0, 0], [5, 0.5], [2.5, 3]]}]
      - name: Odd
        rotation: [0, 180, 10]
        active: false
        tag: Coin
      - name: BotRoute
        components:
          - BotRoute: {points: [[1, 0], [7.5, 2.25], [12, -1]], brakeAt: [1]}
)",
                                      "every.yaml", layout, err))
        << err;
    std::string json;
    // The path places the map in the scenes folder, which is why the picture is expected as ../art
    // below; the text itself comes back in json.
    ASSERT_TRUE(eng::writeTiledMap(layout, "scenes/Every.tmj", json, err)) << err;
    // The stage's data are the map's; the route a polyline; the picture a tile.
    EXPECT_NE(json.find(R"("name": "StageData.timeLimit", "type": "int", "value": 300)"),
              std::string::npos);
    EXPECT_NE(json.find(R"("polyline")"), std::string::npos);
    EXPECT_NE(json.find(R"("image": "../art/stage/hills.svg")"), std::string::npos);
    eng::ContentValue parsed, back;
    ASSERT_TRUE(eng::parseJsonText(json, "Every.tmj", parsed, err)) << err;
    // The real content is needed because a picture that is not there is an error, and the layout
    // names one of the game's own.
    auto content = testing_support::sourceContent();
    std::vector<std::string> errors;
    ASSERT_TRUE(eng::readTiledMap(*content, "scenes/Every.tmj", "Every.tmj", parsed, back, errors))
        << ::testing::PrintToString(errors);
    // Compares with the layout as first parsed, not with the map's text, so the map may store
    // things in its own way as long as reading undoes it.
    EXPECT_EQ(eng::layoutDifference(layout, back), "");
}

// The editor itself: a stage's map saved again by Tiled as JSON loads to the stage's layout;
// saved as XML and that again as JSON, it loads too.
TEST(TiledMaps, AMapSavedByTheEditorLoads) {
    NEEDS_PROCESSES_AND_THREADS();
    // The shell's lookup ends with 0 only if the program is found; a machine without the editor
    // skips the test and does not fail it.
    if (std::system("command -v tiled >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "tiled is not installed (tools/install-deps.sh installs it); the "
                        "round trip through the editor is not checked";
    testing_support::TempDir dir;
    auto resave = [&](const std::string& format, const std::string& from, const std::string& to) {
        const std::string log = dir.file("tiled.log");
        // The offscreen platform lets the Qt program run without a display. The quotes keep paths
        // with spaces whole, and both output streams go to the log, which is printed if the export
        // fails.
        const std::string command = "QT_QPA_PLATFORM=offscreen tiled --export-map " + format +
                                    " '" + from + "' '" + to + "' >'" + log + "' 2>&1";
        EXPECT_EQ(std::system(command.c_str()), 0) << testing_support::fileBytes(log);
    };
    const std::string source = testing_support::sourceContentFolder() + "/scenes/Stage1.tmj";
    resave("json", source, dir.file("again.tmj"));
    resave("tmx", source, dir.file("Stage1.tmx"));
    // Reads the file the line before wrote, so these two must keep their order.
    resave("json", dir.file("Stage1.tmx"), dir.file("fromxml.tmj"));
    auto content = testing_support::sourceContent();
    std::vector<std::string> errors;
    const eng::ContentValue* yaml = load(*content, "scenes/Stage1.yaml", errors);
    ASSERT_TRUE(yaml);
    // Tiled's XML keeps six significant digits of a position: a hundredth of a pixel at most.
    for (auto [file, tolerance] :
         {std::pair{dir.file("again.tmj"), 0.0}, std::pair{dir.file("fromxml.tmj"), 0.01}}) {
        SCOPED_TRACE(file);
        eng::ContentValue parsed, scene;
        std::string err;
        ASSERT_TRUE(eng::parseJsonText(testing_support::fileBytes(file), file, parsed, err)) << err;
        // The copy lies in the temporary folder but is read under the path of the stage's own map.
        ASSERT_TRUE(eng::readTiledMap(*content, "scenes/Stage1.tmj", file, parsed, scene, errors))
            << ::testing::PrintToString(errors);
        // The JSON copy is given no tolerance; the copy that went through XML is allowed its
        // rounding.
        EXPECT_EQ(eng::layoutDifference(*yaml, scene, tolerance), "");
    }
}

}  // namespace
