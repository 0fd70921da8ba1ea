// Every text the game shows, in both its languages: each key of the tables has both, each text
// fits the box it is shown in (measured in the game's font), and no Japanese reaches the screen
// without a key, so a text added without its English is caught here. (The signs along the
// courses are measured on their boards in tests/stages/stage_signs_test.cpp.)
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "engine/content/catalog.h"
#include "engine/content/text_table.h"
#include "engine/platform/ads.h"
#include "engine/platform/display.h"
#include "engine/scene/scene_builder.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "frontend/scenario_teller.h"
#include "frontend/setting_panel.h"
#include "support/test_support.h"

namespace {

namespace fs = std::filesystem;
constexpr auto kLanguages = eng::TextTable::kLanguages;

std::string readFile(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// Japanese script: kana, kanji and full-width forms.
bool hasJapanese(const std::string& utf8) {
    static const std::regex japanese(
        "\xE3[\x80-\x83][\x80-\xBF]|[\xE4-\xE9][\x80-\xBF][\x80-\xBF]|\xEF[\xBC-\xBF][\x80-\xBF]");
    return std::regex_search(utf8, japanese);
}

std::string oneALine(const std::vector<std::string>& places) {
    std::string all;
    for (const auto& p : places) all += p + "\n";
    return all;
}

std::vector<std::string> linesOf(const std::string& text) {
    std::vector<std::string> out;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) out.push_back(line);
    return out;
}

// Shows the table's language for the test's time, Japanese after it.
struct Speaking {
    explicit Speaking(std::string_view language) {
        testing_support::sourceContent();  // the game's own tables
        eng::TextTable::instance().setLanguage(language);
    }
    ~Speaking() { eng::TextTable::instance().setLanguage(kLanguages[0]); }
};

TEST(GameTexts, EveryKeyHasBothLanguages) {
    testing_support::sourceContent();
    const eng::TextTable& table = eng::TextTable::instance();
    const auto japanese = table.keys("ja"), english = table.keys("en");
    EXPECT_GE(japanese.size(), 80u) << "the game's tables are read";
    EXPECT_EQ(japanese, english);
    for (const auto language : kLanguages)
        for (const auto& key : japanese) {
            const std::string* words = table.find(language, key);
            EXPECT_TRUE(words && !words->empty())
                << key << " has no " << language << " text (" << table.where("ja", key) << ")";
        }
}

// A text the game shows from a key, in the box of the element it shows in.
struct Shown {
    std::string scene;
    const eng::Text* text;
    std::string key;
};

// Every keyed text of the game's scenes, with the keys code shows in them: the story's pages
// and the two operation types.
std::vector<Shown> shownTexts(eng::ContentLibrary& content, eng::World& world,
                              std::vector<std::shared_ptr<eng::GameObject>>& keep) {
    std::vector<Shown> out;
    for (const auto& scene : content.sceneNames()) {
        std::vector<std::shared_ptr<eng::GameObject>> roots;
        std::vector<std::string> errors;
        EXPECT_TRUE(eng::buildScene(world, content, scene, roots, errors)) << scene;
        std::vector<eng::GameObject*> stack;
        for (auto& r : roots) stack.push_back(r.get());
        keep.insert(keep.end(), roots.begin(), roots.end());
        while (!stack.empty()) {
            eng::GameObject* o = stack.back();
            stack.pop_back();
            for (auto& kid : o->children()) stack.push_back(kid.get());
            if (auto t = o->getComponent<eng::Text>().quiet(true); t && !t->key.empty())
                out.push_back({scene, t.get(), t->key});
            if (auto teller = o->getComponent<ScenarioTeller>().quiet(true)) {
                for (const auto& page : teller->strList_1)
                    out.push_back({scene, teller->text_1.get(), page.key});
                for (const auto& page : teller->strList_2)
                    out.push_back({scene, teller->text_2.get(), page.key});
            }
            if (auto panel = o->getComponent<SettingPanel>().quiet(true))
                for (const char* key : {frontend::kOperationNormal, frontend::kOperationPull})
                    out.push_back({scene, panel->operationTypeText.get(), key});
        }
    }
    return out;
}

TEST(GameTexts, EveryTextFitsItsBoxInBothLanguages) {
    eng::platform::Display display;
    ASSERT_TRUE(display.open({.width = 64, .height = 64, .headless = true}));
    eng::render::Renderer& renderer = display.renderer();
    std::string error;
    auto content = eng::ContentLibrary::open(testing_support::sourceContentFolder(), error);
    ASSERT_TRUE(content) << error;
    eng::World world;
    world.setContent(content);
    std::vector<std::shared_ptr<eng::GameObject>> keep;
    const auto shown = shownTexts(*content, world, keep);
    EXPECT_GE(shown.size(), 50u);
    const eng::TextTable& table = eng::TextTable::instance();
    for (const auto language : kLanguages) {
        for (const Shown& s : shown) {
            ASSERT_TRUE(s.text) << s.scene << " " << s.key;
            const std::string* words = table.find(language, s.key);
            if (!words) continue;  // EveryKeyHasBothLanguages names it
            auto rect = s.text->gameObject()->getComponent<eng::RectTransform>();
            const eng::Vec2 box = rect->rectSize();
            SCOPED_TRACE(std::string(language) + " " + s.scene + " " + s.text->gameObject()->name +
                         " " + s.key);
            for (const auto& line : linesOf(*words))
                EXPECT_LE(renderer.measureText(line, s.text->fontSize).x, box.x) << line;
            EXPECT_LE(renderer.measureText(*words, s.text->fontSize).y, box.y) << *words;
        }
        // The house advertisement's slogan, between the ball and the card's edge, on a wide
        // screen and on a phone's: drawn smaller where it must be, but not much.
        for (auto [w, h] : {std::pair{1280, 720}, std::pair{2400, 1080}}) {
            using eng::ads::Service;
            const auto place = Service::sloganPlace(w, h);
            const std::string* slogan = table.find(language, Service::kHouseAdLine);
            ASSERT_TRUE(slogan) << language;
            const float size = Service::sloganSize(renderer, *slogan, w, h);
            EXPECT_LE(renderer.measureText(*slogan, size).x, place.width)
                << language << " " << *slogan << " at " << w << "x" << h;
            EXPECT_GE(size, place.sizePx * 0.8f) << language << " " << *slogan;
        }
    }
}

// The words of the logo are a picture of the game's name: its badges, the same in every
// language.
bool isTheLogo(const fs::path& file, const std::string& words) {
    static const std::vector<std::string> badges = {"チ", "ャ", "ー", "ジ", "玉"};
    return file.filename() == "TitleScene.yaml" &&
           std::find(badges.begin(), badges.end(), words) != badges.end();
}

void findJapanese(const eng::ContentValue& v, const fs::path& file,
                  std::vector<std::string>& found) {
    if (v.isScalar() && hasJapanese(v.scalar) && !isTheLogo(file, v.scalar))
        found.push_back(v.where() + ": " + v.scalar);
    for (const auto& item : v.items) findJapanese(item, file, found);
    for (const auto& [key, value] : v.entries) findJapanese(value, file, found);
}

TEST(GameTexts, NoJapaneseInContentIsShownWithoutAKey) {
    const fs::path root = testing_support::sourceContentFolder();
    std::vector<std::string> found;
    int files = 0;
    for (const auto& entry : fs::recursive_directory_iterator(root)) {
        const fs::path& p = entry.path();
        if (p.extension() != ".yaml" || p.parent_path().filename() == "text") continue;
        ++files;
        eng::ContentValue doc;
        std::string error;
        ASSERT_TRUE(eng::parseContentText(readFile(p), p.string(), doc, error)) << error;
        findJapanese(doc, p, found);
    }
    EXPECT_GE(files, 20);
    EXPECT_TRUE(found.empty()) << "Japanese written out instead of named by a key of "
                                  "content/text/ja.yaml (and en.yaml):\n"
                               << oneALine(found);
}

// The string literals of a line of C++, leaving out what follows a comment's //.
std::vector<std::string> literalsOf(const std::string& line) {
    std::vector<std::string> out;
    std::string current;
    bool inside = false;
    for (size_t i = 0; i < line.size(); ++i) {
        const char c = line[i];
        if (!inside && c == '/' && i + 1 < line.size() && line[i + 1] == '/') break;
        if (!inside && c == '\'' && i + 2 < line.size()) {  // a character literal
            i += line[i + 1] == '\\' ? 3 : 2;
            continue;
        }
        if (c == '"' && (i == 0 || line[i - 1] != '\\' || !inside)) {
            if (inside) out.push_back(current);
            current.clear();
            inside = !inside;
            continue;
        }
        if (inside) current += c;
    }
    return out;
}

TEST(GameTexts, NoJapaneseInCodeIsShownWithoutAKey) {
    // Lines for the log, in the game's own words, a probe for developers, and the command line's
    // help (printed to a terminal, it names the language ja as its speakers write it).
    const std::vector<std::string> notShown = {"core/singleton_component.cpp",
                                               "core/result_panel.cpp", "app/pointer_probe.cpp",
                                               "app/options.cpp"};
    const fs::path src = fs::path(testing_support::sourceContentFolder()).parent_path() / "src";
    std::vector<std::string> found;
    int files = 0;
    for (const auto& entry : fs::recursive_directory_iterator(src)) {
        const fs::path& p = entry.path();
        if (p.extension() != ".cpp" && p.extension() != ".h") continue;
        ++files;
        const std::string relative = fs::relative(p, src).generic_string();
        if (std::find(notShown.begin(), notShown.end(), relative) != notShown.end()) continue;
        const auto lines = linesOf(readFile(p));
        for (size_t i = 0; i < lines.size(); ++i)
            for (const auto& literal : literalsOf(lines[i]))
                if (hasJapanese(literal))
                    found.push_back(relative + ":" + std::to_string(i + 1) + ": " + literal);
    }
    EXPECT_GE(files, 100);
    EXPECT_TRUE(found.empty()) << "Japanese written in code instead of a key of the text "
                                  "tables:\n"
                               << oneALine(found);
}

}  // namespace
