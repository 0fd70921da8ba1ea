// The text tables: a scene names its words by key and shows them in the language shown; a key
// no table has is logged with its file and line and shown as itself; a table that is not a map
// of plain texts fails the content's open with its place.
#include "engine/content/text_table.h"

#include <gtest/gtest.h>

#include "engine/base/log.h"
#include "engine/render/text_mesh.h"
#include "engine/scene/scene_builder.h"
#include "engine/ui/text.h"
#include "support/test_support.h"

namespace {

using testing_support::TempDir;

// A content folder with its own two tables, and one scene naming texts by key.
struct Tables {
    TempDir dir;
    std::shared_ptr<eng::ContentLibrary> content;
    eng::World world;
    std::string error;

    explicit Tables(const std::string& sceneFields, const std::string& en = "greet: \"Hello\"\n") {
        dir.write("content/catalog.yaml", "scenes:\n  A: scenes/a.yaml\n");
        dir.write("content/text/ja.yaml", "greet: \"こんにちは\"\nonly.ja: \"にほんご だけ\"\n");
        dir.write("content/text/en.yaml", en);
        dir.write(
            "content/scenes/a.yaml",
            "objects:\n  - name: Label\n    components:\n      - Text: " + sceneFields +
                "\n  - name: Sign\n    components:\n      - TextMesh: {text: {key: greet}}\n");
        content = eng::ContentLibrary::open(dir.path() + "/content", error);
        if (content) world.setContent(content);
    }
    ~Tables() {
        eng::TextTable::instance().setLanguage("ja");
        testing_support::sourceContent();  // the game's own tables again, for the other tests
    }
    eng::Text& label() { return *world.find("Label")->getComponent<eng::Text>(); }
    eng::TextMesh& sign() { return *world.find("Sign")->getComponent<eng::TextMesh>(); }
};

TEST(TextTables, KeyedWordsFollowTheLanguageShown) {
    Tables t("{text: {key: greet}}");
    ASSERT_TRUE(t.content) << t.error;
    ASSERT_TRUE(t.world.loadSceneNow("A"));
    EXPECT_EQ(t.label().text, "こんにちは");
    EXPECT_EQ(t.sign().text, "こんにちは");
    ASSERT_TRUE(eng::TextTable::instance().setLanguage("en"));
    t.world.frame(1.0f / 60);
    EXPECT_EQ(t.label().text, "Hello") << "switched while on screen";
    EXPECT_EQ(t.sign().text, "Hello");
    // Hidden while the language changes: right again as it shows.
    t.world.find("Label")->setActive(false);
    eng::TextTable::instance().setLanguage("ja");
    t.world.frame(1.0f / 60);
    eng::GameObject* label = nullptr;
    for (auto& o : t.world.allObjects())
        if (o->name == "Label") label = o.get();
    ASSERT_TRUE(label);
    label->setActive(true);
    EXPECT_EQ(label->getComponent<eng::Text>()->text, "こんにちは");
    EXPECT_FALSE(eng::TextTable::instance().setLanguage("fr")) << "no table, no switch";
    EXPECT_EQ(eng::TextTable::instance().language(), "ja");
}

TEST(TextTables, AKeyOnlyTheDefaultHasFallsBackToIt) {
    Tables t("{text: {key: only.ja}}");
    ASSERT_TRUE(t.content) << t.error;
    ASSERT_TRUE(t.world.loadSceneNow("A"));
    eng::TextTable::instance().setLanguage("en");
    t.world.frame(1.0f / 60);
    EXPECT_EQ(t.label().text, "にほんご だけ");
}

TEST(TextTables, AnUnknownKeyIsLoggedWithItsPlaceAndShowsItself) {
    eng::log::Capture log;
    Tables t("{fontSize: 30,\n                 text: {key: no.such.text}}");
    ASSERT_TRUE(t.content) << t.error;
    ASSERT_TRUE(t.world.loadSceneNow("A")) << "the scene builds and plays";
    EXPECT_EQ(t.label().text, "no.such.text");
    EXPECT_TRUE(log.contains("a.yaml:5: unknown text key 'no.such.text'"))
        << (log.texts(eng::log::Level::Error).empty() ? "" : log.texts(eng::log::Level::Error)[0]);
}

TEST(TextTables, MalformedTextsAreContentErrorsWithTheirPlace) {
    const struct {
        const char* sceneFields;  // the Text's fields in the scene
        const char* en;           // the English table
        const char* message;
    } cases[] = {
        {"{text: {kee: greet}}", "greet: \"Hello\"\n",
         "a.yaml:4: field 'text' of Text on 'Label': neither words"},
        {"{text: {key: [greet]}}", "greet: \"Hello\"\n", "neither words nor a {key: name}"},
        {"{text: {key: greet}}", "greet: [Hello, there]\n",
         "en.yaml:1: the text of 'greet' is not plain text"},
        {"{text: {key: greet}}", "- greet\n", "en.yaml:1: expected the texts by key"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.message);
        Tables t(c.sceneFields, c.en);
        std::string all = t.error;
        if (t.content) {
            std::vector<std::shared_ptr<eng::GameObject>> roots;
            std::vector<std::string> errors;
            EXPECT_FALSE(eng::buildScene(t.world, *t.content, "A", roots, errors));
            for (auto& e : errors) all += e + "\n";
        }
        EXPECT_NE(all.find(c.message), std::string::npos) << all;
    }
}

}  // namespace
