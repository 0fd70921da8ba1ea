/*
 * Steps the object along its axis each frame, with goOn giving the sign, and reverses goOn once
 * the world distance from defaultPos reaches moveRange. Without a stage manager, or while the
 * stage is not playable, the object stands still.
 */
#include "stage_objects/repetition.h"

#include <cmath>

#include "core/stage_manager.h"
#include "stage_objects/stage_object_rules.h"

void Repetition::start() {
    tr = &transform();
    defaultPos = tr->position();
    move = moveType == MoveType::horizontal ? eng::Vec3(offSet, 0, 0) : eng::Vec3(0, offSet, 0);
    stage_objects::moveInOwnAxes(*tr, move);
    if (flip) sr = getComponent<eng::SpriteRenderer>();
}

void Repetition::update() {
    auto stage = StageManager::Instance();
    if (!stage || !stage->isPlayable) return;
    float step = goOn ? speed : -speed;
    // The step is along the object's own axis; the turn is judged in the world, from home.
    if (moveType == MoveType::vertical) {
        move = {0, step, 0};
        stage_objects::moveInOwnAxes(*tr, move);
        // Unrotated and unscaled, with speed 1, moveRange 3 and no offset, it climbs to 3, turns,
        // then descends to -3.
        if (std::fabs(tr->position().y - defaultPos.y) >= moveRange) goOn = !goOn;
    } else {
        move = {step, 0, 0};
        stage_objects::moveInOwnAxes(*tr, move);
        if (std::fabs(tr->position().x - defaultPos.x) >= moveRange) goOn = !goOn;
        // Set after the turn check, so the sprite already faces the next step.
        if (flip) sr->flipX = goOn;
    }
}

ENG_REGISTER(Repetition, t) {
    t.field("moveType", &Repetition::moveType)
        .field("speed", &Repetition::speed)
        .field("moveRange", &Repetition::moveRange)
        .field("offSet", &Repetition::offSet)
        .field("flip", &Repetition::flip)
        .field("goOn", &Repetition::goOn);
}
