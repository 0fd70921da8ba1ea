#include "stage_objects/enemy_boss.h"

#include "core/play_sound.h"
#include "core/scene_names.h"
#include "engine/base/log.h"
#include "engine/base/random.h"
#include "engine/scene/world.h"
#include "stage_objects/stage_object_rules.h"

namespace {
constexpr const char* kGoToDefaultPosition = "GoToDefaultPosition";
constexpr int kDeathBursts = 10;
constexpr float kDeathBurstInterval = 0.2f;
constexpr float kEffectLifetime = 3;
constexpr float kShakeDuration = 0.25f;
constexpr float kShakeMagnitude = 0.5f;
// Bursts land on whole-unit offsets from -3 to 2 around the boss.
constexpr int kBurstOffsetMin = -3;
constexpr int kBurstOffsetEnd = 3;
}  // namespace

void Enemy_Boss::start() {
    playerTr = find(names::object::Player);
    bossTr = &transform();
    TakeOwnParts();
    rigidbody->setBodyType(eng::BodyType::Static);
    defaultPos = bossTr->position();
    GoToDefaultPosition();
}

// Every showing resets the boss; the first one comes before start and finds nothing to reset.
void Enemy_Boss::onEnable() {
    GoToDefaultPosition();
}

void Enemy_Boss::GoToDefaultPosition() {
    if (dead) {
        gameObject()->setActive(false);
        return;
    }
    if (!bossTr) return;
    bossTr->setPosition(defaultPos);
    HP = defaultHP;
    bossTr->localScale = defaultScale;
    muteki = false;
    AttackStop();
}

// The arena may call before the boss has ever started (a boss placed switched off).
void Enemy_Boss::TakeOwnParts() {
    if (!spriteRenderer) spriteRenderer = getComponent<eng::SpriteRenderer>();
    if (!rigidbody) rigidbody = getComponent<eng::Rigidbody2D>();
}

void Enemy_Boss::AttackStart() {
    TakeOwnParts();
    bossObjects->setActive(true);
    stoking = true;
    spriteRenderer->sprite = redEnemy;
    rigidbody->setBodyType(eng::BodyType::Dynamic);
}

void Enemy_Boss::AttackStop() {
    TakeOwnParts();
    bossObjects->setActive(false);
    stoking = false;
    spriteRenderer->sprite = yellowEnemy;
    rigidbody->setVelocity({0, 0});
    rigidbody->setBodyType(eng::BodyType::Static);
}

void Enemy_Boss::ScaleDown() {
    transform().localScale *= downscale;
}

void Enemy_Boss::Dead() {
    eng::log::debug("boss: defeated");
    dead = true;
    cameraMove = find(names::object::MainCamera)->getComponent<CameraMove>();
    startSequence(DeathSequence());
}

void Enemy_Boss::update() {
    if (stoking && !dead) {
        moveDirection =
            stage_objects::directionTowards(transform().position(), playerTr->transform.position());
        rigidbody->setVelocity({moveDirection.x * speed, moveDirection.y * speed});
    }
    // While the player is away (dying and coming back), one reset per frame is scheduled; the
    // last lands a second after the player is back, ending any attack begun in that second.
    if (!stage_objects::isShown(playerTr)) invoke(kGoToDefaultPosition, 1);
    if (muteki) {
        time += eng::time().deltaTime();
        if (stage_objects::timeReached(time, mutekiTime) && !dead) muteki = false;
    } else {
        time = 0;
    }
    col->setEnabled(!muteki);
}

// Runs on the boss itself: switching the boss off (a reset landing after Dead) ends it where it
// is, so no drop item appears.
eng::Sequence Enemy_Boss::DeathSequence() {
    muteki = true;  // with dead set this never ends: no more hits, no more chasing
    // It bursts where the last hit found it instead of gliding on with its chase speed.
    rigidbody->setVelocity({0, 0});
    for (int i = 0; i < kDeathBursts; ++i) {
        cameraMove->Shake(kShakeDuration, kShakeMagnitude);
        PlaySound(names::sound::Crush, this);
        int a = eng::Random::global().range(kBurstOffsetMin, kBurstOffsetEnd);
        int b = eng::Random::global().range(kBurstOffsetMin, kBurstOffsetEnd);
        eng::Vec3 at = transform().position() + eng::Vec3(float(a), float(b), 0);
        if (eng::ObjectRef burst = eng::world().instantiate(breakEffect, at))
            eng::world().destroy(*burst, kEffectLifetime);
        co_await eng::wait(kDeathBurstInterval);
    }
    // The drop belongs to the stage beside the boss, so a restart of the stage, which shows the
    // stage's objects again but keeps a defeated boss gone, also brings back a drop already taken.
    eng::world().instantiate(dropItem, defaultPos, {}, gameObject()->parent());
    gameObject()->setActive(false);
}

ENG_REGISTER(Enemy_Boss, t) {
    t.field("defaultHP", &Enemy_Boss::defaultHP)
        .field("HP", &Enemy_Boss::HP)
        .field("defaultScale", &Enemy_Boss::defaultScale)
        .field("yellowEnemy", &Enemy_Boss::yellowEnemy)
        .field("redEnemy", &Enemy_Boss::redEnemy)
        .field("speed", &Enemy_Boss::speed)
        .field("mutekiTime", &Enemy_Boss::mutekiTime)
        .field("muteki", &Enemy_Boss::muteki)
        .field("col", &Enemy_Boss::col)
        .field("downscale", &Enemy_Boss::downscale)
        .field("breakEffect", &Enemy_Boss::breakEffect)
        .field("dead", &Enemy_Boss::dead)
        .field("dropItem", &Enemy_Boss::dropItem)
        .field("bossObjects", &Enemy_Boss::bossObjects);
    t.op("AttackStart", &Enemy_Boss::AttackStart)
        .op("AttackStop", &Enemy_Boss::AttackStop)
        .op("ScaleDown", &Enemy_Boss::ScaleDown)
        .op("Dead", &Enemy_Boss::Dead)
        .op("GoToDefaultPosition", &Enemy_Boss::GoToDefaultPosition);
}
