// What the ball's body touches: checkpoints, keys, coins, big coins, gusts and the three zones
// (sea, thunder, space), told apart by tag; the sea's buoyancy and drag each physics step; and
// the bounce sound of every solid hit. These run in the physics step's reports whether or not
// the stage is playable; only the sea's splash asks.
#include <string_view>

#include "core/play_sound.h"
#include "core/scene_names.h"
#include "core/stage_manager.h"
#include "engine/scene/world.h"
#include "player/check_point.h"
#include "player/check_point_text.h"
#include "player/move_controller.h"
#include "stage_objects/wind.h"
#include "ui/key_counter.h"

namespace {

constexpr float kSeaCutoffHz = 2000;    // the music heard from under water
constexpr float kOpenCutoffHz = 22000;  // the music in the open air
constexpr float kSplashSpeed = 10;      // slower entries and exits make no splash
constexpr float kSplashLifetime = 2;

}  // namespace

// The impact sensor and any other collider on the ball's children report to the ball as well;
// only the body's own collider takes pickups and zones, so each counts once.
bool MoveController::IsOwnBody(const eng::Contact& c) const {
    return c.other && c.ownCollider && c.ownCollider->gameObject() == gameObject();
}

void MoveController::onTriggerEnter(const eng::Contact& c) {
    if (!IsOwnBody(c)) return;
    eng::GameObject& other = *c.other;
    namespace tag = names::tag;
    // The attempt was scored at the goal contact: what the ball flies through afterwards (in
    // the slow motion, on the leap away) stays where it is and counts for nothing.
    const bool pickup = other.compareTag(tag::Coin) || other.compareTag(tag::BigCoin) ||
                        other.compareTag(tag::Key) || other.compareTag(tag::CheckPoint);
    if (pickup && StageManager::Instance()->goalReached) return;
    if (other.compareTag(tag::CheckPoint)) {
        ReachCheckPoint(other);
        other.setActive(false);
    } else if (other.compareTag(tag::Key)) {
        TakeKey(other);
    } else if (other.compareTag(tag::Coin)) {
        StageManager::Instance()->coin += 1;
        other.setActive(false);
        PlaySound(names::sound::Coin, this);
    } else if (other.compareTag(tag::BigCoin)) {
        StageManager::Instance()->coin += 10;
        other.setActive(false);
        PlaySound(names::sound::BigCoin, this);
    } else if (other.compareTag(tag::Wind)) {
        CatchWind(other);
    } else if (other.compareTag(tag::Sea)) {
        EnterSea();
    } else if (other.compareTag(tag::ThunderArea)) {
        inThunder = true;
        PlaySound(names::sound::Thunder, this);
    } else if (other.compareTag(tag::Space)) {
        inSpace = true;
    }
}

void MoveController::onTriggerStay(const eng::Contact& c) {
    if (!IsOwnBody(c) || !c.other->compareTag(names::tag::Sea)) return;
    // A steady upward push plus a drag against the velocity: the ball floats up and slows.
    const eng::Vec2 v = rigidbody->velocity();
    seaForce = eng::Vec3{-v.x, -v.y, 0} * seaForceRate;
    rigidbody->addForce((furyoku + seaForce).xy());
}

void MoveController::onTriggerExit(const eng::Contact& c) {
    if (!IsOwnBody(c)) return;
    const eng::GameObject& other = *c.other;
    if (other.compareTag(names::tag::Sea)) {
        ExitSea();
    } else if (other.compareTag(names::tag::ThunderArea)) {
        inThunder = false;
        PlaySound(names::sound::Thunder, this);
    } else if (other.compareTag(names::tag::Space)) {
        inSpace = false;
    }
}

void MoveController::onCollisionEnter(const eng::Contact& c) {
    if (IsOwnBody(c)) se_bound->Play();
}

void MoveController::ReachCheckPoint(eng::GameObject& checkPointObject) {
    checkPoint = checkPointObject.transform.position();
    auto marker = checkPointObject.getComponent<CheckPoint>();
    const int number = marker->checkPointNum;
    const int total = marker->totalCheckPointNum;
    PlaySound(names::sound::CheckPoint, this);
    checkPointText->setActive(true);
    checkPointText->getComponent<CheckPointText>()->DisplayCheckPointText(number, total);
}

void MoveController::TakeKey(eng::GameObject& key) {
    key.setActive(false);
    StageManager::Instance()->keyCount += 1;
    find(names::object::KeyIcon)->getComponent<KeyCounter>()->SetKeyIcon();
    PlaySound(names::sound::Key, this);
}

void MoveController::CatchWind(eng::GameObject& gust) {
    auto wind = gust.getComponent<Wind>();
    rigidbody->addForce((wind->direction * wind->power).xy());
    eng::world().destroy(gust);
    se_wind->Play();
}

void MoveController::EnterSea() {
    bubbleEffect->setActive(true);
    se_sea->Play();
    bgm_lowpass->setCutoff(kSeaCutoffHz);
    inSea = true;
    SplashIfFast();
}

void MoveController::ExitSea() {
    bubbleEffect->setActive(false);
    se_sea->Stop();
    bgm_lowpass->setCutoff(kOpenCutoffHz);
    inSea = false;
    SplashIfFast();
}

void MoveController::SplashIfFast() {
    if (rigidbody->velocity().length() <= kSplashSpeed) return;
    if (!StageManager::Instance()->isPlayable) return;
    se_intosea->Play();
    eng::ObjectRef splash = eng::world().instantiate(seaEffect, transform().position());
    if (splash) eng::world().destroy(*splash, kSplashLifetime);
}
