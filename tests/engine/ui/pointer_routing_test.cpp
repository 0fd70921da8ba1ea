// Pointer routing to interface controls: who hears the press, the release and the click, what
// blocks the pointer, and that the game's own pointer still sees every press.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/render/draw_system.h"
#include "engine/scene/world.h"
#include "engine/ui/canvas.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/image.h"
#include "engine/ui/interface_system.h"
#include "engine/ui/pointer_handler.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_control.h"
#include "support/test_support.h"

namespace {

using eng::Vec2;

// Hears the pointer as a handler on the control's object, into a shared log.
class Recorder : public eng::Component, public eng::PointerHandler {
  public:
    std::vector<std::string>* log = nullptr;
    void onPointerDown() override { log->push_back(gameObject()->name + " down"); }
    void onPointerUp() override { log->push_back(gameObject()->name + " up"); }
    void onPointerClick() override { log->push_back(gameObject()->name + " click"); }
};

// Notes whether the game's pointer saw a press during its per-frame callbacks.
class GamePointer : public eng::Component {
  public:
    int presses = 0;
    // Reads the press from the input itself, not through the interface, so a press swallowed by a
    // control would be missing from the count.
    void update() override { presses += eng::input().pressed() ? 1 : 0; }
};

// Two buttons side by side on a 1280x720 canvas: A centred at (400, 360), B at (880, 360),
// each 200 pixels square.
struct Menu {
    eng::World world;
    std::shared_ptr<eng::DrawSystem> draw = std::make_shared<eng::DrawSystem>(nullptr, 1280, 720);
    std::shared_ptr<eng::InterfaceSystem> ui = std::make_shared<eng::InterfaceSystem>();
    eng::GameObject* canvas;
    // Shared by the recorders, so its order shows how events on different objects interleave. They
    // keep its address, so a Menu must not be copied or moved once built.
    std::vector<std::string> log;

