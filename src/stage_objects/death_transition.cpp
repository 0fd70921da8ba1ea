#include "stage_objects/death_transition.h"

#include "engine/scene/registry.h"

void DeathTransition::start() {
    tr = &transform();
    move = {0, -animationSpeed, 0};
}

void DeathTransition::TransitionStart() {
    getComponent<eng::RectTransform>()->setAnchoredPosition({startPos.x, startPos.y});
    transitionStart = true;
}

void DeathTransition::TransitionEnd() {
    transitionEnd = true;
}

// An interface element moved in its own axes moves in its parent's (canvas) units.
void DeathTransition::Step() {
    tr->localPosition += tr->localRotation.rotate(move);
}

void DeathTransition::update() {
    // Both phases may run in one frame; the panel then takes two steps.
    if (transitionStart) {
        Step();
        if (tr->position().y < 0) transitionStart = false;
    }
    if (transitionEnd) {
        Step();
        if (tr->position().y < endPos.y) transitionEnd = false;
    }
}

ENG_REGISTER(DeathTransition, t) {
    t.field("animationSpeed", &DeathTransition::animationSpeed)
        .field("startPos", &DeathTransition::startPos)
        .field("endPos", &DeathTransition::endPos);
    t.op("TransitionStart", &DeathTransition::TransitionStart)
        .op("TransitionEnd", &DeathTransition::TransitionEnd);
}
