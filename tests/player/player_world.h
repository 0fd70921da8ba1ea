// The player's tests share this: the game's own content with the small game scene
// (PlayerTestGame) and an empty layout beside it, already playable, with the ball hanging still
// at the origin, and a few shorthands for pressing, dragging and releasing the pointer.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "core/game_manager.h"
#include "core/stage_manager.h"
#include "engine/audio/audio_source.h"
#include "engine/physics/body_components.h"
#include "engine/scene/world.h"
#include "player/move_controller.h"
#include "player/player_icon.h"
#include "player/touch_object.h"
#include "support/test_support.h"

namespace {

// The content is read once for all the player's tests.
std::shared_ptr<eng::ContentLibrary> playerContent() {
    static std::shared_ptr<eng::ContentLibrary> content = testing_support::sourceContent();
    return content;
}

class PlayerWorld {
  public:
    testing_support::TempDir saveFolder;  // a goal saves the records
    eng::World world;
    eng::GameObject* player = nullptr;
    MoveController* mc = nullptr;
    eng::Rigidbody2D* rb = nullptr;
    eng::GameObject* icon = nullptr;
    PlayerIcon* playerIcon = nullptr;
    TouchObject* sensor = nullptr;

    PlayerWorld() {
        auto store = std::make_shared<eng::Store>();
        store->open(saveFolder.path());
        world.setStore(store);
        world.setContent(playerContent());
        world.loadSceneNow("PlayerTestGame");
        world.loadSceneNow("PlayerTestLayout", /*additive=*/true);
        world.frame();  // everything starts
        // Skip the stage's lead-in: the tests open play themselves.
        stage().stopAllSequences();
        stage().isPlayable = true;
        player = world.find("Player").get();
        mc = player->getComponent<MoveController>().get();
        rb = player->getComponent<eng::Rigidbody2D>().get();
        icon = world.find("PlayerIcon").get();
        world.tweens().kill(*icon);
        playerIcon = icon->getComponent<PlayerIcon>().get();
        playerIcon->Expantion();
        sensor = player->getComponentInChildren<TouchObject>().get();
        hangStill({0, 0});
    }

    StageManager& stage() { return *StageManager::Instance(); }
    GameManager& save() { return *GameManager::Instance(); }

    // The ball at `at`, still, with no gravity (until the next free frame sets it again).
    void hangStill(eng::Vec2 at) {
        player->transform.setPosition({at.x, at.y, 0});
        rb->setVelocity({0, 0});
        rb->setGravityScale(0);
        mc->gravity = 0;
    }

    void frames(int n) {
        world.makeCurrent();
        testing_support::runFrames(world, n);
    }
    // The pointer goes down at `at` (pixels) in the next frame, which is then run.
    void press(eng::Vec2 at) {
        world.input().pointerDown(at);
        world.frame();
    }
    void dragTo(eng::Vec2 at) {
        world.input().pointerMove(at);
        world.frame();
    }
    void release() {
        world.input().pointerUp();
        world.frame();
    }
    // A press, a drag by `drag` pixels, and `heldFrames` held frames in all (press frame
    // included), the release not yet made.
    void charge(eng::Vec2 drag, int heldFrames) {
        const eng::Vec2 from{640, 360};
        press(from);
        world.input().pointerMove(from + drag);
        frames(heldFrames - 1);
    }

    // The ball's places over the next `n` frames.
    std::vector<eng::Vec3> flight(int n) {
        std::vector<eng::Vec3> places;
        for (int i = 0; i < n; ++i) {
            frames(1);
            places.push_back(player->transform.position());
        }
        return places;
    }

    eng::GameObject& object(const std::string& name) { return *world.find(name); }
    eng::AudioSource& sound(const std::string& name) {
        return *world.find(name)->getComponent<eng::AudioSource>();
    }
    int plays(const std::string& name) { return sound(name).playCount(); }
    // A copy of one of the game's templates at a place.
    eng::GameObject& spawn(const std::string& templateName, eng::Vec2 at) {
        return *world.instantiate(eng::TemplateRef{templateName}, {at.x, at.y, 0});
    }
    // What a trigger reports to the ball's body when it starts to overlap `other`.
    eng::Contact bodyContact(eng::GameObject& other) {
        eng::Contact c;
        c.other = &other;
        c.ownCollider = player->getComponent<eng::CircleCollider2D>().get();
        c.otherCollider = other.getComponent<eng::Collider2D>().get();
        return c;
    }
};

}  // namespace
