// The signs along the courses teach the game, so every one must read whole, in every language:
// each line of its text, measured in the game's font, fits inside the board of its sign, and the
// lines together stay on the board, above the post.
#include <gtest/gtest.h>

#include <cmath>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "engine/content/text_table.h"
#include "engine/platform/display.h"
#include "engine/render/sprite_renderer.h"
#include "engine/render/text_mesh.h"
#include "stage_layout.h"
#include "stage_objects/operation_sign.h"

namespace {

// The sign's picture (art/stage/sign.svg, 128 x 128): the board spans x 6..122 and y 6..68 from
// the top, with a 5-pixel outline; the text must stay inside the outline.
constexpr float kBoardInnerWidth = (116.0f - 10) / 128;
constexpr float kBoardTop = 0.5f - 11.0f / 128, kBoardBottom = 0.5f - 63.0f / 128;  // y up
constexpr float kPixelsPerUnit = 100;  // measuring scale: the text's size in pixels per unit

TEST(StageSigns, EveryLineStaysOnItsBoard) {
    eng::platform::Display display;
    ASSERT_TRUE(display.open({.width = 64, .height = 64, .headless = true}));
    eng::render::Renderer& renderer = display.renderer();
    int signs = 0;
    for (const auto language : eng::TextTable::kLanguages)
        for (int stage = 1; stage <= 5; ++stage) {
            eng::TextTable::instance().setLanguage(language);
            StageLayout f("Stage" + std::to_string(stage));
            ASSERT_TRUE(f.loaded);
            ASSERT_EQ(eng::TextTable::instance().language(), language);
            for (const auto& o : f.world.allObjects()) {
                auto text = o->getComponent<eng::TextMesh>().quiet(true);
                eng::GameObject* board = o->parent();
                if (!text || !board) continue;
                auto picture = board->getComponent<eng::SpriteRenderer>().quiet(true);
                if (!picture || picture->sprite.path.find("sign.svg") == std::string::npos)
                    continue;
                ++signs;
                SCOPED_TRACE(std::string(language) + " Stage" + std::to_string(stage) + " " +
                             board->name);
                EXPECT_FALSE(text->key.empty()) << "a sign's words are named by a key";
                const float sizePx = text->fontSize * kPixelsPerUnit;
                const eng::Vec2 sign = picture->size;
                // A sign told in the words of the operation type shows either of its texts.
                std::vector<std::string> texts{text->text};
                if (auto byType = o->getComponent<OperationSign>().quiet(true))
                    texts = {eng::TextTable::instance().text(byType->normalKey),
                             eng::TextTable::instance().text(byType->pullKey)};
                for (const std::string& words : texts) {
                    std::istringstream lines(words);
                    for (std::string line; std::getline(lines, line);) {
                        const float width = renderer.measureText(line, sizePx).x / kPixelsPerUnit;
                        EXPECT_LE(width, kBoardInnerWidth * sign.x) << line;
                    }
                    const float height = renderer.measureText(words, sizePx).y / kPixelsPerUnit;
                    const float middle = o->transform.localPosition.y;
                    EXPECT_LE(middle + height / 2, kBoardTop * sign.y) << words;
                    EXPECT_GE(middle - height / 2, kBoardBottom * sign.y) << words;
                }
            }
        }
    eng::TextTable::instance().setLanguage(eng::TextTable::kLanguages[0]);
    EXPECT_GE(signs, 15 * 2);
}

// A coin, key or other pickup drawn over a sign's board hides its words: none lies on a board.
TEST(StageSigns, NoPickupCoversABoard) {
    for (int stage = 1; stage <= 5; ++stage) {
        StageLayout f("Stage" + std::to_string(stage));
        ASSERT_TRUE(f.loaded);
        std::vector<std::pair<eng::Vec3, eng::Vec2>> boards;  // the board's centre and size
        for (const auto& o : f.world.allObjects()) {
            auto picture = o->getComponent<eng::SpriteRenderer>().quiet(true);
            if (!picture || picture->sprite.path.find("sign.svg") == std::string::npos) continue;
            const eng::Vec2 sign = picture->size;
            eng::Vec3 centre = o->transform.position();
            centre.y += (kBoardTop + kBoardBottom) / 2 * sign.y;
            boards.push_back(
                {centre, {kBoardInnerWidth * sign.x, (kBoardTop - kBoardBottom) * sign.y}});
        }
        for (const char* tag : {"Coin", "BigCoin", "Key"}) {
            for (auto& pickup : f.world.findWithTag(tag)) {
                const eng::Vec3 at = pickup->transform.position();
                for (const auto& [centre, size] : boards) {
                    const bool covers = std::fabs(at.x - centre.x) < size.x / 2 &&
                                        std::fabs(at.y - centre.y) < size.y / 2;
                    EXPECT_FALSE(covers) << "Stage" << stage << " " << pickup->name << " at ("
                                         << at.x << ", " << at.y << ")";
                }
            }
        }
    }
}

}  // namespace
