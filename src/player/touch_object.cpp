/*
 * Turns the sensor's trigger contacts into breaks, boss hits, the stage's end or a slow-hit cue.
 * update() stores the ball's speed each frame; onTriggerEnter() judges the speed once per contact
 * and picks the handler by tag. Blocks and the goal go through Break(), which switches the target
 * off, while the boss is governed by its own HP and muteki flag. cued_ remembers the gates already
 * cued until RearmCues() drops them.
 */
#include "player/touch_object.h"

#include <algorithm>

#include "core/assists.h"
#include "core/play_sound.h"
#include "core/scene_names.h"
#include "core/stage_manager.h"
#include "engine/base/log.h"
#include "engine/platform/vibrate.h"
#include "engine/scene/world.h"
#include "player/breakable_block.h"
#include "player/camera_move.h"
#include "stage_objects/enemy_boss.h"
#include "ui/key_counter.h"

namespace {

constexpr float kShakeSeconds = 0.25f;
constexpr float kBlockShake = 0.8f;    // an unlocked block
constexpr float kHeavyShake = 0.5f;    // a locked block, the boss, the goal
constexpr float kVibrateDelay = 0.1f;  // scaled seconds after the break
constexpr int kVibrateMs = 20;
constexpr float kEffectLifetime = 3;

// The component on the touched object, or on the nearest ancestor that has one (a boss may
// carry its collider on a child).
template <class T>
eng::Ref<T> FindUp(eng::GameObject& obj) {
    // The probes up the chain are quiet; if none finds a T, the result is that of a plain lookup
    // on the touched object.
    for (eng::GameObject* o = &obj; o; o = o->parent())
        if (auto r = o->getComponent<T>().quiet(true)) return r;
    return obj.getComponent<T>();
}

}  // namespace

void TouchObject::start() {
    if (!rigidbody.get()) rigidbody = FindUp<eng::Rigidbody2D>(*gameObject());
    if (!cameraMove.get()) cameraMove = find(names::object::MainCamera)->getComponent<CameraMove>();
}

void TouchObject::update() {
    currentSpeed = rigidbody->velocity().length();
    RearmCues();
}

bool TouchObject::FastEnough() const {
    float now = 0;
    if (auto* body = rigidbody.get()) now = body->velocity().length();
    // With breakingSpeed 1, a ball measured at 0 last frame but now launched at 30 passes, and so
    // does one measured at 12 that the impact has slowed to 0.5.
    return std::max(currentSpeed, now) >= breakingSpeed;
}

void TouchObject::onTriggerEnter(const eng::Contact& c) {
    if (!c.other) return;
    eng::GameObject& other = *c.other;
    // The speed is last frame's, taken before this step's impact slowed the ball (or the
    // ball's own, when higher: see FastEnough).
    const bool fast = FastEnough();
    if (other.compareTag(names::tag::BreakableObject) && fast)
        HitBlock(other);
    else if (other.compareTag(names::tag::BossEnemy) && fast)
        HitBoss(other);
    if (other.compareTag(names::tag::Goal) && fast) HitGoal(other);
    // A fast contact ends here even when a lock held for want of keys, so the cue is only about
    // speed.
    if (fast || !StageManager::Instance()->isPlayable) return;
    const bool lock =
        other.compareTag(names::tag::BreakableObject) && FindUp<BreakableBlock>(other)->needKey;
    if (lock || other.compareTag(names::tag::Goal)) SlowHit(other);
}

void TouchObject::SlowHit(eng::GameObject& gate) {
    for (const auto& c : cued_)
        if (c.get() == &gate) return;
    cued_.push_back(gate.ref());
    PlaySound(names::sound::Bump, this);
    // Between the ball and the gate, above both, where the eye already is.
    const eng::Vec3 ball = transform().position(), at = gate.transform.position();
    // A ball at (2, 1) and a gate at (4, 3) put the cue at (3, 4.2).
    const eng::Vec3 spot{(ball.x + at.x) / 2, std::max(ball.y, at.y) + 1.2f, 0};
    eng::world().instantiate(slowHitCue, spot);
}

