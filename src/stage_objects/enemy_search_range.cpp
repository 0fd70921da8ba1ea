#include "stage_objects/enemy_search_range.h"

#include "core/scene_names.h"
#include "core/stage_manager.h"
#include "engine/base/log.h"
#include "engine/scene/world.h"
#include "stage_objects/enemy.h"
#include "stage_objects/stage_object_rules.h"

void Enemy_SearchRange::start() {
    playerTr = find(names::object::Player);
    // A layout tried out on its own has no stage flow: its chasers only wait out the grace.
    stage_ = eng::world().findObjectOfType<StageManager>();
    eng::GameObject* body = gameObject()->parent();
    if (!body) {
        eng::log::error(describe() +
                        " has no parent: the search range must be a child of the "
                        "enemy body, so it stays still");
        return;
    }
    parentTr = &body->transform;
    defaultPos = parentTr->position();
    parentSpriteRenderer = body->getComponent<eng::SpriteRenderer>();
    parentSpriteRenderer->sprite = yellowEnemy;
    rigidbody = body->getComponent<eng::Rigidbody2D>();
    if (auto enemy = body->getComponent<Enemy>().quiet(true)) respawnGrace = enemy->respawnGrace;
    rigidbody->setBodyType(eng::BodyType::Static);
}

// Every showing sends the body home; the first one comes before start and finds no body yet.
void Enemy_SearchRange::onEnable() {
    GoToDefaultPosition();
}

void Enemy_SearchRange::GoToDefaultPosition() {
    if (parentTr) parentTr->setPosition(defaultPos);
}

void Enemy_SearchRange::onTriggerEnter(const eng::Contact& contact) {
    if (!parentTr || !contact.other->compareTag(names::tag::Player)) return;
    stoking = true;
    parentSpriteRenderer->sprite = redEnemy1;
    rigidbody->setBodyType(eng::BodyType::Dynamic);
    flash = false;
    timer = 0;
    waiting_ = false;
}

void Enemy_SearchRange::onTriggerExit(const eng::Contact& contact) {
    if (!parentTr || !contact.other->compareTag(names::tag::Player)) return;
    stoking = false;
    waiting_ = false;
    parentSpriteRenderer->sprite = yellowEnemy;
    rigidbody->setVelocity({0, 0});
    // It freezes where it is; only the resets after a death bring it home.
    rigidbody->setBodyType(eng::BodyType::Static);
}

bool Enemy_SearchRange::MayChase() {
    const StageManager* stage = stage_.get();
    if (!stage_objects::isShown(playerTr)) {
        graceLeft = respawnGrace;
        return false;
    }
    if (stage && !stage->isPlayable) return false;
    if (graceLeft > 0) {
        graceLeft -= eng::time().deltaTime();
        return false;
    }
    return true;
}

void Enemy_SearchRange::update() {
    if (!parentTr) return;
    const bool mayChase = MayChase();
    if (stoking && !mayChase) {
        // Held back: still and resting-coloured until the ball may act and the grace is over.
        rigidbody->setVelocity({0, 0});
        if (!waiting_) parentSpriteRenderer->sprite = yellowEnemy;
        waiting_ = true;
    } else if (stoking && waiting_) {
        waiting_ = false;
        parentSpriteRenderer->sprite = redEnemy1;
        flash = false;
        timer = 0;
    }
    if (stoking && mayChase) {
        moveDirection =
            stage_objects::directionTowards(parentTr->position(), playerTr->transform.position());
        rigidbody->setVelocity({moveDirection.x * speed, moveDirection.y * speed});
        timer += eng::time().deltaTime();
        if (stage_objects::timeReached(timer, flashTime)) {
            timer = 0;
            flash = !flash;
            parentSpriteRenderer->sprite = flash ? redEnemy1 : redEnemy2;
        }
    }
    // While the player is away, one reset per frame; the last lands a second after its return.
    if (!stage_objects::isShown(playerTr)) invoke("GoToDefaultPosition", 1);
}

ENG_REGISTER(Enemy_SearchRange, t) {
    t.field("speed", &Enemy_SearchRange::speed)
        .field("yellowEnemy", &Enemy_SearchRange::yellowEnemy)
        .field("redEnemy1", &Enemy_SearchRange::redEnemy1)
        .field("redEnemy2", &Enemy_SearchRange::redEnemy2)
        .field("flashTime", &Enemy_SearchRange::flashTime);
    // The name must match the string update passes to invoke.
    t.op("GoToDefaultPosition", &Enemy_SearchRange::GoToDefaultPosition);
}
