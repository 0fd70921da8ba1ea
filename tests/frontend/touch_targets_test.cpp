// Every control a finger can tap takes taps in a box at least kMinHitSide design pixels on its
// smaller side, and no two such boxes meet: on every scene as it opens and with each of its
// pop-ups and panels open. What a pop-up's backdrop covers cannot be tapped while it is open
// and is left out then.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/game_manager.h"
#include "engine/base/random.h"
#include "engine/base/store.h"
#include "engine/platform/ads.h"
#include "engine/render/draw_system.h"
#include "engine/scene/world.h"
#include "engine/ui/image.h"
#include "engine/ui/interface_system.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_control.h"
#include "support/test_support.h"

namespace {

struct Box {
    std::string name;
    eng::Vec2 lo, hi;
};

struct Game {
    testing_support::TempDir save;
    std::shared_ptr<eng::Store> store = std::make_shared<eng::Store>();
    eng::World world;
    std::shared_ptr<eng::InterfaceSystem> ui = std::make_shared<eng::InterfaceSystem>();

    Game() {
        store->open(save.path());
        world.setStore(store);
        world.setContent(testing_support::sourceContent());
        world.addSystem(std::make_shared<eng::DrawSystem>(nullptr, 1280, 720));
        world.addSystem(ui);
        eng::Random::global().seed(eng::Random::kDefaultSeed);
        eng::ads::Service::instance().reset();
        world.loadSceneNow("Boot");
        world.frame(0);
        // Everything there is to show: every stage open, the ending seen.
        GameManager& keeper = *world.findObjectOfType<GameManager>();
        keeper.clearStage = 5;
        keeper.endingViewed = true;
    }
    void seconds(float s) {
        for (int i = 0; i < static_cast<int>(s * 60); ++i) {
            world.frame(1.0f / 60.0f);
            eng::ads::Service::instance().tick(1.0f / 60.0f);
        }
    }
    eng::GameObject& object(const std::string& name) {
        for (const auto& o : world.allObjects())
            if (o->name == name && !o->destroyRequested()) return *o;
        ADD_FAILURE() << "no object named " << name;
        return world.createObject("missing " + name);
    }
    void show(const std::string& name, bool on = true) { object(name).setActive(on); }
    void tapOn(const std::string& name) {
        ui->layout(world);
        const eng::Vec2 at = object(name).getComponent<eng::RectTransform>()->pointAt({0.5f, 0.5f});
        world.input().pointerDown(at);
        seconds(0.05f);
        world.input().pointerUp(at);
        seconds(0.05f);
    }