void TouchObject::RearmCues() {
    const eng::Vec3 ball = transform().position();
    std::erase_if(cued_, [&](const eng::ObjectRef& gate) {
        const eng::GameObject* g = gate.get();
        // A gate that is gone or switched off is forgotten at once; the others stay until their
        // distance in the plane, depth ignored, exceeds cueRearmDistance.
        if (!g || !g->activeInHierarchy()) return true;
        const eng::Vec3 d = g->transform.position() - ball;
        return eng::Vec2{d.x, d.y}.length() > cueRearmDistance;
    });
}

void TouchObject::HitBlock(eng::GameObject& block) {
    auto b = FindUp<BreakableBlock>(block);
    const eng::TemplateRef effect = b->breakEffect;
    if (b->needKey) {
        auto stage = StageManager::Instance();
        // Three keys against a need of two leave one; a count equal to the need is enough and
        // leaves none.
        if (stage->keyCount < b->needKeyCount) return;  // too few keys: the lock holds
        Break(block, kHeavyShake);
        SpawnEffect(effect, block);
        stage->keyCount -= b->needKeyCount;
        find(names::object::KeyIcon)->getComponent<KeyCounter>()->SetKeyIcon();
        return;
    }
    Break(block, kBlockShake);
    SpawnEffect(effect, block);
}

void TouchObject::HitBoss(eng::GameObject& boss) {
    auto k = FindUp<Enemy_Boss>(boss);
    if (k->muteki) return;
    // A boss with 3 HP goes to 2, then to 1, and the third hit that counts calls Dead(). Each lost
    // point also sets muteki, which nothing in this class clears, so further hits are ignored for
    // as long as it stays set. At 0 HP or below a hit does nothing.
    if (k->HP >= 2) {
        k->muteki = true;
        k->HP -= 1;
        k->ScaleDown();
        Camera().Shake(kShakeSeconds, kHeavyShake);
        PlaySound(names::sound::Crush, this);
        SpawnEffect(k->breakEffect, boss);
    } else if (k->HP == 1) {
        k->Dead();  // the boss's own death sequence shakes and crashes
    }
}

void TouchObject::HitGoal(eng::GameObject& goal) {
    // The goal needs a BreakableBlock on itself or on an ancestor, as its effect is read from
    // there.
    const eng::TemplateRef effect = FindUp<BreakableBlock>(goal)->breakEffect;
    eng::log::debug("player: breaks into the goal");
    Break(goal, kHeavyShake);
    SpawnEffect(effect, goal);
    StageManager::Instance()->StageEnd();
}

void TouchObject::Break(eng::GameObject& target, float shakeMagnitude) {
    Camera().Shake(kShakeSeconds, shakeMagnitude);
    PlaySound(names::sound::Crush, this);
    // Invoked on the sensor, not on the target, which the next line switches off.
    invoke("Vibrate", kVibrateDelay);
    target.setActive(false);
}

void TouchObject::SpawnEffect(const eng::TemplateRef& effect, const eng::GameObject& at) {
    eng::ObjectRef copy = eng::world().instantiate(effect, at.transform.position());
    if (copy) eng::world().destroy(*copy, kEffectLifetime);
}

CameraMove& TouchObject::Camera() {
    if (!cameraMove.get()) cameraMove = find(names::object::MainCamera)->getComponent<CameraMove>();
    return *cameraMove;
}

void TouchObject::Vibrate() {
    if (assists::VibrationOn()) eng::Vibrate(kVibrateMs);
}

ENG_REGISTER(TouchObject, t) {
    t.field("cameraMove", &TouchObject::cameraMove)
        .field("breakingSpeed", &TouchObject::breakingSpeed)
        .field("currentSpeed", &TouchObject::currentSpeed)
        .field("rigidbody", &TouchObject::rigidbody)
        .field("slowHitCue", &TouchObject::slowHitCue)
        .field("cueRearmDistance", &TouchObject::cueRearmDistance);
    // invoke() in Break() asks for the method by this name, so the two strings must match.
    t.op("Vibrate", &TouchObject::Vibrate);
}
