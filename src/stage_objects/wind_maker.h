// A wind maker fires a gust every `interval` seconds of scaled time. Each gust hangs under the
// maker (so it moves with it and goes with it), starts at the maker's place in the rotation its
// template has, and takes the maker's direction, speed, lifetime and power. With `se` on, the
// firing sound plays when the player is nearer than 15 units. Makers start their timers at
// random points, unless `randamStart` is off, so rows of makers fire out of step.
#pragma once

#include "engine/audio/audio_source.h"
#include "engine/scene/component.h"
#include "engine/scene/registry.h"

class WindMaker : public eng::Component {
  public:
    eng::TemplateRef wind;              // the gust to copy; carries Wind
    eng::Ref<eng::AudioSource> shotSE;  // firing sound, taken on start from "SE_SHOT" with se on
    eng::Vec3 direction{0, 0, 0};       // given to each gust
    float speed = 1;                    // given to each gust
    float lifetime = 1;                 // given to each gust
    float power = 1;                    // given to each gust
    float interval = 1;                 // seconds of scaled time between two gusts
    float time = 0;                     // firing timer; set on start
    float offsetTime = 0;               // the timer's start value when randamStart is off
    bool randamStart = true;            // start the timer at a random point of the interval
    bool se = false;                    // play the firing sound near the player
    eng::ObjectRef playerTr;            // the object "Player", taken on start with se on

    void start() override;
    void update() override;

  private:
    bool ReadGustTemplate();
    void Fire();
    bool canFire_ = false;    // the gust template builds
    eng::Quat gustRotation_;  // the rotation the gust template is written with
};
