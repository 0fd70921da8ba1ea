/*
 * Turns the block's z angle into a unit vector and gives the Player-tagged object that direction
 * times speed.
 */
#include "player/speed_block.h"

#include <cmath>

#include "core/play_sound.h"
#include "core/scene_names.h"
#include "engine/physics/body_components.h"
#include "engine/scene/registry.h"

void SpeedBlock::onTriggerEnter(const eng::Contact& c) {
    if (!c.other || !c.other->compareTag(names::tag::Player)) return;
    // The block's picture points along its own +y axis.
    const float a = (transform().localEulerAngles().z + 90) * 0.017453292f;
    // A block turned by 90 degrees gives an angle of 180, so (-1, 0) times 40 sends the ball left.
    c.other->getComponent<eng::Rigidbody2D>()->setVelocity(eng::Vec2{std::cos(a), std::sin(a)} *
                                                           speed);
    PlaySound(names::sound::SpeedBlock, this);
}

ENG_REGISTER(SpeedBlock, t) {
    t.field("speed", &SpeedBlock::speed);
}
