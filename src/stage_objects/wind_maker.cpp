#include "stage_objects/wind_maker.h"

#include <memory>
#include <string>
#include <vector>

#include "core/scene_names.h"
#include "engine/base/log.h"
#include "engine/base/random.h"
#include "engine/content/catalog.h"
#include "engine/scene/scene_builder.h"
#include "engine/scene/world.h"
#include "stage_objects/stage_object_rules.h"
#include "stage_objects/wind.h"

namespace {
// The firing sound is heard only this close to the player (and not at exactly this distance).
constexpr float kHearingDistance = 15;
}  // namespace

// Builds the gust template once: a broken one is reported here, once, instead of at every shot,
// and the rotation written in its file is kept for the copies (spawning at a place would
// otherwise replace it).
bool WindMaker::ReadGustTemplate() {
    eng::World& world = eng::world();
    eng::ContentLibrary* content = world.content();
    std::shared_ptr<eng::GameObject> probe;
    std::vector<std::string> errors;
    if (content && !wind.empty() && eng::buildTemplate(world, *content, wind.name, probe, errors) &&
        probe) {
        gustRotation_ = probe->transform.localRotation;
        return true;
    }
    for (const auto& e : errors) eng::log::error(e);
    eng::log::error(describe() + " cannot fire: its gust template '" + wind.name +
                    "' is missing or broken");
    return false;
}

void WindMaker::start() {
    time = randamStart ? eng::Random::global().range(0.0f, interval) : offsetTime;
    if (se) {
        shotSE = find(names::sound::Shot)->getComponent<eng::AudioSource>();
        playerTr = find(names::object::Player);
    }
    canFire_ = ReadGustTemplate();
}

void WindMaker::update() {
    if (!canFire_) return;
    time += eng::time().deltaTime();
    if (!stage_objects::timeReached(time, interval)) return;
    time = 0;  // the overshoot is dropped: the next gust is a whole interval away
    Fire();
}

void WindMaker::Fire() {
    eng::Vec3 here = transform().position();
    eng::ObjectRef gust = eng::world().instantiate(wind, here, gustRotation_);
    if (!gust) return;
    gust->setParent(gameObject(), true);
    gust->transform.setPosition(here);
    Wind& w = *gust->getComponent<Wind>();
    w.direction = direction;
    w.speed = speed;
    w.lifetime = lifetime;
    w.power = power;
    if (se && eng::Vec3::distance(playerTr->transform.position(), here) < kHearingDistance)
        shotSE->Play();
}

ENG_REGISTER(WindMaker, t) {
    t.field("wind", &WindMaker::wind)
        .field("shotSE", &WindMaker::shotSE)
        .field("direction", &WindMaker::direction)
        .field("speed", &WindMaker::speed)
        .field("lifetime", &WindMaker::lifetime)
        .field("power", &WindMaker::power)
        .field("interval", &WindMaker::interval)
        .field("time", &WindMaker::time)
        .field("offsetTime", &WindMaker::offsetTime)
        .field("randamStart", &WindMaker::randamStart)
        .field("se", &WindMaker::se);
}