    // The hit boxes of what takes taps now, above the topmost backdrop that covers the screen
    // (a picture that stops the pointer and does nothing with it).
    std::vector<Box> tappable() {
        ui->layout(world);
        const eng::InterfacePass& pass = ui->pass();
        const auto& items = pass.items();
        size_t from = 0;
        for (size_t i = 0; i < items.size(); ++i) {
            const auto [lo, hi] = pass.hitBox(items[i]);
            const bool coversScreen = lo.x <= 0 && lo.y <= 0 && hi.x >= 1280 && hi.y >= 720;
            if (items[i].catchesPointer() && !items[i].reacts() && coversScreen) from = i + 1;
        }
        std::vector<Box> boxes;
        for (size_t i = from; i < items.size(); ++i) {
            if (!items[i].catchesPointer() || !items[i].reacts()) continue;
            const auto [lo, hi] = pass.hitBox(items[i]);
            boxes.push_back({items[i].object->name, lo, hi});
        }
        return boxes;
    }
};

struct Screen {
    const char* name;
    std::vector<std::string> scenes;
    std::function<void(Game&)> open;  // after the scene has settled
};

const std::vector<Screen>& screens() {
    static const std::vector<Screen> all = [] {
        std::vector<Screen> s = {
            {"title", {"TitleScene"}, {}},
            {"opening", {"OpeningScene"}, {}},
            {"ending", {"EndingScene"}, {}},
            {"thank you", {"ThankYouScene"}, {}},
            {"stage select", {"StartScene"}, {}},
            {"unlock pop-up", {"StartScene"}, [](Game& g) { g.show("UnLockPopUp"); }},
            {"extra unlock pop-up", {"StartScene"}, [](Game& g) { g.show("UnLockPopUpEx"); }},
            {"details",
             {"StartScene"},
             [](Game& g) {
                 g.tapOn("Detail1");
                 g.show("DetailWatch");  // as with a best run kept
             }},
            {"settings", {"StartScene"}, [](Game& g) { g.tapOn("SettingButton"); }},
            {"pause menu", {"InGame", "Stage1"}, [](Game& g) { g.tapOn("MenuButton"); }},
            {"camera view", {"InGame", "Stage1"}, [](Game& g) { g.tapOn("CameraButton"); }},
            {"result", {"InGame", "Stage1"}, [](Game& g) { g.show("ResultTimeLine"); }},
            {"result, the story going on",
             {"InGame", "Stage4"},
             [](Game& g) {
                 g.show("ResultTimeLine");
                 g.show("ResultSelectButton", false);
                 g.show("ResultNextButton");
             }},
        };
        for (const char* stage : {"Stage1", "Stage2", "Stage3", "Stage4", "Stage5"})
            s.push_back({stage, {"InGame", stage}, {}});
        return s;
    }();
    return all;
}

bool meet(const Box& a, const Box& b) {
    return a.lo.x < b.hi.x && b.lo.x < a.hi.x && a.lo.y < b.hi.y && b.lo.y < a.hi.y;
}

TEST(TouchTargets, EveryControlIsAFingerWideAndMeetsNoOther) {
    for (const Screen& screen : screens()) {
        SCOPED_TRACE(screen.name);
        Game g;
        ASSERT_TRUE(g.world.loadSceneNow(screen.scenes[0]));
        for (size_t i = 1; i < screen.scenes.size(); ++i)
            ASSERT_TRUE(g.world.loadSceneNow(screen.scenes[i], true));
        g.seconds(3.5f);  // the cover gone, the input gates open
        if (screen.open) {
            screen.open(g);
            g.seconds(1);  // the pop-up's spring over
        }
        const std::vector<Box> boxes = g.tappable();
        for (const Box& b : boxes) {
            const float w = b.hi.x - b.lo.x, h = b.hi.y - b.lo.y;
            EXPECT_GE(std::min(w, h), eng::kMinHitSide - 0.01f)
                << b.name << " takes taps in " << w << " x " << h;
        }
        for (size_t i = 0; i < boxes.size(); ++i)
            for (size_t j = i + 1; j < boxes.size(); ++j)
                EXPECT_FALSE(meet(boxes[i], boxes[j]))
                    << boxes[i].name << " (" << boxes[i].lo.x << ", " << boxes[i].lo.y << " to "
                    << boxes[i].hi.x << ", " << boxes[i].hi.y << ") meets " << boxes[j].name << " ("
                    << boxes[j].lo.x << ", " << boxes[j].lo.y << " to " << boxes[j].hi.x << ", "
                    << boxes[j].hi.y << ")";
        if (std::string(screen.name) == "settings") {
            EXPECT_EQ(boxes.size(), 18u) << "the settings panel's controls were all walked";
        }
    }
}

// A control drawn smaller than a fingertip takes a tap just outside its picture, within the
// grown box, and not beyond it.
TEST(TouchTargets, ASmallControlTakesTapsInItsGrownBox) {
    Game g;
    ASSERT_TRUE(g.world.loadSceneNow("StartScene"));
    g.seconds(2.5f);
    g.tapOn("SettingButton");
    g.seconds(1);
    g.ui->layout(g.world);
    auto& arrow = *g.object("BgmRight").getComponent<eng::RectTransform>();
    const eng::Vec2 middle = arrow.pointAt({0.5f, 0.5f});
    GameManager& keeper = *g.world.findObjectOfType<GameManager>();
    const struct {
        float dy;  // from the arrow's middle; the picture is 74 tall, the box 88
        bool taken;
    } cases[] = {{0, true}, {40, true}, {-43, true}, {46, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.dy);
        keeper.bgmVolume = 2;
        const eng::Vec2 at{middle.x, middle.y + c.dy};
        g.world.input().pointerDown(at);
        g.world.frame(1.0f / 60.0f);
        g.world.input().pointerUp(at);
        g.world.frame(1.0f / 60.0f);
        EXPECT_EQ(keeper.bgmVolume, c.taken ? 3 : 2);
    }
}

}  // namespace
