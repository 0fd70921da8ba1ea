// Particle effects: splashes, bubbles, charge sparks, break bursts. An emitter on an object
// throws out small circles (or a picture) that fly, fall, slow down, shrink and fade over their
// lifetime. Simulated on scaled time, so a paused game holds its effects still; drawn in the
// world with the camera's view.
//
//   components:
//     - ParticleSystem: {burst: 12, rate: 0, speed: [2, 4], gravity: 1, startColor: "#a0e0ff"}
//
// Content binds the operations Play and Stop. Random numbers come from eng::Random::global(), so
// a fixed seed replays the same effect.
#pragma once

#include <string>
#include <vector>

#include "engine/render/drawable.h"
#include "engine/scene/component.h"
#include "engine/scene/registry.h"

namespace eng {

class ParticleSystem : public Component, public WorldDrawable {
  public:
    // --- Configured in content ---------------------------------------------------------------
    bool playOnAwake = true;     // starts playing whenever the object is shown
    bool loop = false;           // start a new cycle (with a new burst) when one ends
    float duration = 1;          // seconds of emission in one cycle
    int burst = 0;               // particles thrown out at once when a cycle starts
    float rate = 10;             // particles per second while emitting
    Vec2 lifetime{0.5f, 1};      // seconds, random between min and max
    Vec2 speed{1, 3};            // world units per second, random between min and max
    float angle = 90;            // degrees: direction of emission in the object's axes (90 = up)
    float spread = 360;          // degrees around `angle` the directions are spread over
    float gravity = 0;           // times the world's 9.81 downward
    float drag = 0;              // per second: velocity shrinks by e^(-drag × t)
    Vec2 startSize{0.2f, 0.3f};  // world units across, random between min and max
    float endSize = 0;           // fraction of the start size at the end of life
    Rgba startColor = Rgba::white();
    Rgba endColor{1, 1, 1, 0};  // fades out unless told otherwise
    AssetPath sprite;           // empty: filled circles
    int sortingOrder = 0;
    bool worldSpace = true;  // false: particles move with the object after leaving it
    int maxParticles = 200;

    // --- Control -----------------------------------------------------------------------------
    // Starts a cycle now (its burst included); live particles stay.
    void Play();
    // Stops emitting; the live particles finish their lives.
    void Stop();
    // Removes every live particle at once.
    void Clear();
    // Emitting, or particles still alive.
    bool isPlaying() const;
    bool isEmitting() const { return emitting_; }
    int particleCount() const { return static_cast<int>(particles_.size()); }

    // Where each particle is now, in world units, oldest first.
    std::vector<Vec2> particlePositions() const;

    // What one particle looks like on the screen for a camera view.
    struct ScreenParticle {
        Vec2 center;     // screen pixels
        float diameter;  // pixels: size × pixels per unit
        Rgba color;
    };
    std::vector<ScreenParticle> screenParticles(const CameraView& view) const;

    // --- Engine ------------------------------------------------------------------------------
    void onEnable() override;
    void onDisable() override;
    void update() override;
    int drawOrder() const override { return sortingOrder; }
    void draw(render::Renderer& renderer, const CameraView& view) override;

  private:
    struct Particle {
        Vec2 position;  // world, or the object's axes when not worldSpace
        Vec2 velocity;
        float age = 0;
        float lifetime = 1;
        float size = 0.2f;
    };

    void simulate(float dt);
    void emit(float dt);
    void emitOne();
    void burstNow();
    bool loopsForever() const;
    Vec2 toWorld(Vec2 p) const;

    std::vector<Particle> particles_;
    bool emitting_ = false;
    bool playPending_ = false;
    double cycleTime_ = 0;
    double emitCarry_ = 0;  // fraction of a particle owed by the rate
    bool reportedBadDuration_ = false;
    std::string resolvedSprite_;  // the sprite's file path, found once per path
    std::string resolvedFrom_;
};

}  // namespace eng