    Menu() {
        world.addSystem(draw);
        world.addSystem(ui);
        canvas = &world.createObject("Canvas");
        canvas->addComponent<eng::Canvas>();
        // At scale 1 an offset of -240 from the centre at x 640 gives 400, so A covers x 300..500
        // and B x 780..980, both at y 260..460. A comes first in scene order.
        button("A", {-240, 0});
        button("B", {240, 0});
    }
    eng::GameObject& element(const std::string& name, Vec2 at, Vec2 size,
                             eng::GameObject* parent = nullptr) {
        auto& obj = world.createObject(name, parent ? parent : canvas);
        auto& rect = obj.addComponent<eng::RectTransform>();
        rect.sizeDelta = size;
        rect.setAnchoredPosition(at);
        obj.addComponent<eng::Image>();
        return obj;
    }
    eng::GameObject& button(const std::string& name, Vec2 at, eng::GameObject* parent = nullptr) {
        auto& obj = element(name, at, {200, 200}, parent);
        obj.addComponent<eng::UIControl>();
        obj.addComponent<Recorder>().log = &log;
        return obj;
    }
    // Blocks the pointer without a control or recorder of its own, so a press it takes leaves
    // nothing in the log. At 300 pixels square it covers a button at the same spot with 50 pixels
    // to spare on each side.
    eng::GameObject& blocker(const std::string& name, Vec2 at) {
        auto& obj = element(name, at, {300, 300});
        obj.getComponent<eng::Image>()->blocksPointer = true;
        return obj;
    }
    eng::GameObject& get(const std::string& name) { return *world.find(name); }
    // One frame per event: the press is routed before the release is queued, so each case sees two
    // separate input steps.
    void tap(Vec2 down, Vec2 up) {
        world.input().pointerDown(down);
        world.frame();
        world.input().pointerUp(up);
        world.frame();
    }
};

// What content binds a click to.
class UiPointerTestCounter : public eng::Component {
  public:
    int plays = 0;
    void Play() { ++plays; }
};
// Registration is what lets content name the component and its operation as text; the Title scene
// further down relies on both names.
ENG_REGISTER(UiPointerTestCounter, t) {
    t.op("Play", &UiPointerTestCounter::Play);
}

// The third point lies in the gap between the buttons, x 500..780, and above their top edge at
// 460.
constexpr Vec2 kOnA{400, 360}, kOnB{880, 360}, kNowhere{640, 650};

// The rules behind the expected logs: the topmost thing that takes the pointer gets the press, the
// release goes to the control that was pressed wherever the pointer is by then, and a click
// follows only if the release also lands on that control. A press that found no control leaves the
// later release unheard.
TEST(UiPointer, RoutingTable) {
    using Setup = void (*)(Menu&);
    struct Case {
        const char* what;
        Setup setup;
        Vec2 down, up;
        std::vector<std::string> heard;
    } cases[] = {
        {"press and release on a button", [](Menu&) {}, kOnA, kOnA, {"A down", "A up", "A click"}},
        {"released after sliding within it",
         [](Menu&) {},
         kOnA,
         kOnA + Vec2{90, -90},
         {"A down", "A up", "A click"}},
        {"press on A, release on B", [](Menu&) {}, kOnA, kOnB, {"A down", "A up"}},
        {"press on A, release on nothing", [](Menu&) {}, kOnA, kNowhere, {"A down", "A up"}},
        {"press on nothing, release on A", [](Menu&) {}, kNowhere, kOnA, {}},
        {"a blocker over the button takes the press",
         [](Menu& m) {
             m.blocker("Backdrop", {-240, 0});
         },
         kOnA,
         kOnA,
         {}},
        {"a blocker beneath a button does not",
         [](Menu& m) {
             m.blocker("Backdrop", {-240, 0});
             m.button("A2", {-240, 0});  // a pop-up's own button, above its backdrop
         },
         kOnA,
         kOnA,
         {"A2 down", "A2 up", "A2 click"}},
        {"a hidden button takes nothing",
         [](Menu& m) { m.get("A").setActive(false); },
         kOnA,
         kOnA,
         {}},
        {"a control that is not interactable takes nothing",
         [](Menu& m) { m.get("A").getComponent<eng::UIControl>()->interactable = false; },
         kOnA,
         kOnA,
         {}},
        {"a group that is not interactable switches its controls off",
         [](Menu& m) { m.canvas->addComponent<eng::CanvasGroup>().interactable = false; },
         kOnA,
         kOnA,
         {}},
        {"a group that lets the pointer through uncovers what is beneath",
         [](Menu& m) {
             auto& popup = m.world.createObject("Popup", m.canvas);
             popup.addComponent<eng::RectTransform>();
             // The group's setting has to win over the backdrop's own blocksPointer, set to true
             // below; otherwise the backdrop, made after A, would take the press.
             popup.addComponent<eng::CanvasGroup>().blocksPointer = false;
             m.element("Backdrop", {-240, 0}, {300, 300}, &popup)
                 .getComponent<eng::Image>()
                 ->blocksPointer = true;
         },
         kOnA,
         kOnA,
         {"A down", "A up", "A click"}},
        {"the later of two overlapping buttons is on top",
         [](Menu& m) {
             m.button("A2", {-240, 0});
         },
         kOnA,
         kOnA,
         {"A2 down", "A2 up", "A2 click"}},
        {"a lifted canvas is above later siblings",
         [](Menu& m) {
             auto& lifted = m.get("A");
             auto& c = lifted.addComponent<eng::Canvas>();
             // Order 1 against the root canvas's 0 keeps A above A2, although A2 is made later at
             // the same spot.
             c.overrideSorting = true;
             c.sortingOrder = 1;
             m.button("A2", {-240, 0});
         },
         kOnA,
         kOnA,
         {"A down", "A up", "A click"}},
        {"a button shrunk to nothing takes nothing",
         [](Menu& m) {
             m.get("A").transform.localScale = {0, 0, 0};
         },
         kOnA,
         kOnA,
         {}},
    };
    for (const Case& c : cases) {
        Menu m;
        c.setup(m);
        m.tap(c.down, c.up);
        EXPECT_EQ(m.log, c.heard) << c.what;
        // Holds whether or not anything was pressed: the release must clear the pressed element
        // even when it lands elsewhere.
        EXPECT_EQ(m.ui->pressedElement(), nullptr) << c.what;
    }
}

// For each event the listeners bound on the control run before the handler component on its
// object, and up comes before click. The log is compared whole after each frame, so an extra or
// repeated call fails as well.
TEST(UiPointer, BoundCallsAndHandlersHearInOrderAndThePressStaysTheGames) {
    Menu m;
    auto& a = m.get("A");
    auto& control = *a.getComponent<eng::UIControl>();
    control.onPointerDown.addListener([&] { m.log.push_back("bound down"); });
    control.onPointerUp.addListener([&] { m.log.push_back("bound up"); });
    control.onClick.addListener([&] { m.log.push_back("bound click"); });
    auto& game = m.world.createObject("Player").addComponent<GamePointer>();

    m.world.input().pointerDown(kOnA);
    m.world.frame();
    EXPECT_EQ(m.log, (std::vector<std::string>{"bound down", "A down"}));
    EXPECT_EQ(game.presses, 1) << "a press on a control is a press for the game too";
    EXPECT_TRUE(control.pressed());
    EXPECT_EQ(m.ui->pressedElement(), &a);

    m.world.input().pointerUp(kOnA);
    m.world.frame();
    EXPECT_EQ(m.log, (std::vector<std::string>{"bound down", "A down", "bound up", "A up",
                                               "bound click", "A click"}));
    EXPECT_FALSE(control.pressed());
}

// Notes its per-frame update into a shared log.
class UpdateLog : public eng::Component {
  public:
    std::vector<std::string>* log = nullptr;
    void update() override { log->push_back("update"); }
};

// Game code that reads a control in update() can rely on this order: the control has already
// reacted to the frame's press by then.
TEST(UiPointer, TheInterfaceHearsThePressInTheInputStepBeforeAnyUpdate) {
    Menu m;
    m.world.createObject("Game").addComponent<UpdateLog>().log = &m.log;
    m.world.frame();
    // The first frame already writes an update; clearing it leaves just the entries of the frame
    // with the press.
    m.log.clear();
    m.world.input().pointerDown(kOnA);
    m.world.frame();
    EXPECT_EQ(m.log, (std::vector<std::string>{"A down", "update"}));
}

TEST(UiPointer, ReleaseStillReachesAControlHiddenWhilePressedButDoesNotClick) {
    Menu m;
    m.world.input().pointerDown(kOnA);
    m.world.frame();
    // Hidden between the two events. The pressed control is remembered, so what went down also
    // goes up, but a hidden control can't be hit at the release point, so no click follows.
    m.get("A").setActive(false);
    m.world.input().pointerUp(kOnA);
    m.world.frame();
    EXPECT_EQ(m.log, (std::vector<std::string>{"A down", "A up"}));
}

TEST(UiPointer, ATapWithinOneFrameClicksOverTwoFrames) {
    Menu m;
    // Both events are queued before any frame runs. Spreading them over two frames keeps a quick
    // tap from passing unheard.
    m.world.input().pointerDown(kOnB);
    m.world.input().pointerUp(kOnB);
    m.world.frame();
    EXPECT_EQ(m.log, (std::vector<std::string>{"B down"}));
    m.world.frame();  // a frame holds one press or release: the release comes next
    EXPECT_EQ(m.log, (std::vector<std::string>{"B down", "B up", "B click"}));
}

TEST(UiPointer, ACancelledPressGoesUpWithoutAClick) {
    Menu m;
    m.world.input().pointerDown(kOnA);
    m.world.frame();
    // The pointer never leaves A, so position alone would make this a click; the cancel has to
    // suppress it and still clear the pressed element.
    m.world.input().pointerCancel();
    m.world.frame();
    EXPECT_EQ(m.log, (std::vector<std::string>{"A down", "A up"}));
    EXPECT_EQ(m.ui->pressedElement(), nullptr);
}

// Each event carries its own position. If the release were tested at the latest pointer position,
// which is on B, A would go up without a click.
TEST(UiPointer, AReleaseAndANewPressInOneFrameKeepTheirOrder) {
    Menu m;
    m.world.input().pointerDown(kOnA);
    m.world.frame();
    m.world.input().pointerUp(kOnA);
    m.world.input().pointerDown(kOnB);
    m.world.frame();
    EXPECT_EQ(m.log, (std::vector<std::string>{"A down", "A up", "A click"}))
        << "the release is at its own place and clicks A; the new press waits a frame";
    m.world.frame();
    EXPECT_EQ(m.log, (std::vector<std::string>{"A down", "A up", "A click", "B down"}));
    EXPECT_EQ(m.ui->pressedElement(), &m.get("B"));
}

// Start is centred at (640, 360 - 200) and the default canvas has one unit to the pixel at this
// screen size, so it covers x 490..790 and y 110..210. The press and the release, though at
// different points, both fall inside.
TEST(UiPointer, ContentBindsAClickToAnOperation) {
    testing_support::TempDir dir;
    auto content = testing_support::makeContent(
        dir,
        {{"catalog.yaml", "scenes: {Title: scenes/Title.yaml}\n"}, {"scenes/Title.yaml", R"(objects:
  - name: Game
    components:
      - UiPointerTestCounter: {}
  - name: Canvas
    components:
      - Canvas: {}
    children:
      - name: Start
        components:
          - RectTransform: {sizeDelta: [300, 100], anchoredPosition: [0, -200]}
          - Image: {color: [1, 1, 1, 1]}
          - UIControl:
              onClick: [{object: Game, component: UiPointerTestCounter, op: Play}]
)"}});
    eng::World world;
    world.addSystem(std::make_shared<eng::DrawSystem>(nullptr, 1280, 720));
    world.addSystem(std::make_shared<eng::InterfaceSystem>());
    world.setContent(content);
    ASSERT_TRUE(world.loadSceneNow("Title"));
    world.input().pointerDown({640, 160});
    world.frame();
    world.input().pointerUp({700, 170});
    world.frame();
    // Exactly one call: the binding answers the click, not the press or the release as well.
    EXPECT_EQ(world.find("Game")->getComponent<UiPointerTestCounter>()->plays, 1);
}

}  // namespace
