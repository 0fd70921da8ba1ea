/*
 * Fills a world with a camera, boxes, triggers and bouncing balls, then, if the picture is wanted,
 * sprites and texts. Once build returns, two components keep the scene moving: one lifts fallen
 * balls back up in the fixed step, the other turns sprites and rewrites texts in the frame's
 * update. Both work through plain pointers that build hands them, so those objects must live as
 * long as the components run. Places come from loop indices, so two builds give the same scene.
 */
#include "peer_workload_scene.h"

#include <cmath>
#include <vector>

#include "engine/physics/body_components.h"
#include "engine/render/camera.h"
#include "engine/render/sprite_renderer.h"
#include "engine/render/text_mesh.h"
#include "engine/scene/world.h"

namespace peer_workload {

namespace {

constexpr int kStillBoxes = 200, kSensors = 50, kBalls = 30, kSprites = 500, kTexts = 50;

// A ball that falls off the bottom starts again at the top, checked before every step.
class Recycle : public eng::Component {
  public:
    void fixedUpdate() override {
        eng::Vec3 p = transform().position();
        // Height 5 is where build starts the balls; x is kept, so a ball drops again from wherever
        // it has drifted.
        if (p.y < -30) body->movePosition({p.x, 5});
    }
    eng::Rigidbody2D* body = nullptr;
};

// Turns every sprite by (frame + i) * 0.01 radians and writes "×(frame + i)" in every text.
class Driver : public eng::Component {
  public:
    void update() override {
        const uint64_t frame = world()->frameCount();
        for (size_t i = 0; i < sprites.size(); ++i) {
            float radians = static_cast<float>(frame + i) * 0.01f;
            sprites[i]->setLocalEulerAngles({0, 0, -radians * eng::kRad2Deg});
        }
        // At frame 10 the texts read 10 to 59, at frame 11 they read 11 to 60: each text changes,
        // but only one string is new.
        for (size_t i = 0; i < texts.size(); ++i) texts[i]->text = "×" + std::to_string(frame + i);
    }
    std::vector<eng::Transform*> sprites;
    std::vector<eng::TextMesh*> texts;
};

// A peer screen position (pixels, y down) in our world (pixels, y up).
eng::Vec3 screenAt(float x, float y) {
    return {x, kHeight - y, 0};
}

}  // namespace

std::string discPicture() {
    return std::string(CHARGEBALL_SOURCE_DIR) + "/bench/peer_disc.svg";
}

void build(eng::World& world, Part part, const std::string& picture) {
    auto& cameraObject = world.createObject("Main Camera");
    cameraObject.transform.localPosition = {kWidth / 2.0f, kHeight / 2.0f, 0};
    auto& camera = cameraObject.addComponent<eng::Camera>();
    camera.orthographicSize = kHeight / 2.0f;
    camera.backgroundColor = {0, 0, 0, 1};

    // The peer's fixtures rub with 0.2 unless told otherwise; ours would with 0.4.
    constexpr float kFriction = 0.2f;
    for (int i = 0; i < kStillBoxes; ++i) {
        auto& obj = world.createObject("Box");
        // Integer division makes four rows of 50: box 123 is column 23 of row 2, at (92, -12).
        obj.transform.localPosition = {(i % 50) * 4.0f, (i / 50) * -6.0f, 0};
        auto& box = obj.addComponent<eng::BoxCollider2D>();
        box.size = {3, 0.5f};
        box.friction = kFriction;
    }
    for (int i = 0; i < kSensors; ++i) {
        auto& obj = world.createObject("Sensor");
        obj.transform.localPosition = {i * 4.0f + 2, 2, 0};
        auto& box = obj.addComponent<eng::BoxCollider2D>();
        box.size = {1, 1};
        box.isTrigger = true;
    }
    for (int i = 0; i < kBalls; ++i) {
        auto& obj = world.createObject("Ball");
        obj.transform.localPosition = {i * 6.0f + 1, 5, 0};
        auto& body = obj.addComponent<eng::Rigidbody2D>();
        body.mass = 1;
        body.gravityScale = 4;
        auto& circle = obj.addComponent<eng::CircleCollider2D>();
        circle.radius = 0.5f;
        circle.bounciness = 0.9f;
        circle.friction = kFriction;
        // Recycle uses this pointer unchecked, so it must be set before the world's first step.
        obj.addComponent<Recycle>().body = &body;
    }

    if (part == Part::Bodies) return;
    // This reference is used while more objects are made, so it relies on components keeping their
    // address.
    auto& driver = world.createObject("Driver").addComponent<Driver>();
    for (int i = 0; i < kSprites; ++i) {
        auto& obj = world.createObject("Sprite");
        // Sprite 40 has 1480 % 1280 = 200 and 2120 % 720 = 680 from the top, so it lands at (200,
        // 40).
        obj.transform.localPosition = screenAt((i * 37) % kWidth, (i * 53) % kHeight);
        auto& sprite = obj.addComponent<eng::SpriteRenderer>();
        sprite.sprite.path = picture;
        sprite.size = {64, 64};
        driver.sprites.push_back(&obj.transform);
    }
    for (int i = 0; i < kTexts; ++i) {
        auto& obj = world.createObject("Text");
        obj.transform.localPosition = screenAt((i * 97) % 1200, (i * 29) % 700);
        auto& text = obj.addComponent<eng::TextMesh>();
        text.fontSize = 24;
        text.anchor = {0, 1};  // the peer places a text by its top-left corner
        text.sortingOrder = 1;
        driver.texts.push_back(&text);
    }
}

}  // namespace peer_workload
