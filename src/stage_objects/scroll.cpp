/*
 * Moves its object by a step fixed at start and, at the end of the run, swaps it for a copy. start
 * must run before update, which uses the transform pointer and the step stored there.
 */
#include "stage_objects/scroll.h"

#include "engine/scene/registry.h"
#include "engine/scene/world.h"
#include "stage_objects/stage_object_rules.h"

void Scroll::start() {
    tr = &transform();
    move = verticalScroll ? eng::Vec3(0, scrollSpeed, 0) : eng::Vec3(scrollSpeed, 0, 0);
}

void Scroll::update() {
    stage_objects::moveInOwnAxes(*tr, move);
    eng::Vec3 at = tr->position();
    // Only reaching or passing the end in the positive direction counts.
    bool pastEnd = verticalScroll ? at.y >= endPos.y : at.x >= endPos.x;
    // The step follows the object's own rotation but this test uses world axes: turned 180 degrees
    // about z, a positive scrollSpeed moves towards negative x.
    if (!pastEnd) return;
    eng::GameObject& self = *gameObject();
    eng::ObjectRef copy = eng::world().instantiate(self, startPos, tr->rotation(), self.parent());
    if (copy) copy->transform.setPosition(startPos);
    // Destroyed last, because the copy is made from this object.
    eng::world().destroy(self);
}

ENG_REGISTER(Scroll, t) {
    t.field("scrollSpeed", &Scroll::scrollSpeed)
        .field("verticalScroll", &Scroll::verticalScroll)
        .field("startPos", &Scroll::startPos)
        .field("endPos", &Scroll::endPos);
}
