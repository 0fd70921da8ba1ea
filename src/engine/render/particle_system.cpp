// Emitting, moving and drawing particles. One cycle lasts `duration`: a burst at its start and
// `rate` particles a second through it; a looping effect starts the next cycle at once.
#include "engine/render/particle_system.h"

#include <algorithm>
#include <cmath>

#include "engine/base/log.h"
#include "engine/base/random.h"
#include "engine/content/catalog.h"
#include "engine/render/renderer.h"
#include "engine/scene/world.h"

namespace eng {

// The strings are the names content uses for these members, as in "burst: 12", so a member renamed
// in C++ must keep its string here or existing content no longer matches it.
ENG_REGISTER(ParticleSystem, t) {
    t.field("playOnAwake", &ParticleSystem::playOnAwake);
    t.field("loop", &ParticleSystem::loop);
    t.field("duration", &ParticleSystem::duration);
    t.field("burst", &ParticleSystem::burst);
    t.field("rate", &ParticleSystem::rate);
    t.field("lifetime", &ParticleSystem::lifetime);
    t.field("speed", &ParticleSystem::speed);
    t.field("angle", &ParticleSystem::angle);
    t.field("spread", &ParticleSystem::spread);
    t.field("gravity", &ParticleSystem::gravity);
    t.field("drag", &ParticleSystem::drag);
    t.field("startSize", &ParticleSystem::startSize);
    t.field("endSize", &ParticleSystem::endSize);
    t.field("startColor", &ParticleSystem::startColor);
    t.field("endColor", &ParticleSystem::endColor);
    t.field("sprite", &ParticleSystem::sprite);
    t.field("sortingOrder", &ParticleSystem::sortingOrder);
    t.field("worldSpace", &ParticleSystem::worldSpace);
    t.field("maxParticles", &ParticleSystem::maxParticles);
    t.op("Play", &ParticleSystem::Play);
    t.op("Stop", &ParticleSystem::Stop);
}

namespace {

constexpr float kWorldGravity = 9.81f;
// A cycle end or a whole particle reached by adding up 1/60 s frames still counts as reached.
constexpr double kTimeEpsilon = 1e-5;
constexpr double kCountEpsilon = 1e-4;
// A frame far longer than a cycle starts at most this many new cycles.
constexpr int kMaxCyclesPerFrame = 8;

}  // namespace

// --- Control -----------------------------------------------------------------------------------

void ParticleSystem::Play() {
    if (loop && duration <= 0 && !reportedBadDuration_) {
        reportedBadDuration_ = true;
        log::error(describe() + ": a looping effect needs a duration above 0; it plays once");
    }
    emitting_ = true;
    // Clearing the pending start keeps a Play called before the first update from being followed
    // by a second one, with a second burst.
    playPending_ = false;
    cycleTime_ = 0;
    emitCarry_ = 0;
    // The first cycle's burst comes from here; emit adds the bursts of the cycles after it.
    burstNow();
}

// Also cancels a start still waiting from onEnable, so an effect stopped before its first update
// throws out nothing.
void ParticleSystem::Stop() {
    emitting_ = false;
    playPending_ = false;
}

void ParticleSystem::Clear() {
    particles_.clear();
}

// A waiting start counts as playing, so a caller that asks between onEnable and the first update
// does not take the effect for finished.
bool ParticleSystem::isPlaying() const {
    return emitting_ || playPending_ || !particles_.empty();
}

// With a duration of 0 a cycle would use up no time, so emit could not move forward through the
// frame; such an effect counts as a single cycle instead.
bool ParticleSystem::loopsForever() const {
    return loop && duration > 0;
}

// --- Engine callbacks ------------------------------------------------------------------------

void ParticleSystem::onEnable() {
    // Played at the next update rather than now: fields set from code after adding the
    // component are then in place.
    playPending_ = playOnAwake;
}

void ParticleSystem::onDisable() {
    // A hidden effect shown again starts clean, not with particles frozen mid-flight.
    Clear();
    emitting_ = false;
    playPending_ = false;
}

void ParticleSystem::update() {
    World* w = world();
    // A step of 0 moves and emits nothing, but simulate still carries out a waiting Play, so its
    // burst appears even then.
    simulate(w ? w->time().deltaTime() : 0.0f);
}

// --- Simulation --------------------------------------------------------------------------------

void ParticleSystem::simulate(float dt) {
    if (dt > 0) {
        Vec2 fall{0, -kWorldGravity * gravity};
        // Local particles are turned by the object's rotation in toWorld, so gravity is turned the
        // opposite way first. For an object turned 90 degrees counter-clockwise, world down (0,
        // -1) becomes (-1, 0) here and comes out as down again.
        if (!worldSpace) fall = transform().rotation().inverse().rotate(Vec3(fall)).xy();
        // The exponential makes the slowing independent of the frame rate: two steps of dt / 2
        // multiply to the same factor as one step of dt.
        const float keep = drag > 0 ? std::exp(-drag * dt) : 1.0f;
        for (auto& p : particles_) {
            p.age += dt;
            p.velocity += fall * dt;
            p.velocity *= keep;
            p.position += p.velocity * dt;
        }
        // erase_if keeps the order of the survivors, which particlePositions relies on to list the
        // oldest first.
        std::erase_if(particles_, [](const Particle& p) { return p.age >= p.lifetime; });
    }
    // Starting and emitting come after the movement, so new particles are first drawn at age 0,
    // where they were thrown out.
    if (playPending_) Play();
    if (emitting_ && dt > 0) emit(dt);
}

// Splits the frame at cycle ends. With a looping duration of 1, rate 10, cycleTime_ at 0.9 and dt
// 0.3, the first piece of 0.1 emits one particle and ends the cycle, a burst follows, and the
// remaining 0.2 emits two more.
void ParticleSystem::emit(float dt) {
    double remaining = dt;
    int cycles = 0;
    while (emitting_ && remaining > 0) {
        const double piece = std::min(remaining, std::max(0.0, duration - cycleTime_));
        if (rate > 0) {
            // At rate 10, pieces of 0.0625 s add 0.625 each: the first emits nothing, the second
            // reaches 1.25, emits one and leaves 0.25.
            emitCarry_ += rate * piece;
            const int count = static_cast<int>(std::floor(emitCarry_ + kCountEpsilon));
            // The epsilon can count 0.99995 as 1, which would leave a slightly negative remainder
            // without the clamp.
            emitCarry_ = std::max(0.0, emitCarry_ - count);
            for (int i = 0; i < count; ++i) emitOne();
        }
        cycleTime_ += piece;
        remaining -= piece;
        if (cycleTime_ + kTimeEpsilon < duration) continue;
        if (loopsForever() && ++cycles <= kMaxCyclesPerFrame) {
            cycleTime_ = std::max(0.0, cycleTime_ - duration);
            burstNow();
        } else if (loopsForever()) {
            cycleTime_ = 0;  // far behind: drop the rest of this frame's emission
            break;
        } else {
            emitting_ = false;
        }
    }
}

// The burst is cut to the free room: with maxParticles 200 and 195 alive, a burst of 12 gives 5.
// The clamp covers a limit lowered below the live count.
void ParticleSystem::burstNow() {
    const int room = std::max(0, maxParticles - particleCount());
    for (int i = 0, n = std::min(burst, room); i < n; ++i) emitOne();
}

void ParticleSystem::emitOne() {
    // Returning before any random draw means a full effect takes no numbers from the shared
    // generator.
    if (particleCount() >= maxParticles) return;
    Random& rng = Random::global();
    Particle p;
    // Always drawn in this order, so that a seed gives the same effect.
    p.lifetime = std::max(0.0f, rng.range(lifetime.x, lifetime.y));
    const float s = rng.range(speed.x, speed.y);
    // The spread is centred on the angle: angle 90 with spread 60 gives directions from 60 to 120
    // degrees.
    const float deg = angle + rng.range(-spread * 0.5f, spread * 0.5f);
    p.size = std::max(0.0f, rng.range(startSize.x, startSize.y));
    const Vec2 local{std::cos(deg * kDeg2Rad) * s, std::sin(deg * kDeg2Rad) * s};
    // A world-space particle takes the emitter's position and rotation once, at birth. A local one
    // starts at the object's origin and follows its transform through toWorld.
    if (worldSpace) {
        p.position = transform().position().xy();
        p.velocity = transform().rotation().rotate(Vec3(local)).xy();
    } else {
        p.velocity = local;
    }
    particles_.push_back(p);
}

// --- Where they are and how they look ------------------------------------------------------

Vec2 ParticleSystem::toWorld(Vec2 p) const {
    if (worldSpace) return p;
    const Transform& t = transform();
    return (t.position() + t.rotation().rotate(Vec3(p))).xy();
}

std::vector<Vec2> ParticleSystem::particlePositions() const {
    std::vector<Vec2> out;
    out.reserve(particles_.size());
    for (const auto& p : particles_) out.push_back(toWorld(p.position));
    return out;
}

std::vector<ParticleSystem::ScreenParticle> ParticleSystem::screenParticles(
    const CameraView& view) const {
    std::vector<ScreenParticle> out;
    out.reserve(particles_.size());
    const float ppu = view.pixelsPerUnit();
    for (const auto& p : particles_) {
        // A lifetime of 0 counts as fully aged, which avoids dividing by zero.
        const float life = p.lifetime > 0 ? clamp01(p.age / p.lifetime) : 1.0f;
        // endSize is a fraction: a particle of size 0.2 with endSize 0 is 0.1 across at half its
        // life, or 7.2 pixels at 72 pixels per unit.
        const float size = p.size * lerp(1.0f, endSize, life);
        out.push_back({view.worldToScreen(toWorld(p.position)), std::max(0.0f, size * ppu),
                       lerp(startColor, endColor, life)});
    }
    return out;
}

void ParticleSystem::draw(render::Renderer& renderer, const CameraView& view) {
    if (particles_.empty()) return;
    const auto shown = screenParticles(view);
    if (sprite.empty()) {
        for (const auto& s : shown)
            if (s.diameter > 0 && s.color.a > 0)
                renderer.drawCircle(s.center.x, s.center.y, s.diameter * 0.5f, s.color);
        return;
    }
    // The path is resolved again when sprite changes, not on each draw.
    if (resolvedFrom_ != sprite.path) {
        resolvedFrom_ = sprite.path;
        World* w = world();
        resolvedSprite_ = w && w->content() ? w->content()->resolve(sprite.path) : sprite.path;
    }
    float largest = 0;
    for (const auto& s : shown) largest = std::max(largest, s.diameter);
    const int px = static_cast<int>(std::ceil(largest));
    if (px <= 0) return;
    // One texture for the whole effect, rasterised for its largest particle.
    const render::TextureId tex = renderer.texture(resolvedSprite_, px, 0);
    const Vec2 own = renderer.pictureSize(resolvedSprite_);
    // The diameter is the picture's width: a 64 by 32 picture gives 0.5, so a diameter of 10 is
    // drawn 10 by 5. A picture without a width is drawn square.
    const float heightPerWidth = own.x > 0 ? own.y / own.x : 1.0f;
    for (const auto& s : shown) {
        if (s.diameter <= 0 || s.color.a <= 0) continue;
        render::DrawQuad quad;
        quad.cx = s.center.x;
        quad.cy = s.center.y;
        quad.w = s.diameter;
        quad.h = s.diameter * heightPerWidth;
        quad.tint = s.color;
        renderer.drawTexture(tex, quad);
    }
}

}  // namespace eng
