// Mixing: voices are summed per group, the music through its low-pass and its room, each group
// at its own volume; the sum loses its DC offset and is clamped with a soft knee so loud moments
// flatten instead of crackling.
#include "engine/audio/mixer.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/decibels.h"
#include "engine/audio/internal/mixer_impl.h"
#include "engine/base/log.h"

namespace eng::audio {
namespace {

// Stops exactly at the target instead of overshooting it. With value 0.50, target 0.52 and step
// 0.05 it returns 0.52, and at the target it stays put.
float approach(float value, float target, float step) {
    if (value < target) return std::min(value + step, target);
    return std::max(value - step, target);
}

// Linear up to the knee, then bending smoothly toward full scale without ever reaching past it.
float softClip(float x) {
    // An input of 1.0 is 0.2 past the knee of 0.8 and comes out as 0.8 + 0.2 * tanh(1), about
    // 0.952. The slope is 1 on both sides of the knee, so the curve has no corner there.
    constexpr float kKnee = Mixer::kKnee;
    float a = std::fabs(x);
    if (a <= kKnee) return x;
    // NaN fails the comparison above and lands here; it becomes silence instead of reaching the
    // device.
    if (std::isnan(x)) return 0;
    return std::copysign(kKnee + (1 - kKnee) * std::tanh((a - kKnee) / (1 - kKnee)), x);
}

size_t groupIndex(Group g) {
    return g == Group::Music ? 0 : 1;
}

// std::clamp lets NaN through, so values from callers pass here before they are clamped.
float finiteOr(float value, float fallback) {
    return std::isfinite(value) ? value : fallback;
}

float clampVolume(float v) {
    return std::clamp(finiteOr(v, 0), 0.0f, 1.0f);
}
float clampPitch(float p) {
    return std::clamp(finiteOr(p, 1), 0.1f, 4.0f);
}

}  // namespace

MusicLowPass::MusicLowPass() {
    jumpTo(Mixer::kOpenLowPassHz);
}

// Starts from where the cutoff stands now, so a request in the middle of a glide bends it without
// a jump. The filter's memory is kept because music is running through it.
void MusicLowPass::glideTo(float hz) {
    targetHz = hz;
    fromOctave = octave;
    toOctave = std::log2(hz);
    glideLeft = kGlideFrames;
}

// Clears the filter's memory as well, which would click under sounding music; setMusicLowPass
// therefore comes here only while the music group is silent.
void MusicLowPass::jumpTo(float hz) {
    targetHz = hz;
    fromOctave = toOctave = octave = std::log2(hz);
    glideLeft = 0;
    coefficients = LowPassCoefficients::forCutoff(hz);
    left = right = LowPassState{};
}

// Called once per block, so the coefficients hold still within a block. The glide is linear in
// octaves: halfway from 22000 Hz to 1375 Hz, four octaves down, the cutoff is 5500 Hz.
void MusicLowPass::moveOn(int64_t frames) {
    if (glideLeft <= 0) return;
    glideLeft = std::max<int64_t>(0, glideLeft - frames);
    float done = 1.0f - static_cast<float>(glideLeft) / static_cast<float>(kGlideFrames);
    octave = fromOctave + (toOctave - fromOctave) * done;
    coefficients = LowPassCoefficients::forCutoff(std::exp2(octave));
}

// Sees only Playing voices. One that is fading out is no longer found, which is why isPlaying
// turns false at once and later calls on its id do nothing. The caller holds the mutex.
Voice* Mixer::Impl::find(VoiceId id) {
    if (id == 0) return nullptr;
    for (Voice& v : voices)
        if (v.id == id && v.state == VoiceState::Playing) return &v;
    return nullptr;
}

const Voice* Mixer::Impl::find(VoiceId id) const {
    return const_cast<Impl*>(this)->find(id);
}

bool Mixer::Impl::groupSounding(Group group) const {
    return std::any_of(voices.begin(), voices.end(),
                       [&](const Voice& v) { return v.sounding() && v.group == group; });
}

// Returns the slot for a new sound, or null when none can be had. The slot may still hold the clip
// of a fade cut short, so the caller must take that out before overwriting it. The caller holds
// the mutex.
Voice* Mixer::Impl::pickVoice() {
    int playing = 0;
    Voice* oldest = nullptr;
    for (Voice& v : voices) {
        if (v.state != VoiceState::Playing) continue;
        ++playing;
        // Order comes from startCount, so the smallest is the voice started first. Loops are
        // passed over because they would not end by themselves.
        if (!v.loop && (!oldest || v.order < oldest->order)) oldest = &v;
    }
    if (playing >= kVoiceCount) {
        if (!oldest) return nullptr;           // every voice holds a loop
        oldest->state = VoiceState::Stopping;  // it gives way, fading out as a stop does
    }
    for (Voice& v : voices)
        if (v.state == VoiceState::Free) return &v;
    // Every slot still fading: the quietest fade is cut short.
    Voice* quietest = nullptr;
    for (Voice& v : voices)
        if (v.state == VoiceState::Stopping && (!quietest || v.gain < quietest->gain))
            quietest = &v;
    return quietest;
}

int Mixer::Impl::sounding(Group group) const {
    int n = 0;
    for (const Voice& v : voices) n += v.sounding() && v.group == group ? 1 : 0;
    return n;
}

// Moving the clip out leaves the voice's pointer null, so no clip is gathered twice. The caller
// holds the mutex and should let the list die only after unlocking, since dropping the last
// reference frees the clip's memory.
void Mixer::Impl::collectFinished(std::vector<std::shared_ptr<const Clip>>& out) {
    for (Voice& v : voices)
        if (v.state == VoiceState::Free && v.clip) out.push_back(std::move(v.clip));
}

void Mixer::Impl::render(float* out, int frames) {
    std::lock_guard lock(mutex);
    // The buffers in renderBlock hold kBlockFrames stereo frames, so longer requests are cut into
    // blocks. The lock is held across all of them, and changes from the game are heard from the
    // next call on.
    while (frames > 0) {
        int n = std::min(frames, kBlockFrames);
        renderBlock(out, n);
        out += 2 * n;
        frames -= n;
    }
}

// The voice as heard at the mixer's playback rate: its own pitch stays what the game set.
void Mixer::Impl::mixVoiceAtRate(Voice& v, float* bus, int frames) {
    // Pitch 2 at rate 0.25 is mixed at 0.5. The asked pitch is put back afterwards, or the rate
    // would be multiplied in again with every block.
    const float asked = v.pitch;
    v.pitch = asked * playbackRate;
    v.mixInto(bus, frames);
    v.pitch = asked;
}

void Mixer::Impl::renderBlock(float* out, int frames) {
    float music[2 * kBlockFrames] = {};
    float effects[2 * kBlockFrames] = {};
    for (Voice& v : voices) {
        if (v.sounding()) mixVoiceAtRate(v, v.group == Group::Music ? music : effects, frames);
    }
    // The glide moves before the samples are filtered, so this block already uses the new cutoff.
    lowPass.moveOn(frames);
    GroupLevel& musicLevel = groups[groupIndex(Group::Music)];
    GroupLevel& effectsLevel = groups[groupIndex(Group::Effects)];
    for (int i = 0; i < frames; ++i) {
        // Group gains step once per frame toward their targets, so a volume change becomes a short
        // ramp rather than a click.
        musicLevel.gain = approach(musicLevel.gain, musicLevel.target, Voice::kGainStep);
        effectsLevel.gain = approach(effectsLevel.gain, effectsLevel.target, Voice::kGainStep);
        // heard is 1 or 0 for each group, as solo sets it, and is applied without a ramp.
        const float musicGain = musicLevel.gain * heard[0];
        const float effectsGain = effectsLevel.gain * heard[1];
        const float musicL = lowPass.left.process(music[2 * i], lowPass.coefficients) * musicGain;
        const float musicR =
            lowPass.right.process(music[2 * i + 1], lowPass.coefficients) * musicGain;
        float l = musicL + effects[2 * i] * effectsGain;
        float r = musicR + effects[2 * i + 1] * effectsGain;
        // The room is fed the music after its filter and gain, so it follows the music's volume
        // and solo. The DC blockers come last before the clip, because an offset would push one
        // side into the knee early.
        if (finished) {
            float roomL = 0, roomR = 0;
            room.process(musicL, musicR, roomL, roomR);  // muffled under water with the rest
            l = dcBlockers[0].process(l + roomL);
            r = dcBlockers[1].process(r + roomR);
        }
        out[2 * i] = softClip(l);
        out[2 * i + 1] = softClip(r);
    }
}

Mixer::Mixer(Output output) : impl_(std::make_unique<Impl>()) {
    impl_->finished = output == Output::Finished;
}

// The device's callback works on impl_, so the device has to be closed before impl_ is destroyed.
Mixer::~Mixer() {
    closeDevice();
}

VoiceId Mixer::play(std::shared_ptr<const Clip> clip, Group group, float volume, float pitch,
                    bool loop) {
    if (!clip || clip->frames() == 0) {
        log::error("sound: asked to play a missing or empty clip");
        return 0;
    }
    // Read before the call, because the arguments may be evaluated in any order and the clip could
    // already have been moved away.
    const size_t frames = clip->frames();
    return start(std::move(clip), frames, group, volume, pitch, loop);
}

VoiceId Mixer::hold(size_t frames, Group group, float volume, float pitch, bool loop) {
    if (frames == 0) {
        log::error("sound: asked to play a missing or empty clip");
        return 0;
    }
    return start(nullptr, frames, group, volume, pitch, loop);
}

VoiceId Mixer::start(std::shared_ptr<const Clip> clip, size_t frames, Group group, float volume,
                     float pitch, bool loop) {
    std::vector<std::shared_ptr<const Clip>> released;  // freed after the lock is let go
    VoiceId id = 0;
    {
        std::lock_guard lock(impl_->mutex);
        impl_->collectFinished(released);
        Voice* v = impl_->pickVoice();
        if (v) {
            // Free voices were emptied just above, so a clip found here belongs to a fade that is
            // being cut short.
            if (v->clip) released.push_back(std::move(v->clip));
            // 0 means no voice, so the counter steps over it when it wraps around.
            if (++impl_->lastId == 0) ++impl_->lastId;
            id = impl_->lastId;
            *v = Voice{};
            v->clip = std::move(clip);
            v->waitingFrames = frames;
            v->id = id;
            v->order = ++impl_->startCount;
            v->group = group;
            v->state = VoiceState::Playing;
            // Gain starts at the volume itself, so there is no easing between them; the start is
            // softened by entry alone.
            v->volume = v->gain = clampVolume(volume);
            v->entry = 0;  // it fades in
            v->pitch = clampPitch(pitch);
            v->loop = loop;
        }
    }
    if (id == 0) log::debug("sound: every voice holds a loop; a new sound is dropped");
    return id;
}

void Mixer::supply(VoiceId voice, std::shared_ptr<const Clip> clip) {
    if (!clip) return;
    std::lock_guard lock(impl_->mutex);
    Voice* v = impl_->find(voice);
    // The clip must be exactly as long as hold was told, since a voice without a device has been
    // counting through those frames. Any other length is ignored and the voice goes on waiting.
    if (!v || !v->waiting() || clip->frames() != v->waitingFrames) return;
    v->clip = std::move(clip);
    if (impl_->device) v->position = 0;
}

void Mixer::releaseFinished() {
    // Declared before the lock, so it is destroyed after it: clips are freed with the mutex
    // released and the sound thread is not kept waiting.
    std::vector<std::shared_ptr<const Clip>> released;
    std::lock_guard lock(impl_->mutex);
    impl_->collectFinished(released);
}

void Mixer::stop(VoiceId voice) {
    std::lock_guard lock(impl_->mutex);
    if (Voice* v = impl_->find(voice)) v->state = VoiceState::Stopping;
}

bool Mixer::isPlaying(VoiceId voice) const {
    std::lock_guard lock(impl_->mutex);
    return impl_->find(voice) != nullptr;
}

void Mixer::setVolume(VoiceId voice, float volume) {
    std::lock_guard lock(impl_->mutex);
    if (Voice* v = impl_->find(voice)) v->volume = clampVolume(volume);
}

void Mixer::setPitch(VoiceId voice, float pitch) {
    std::lock_guard lock(impl_->mutex);
    if (Voice* v = impl_->find(voice)) v->pitch = clampPitch(pitch);
}

void Mixer::setPan(VoiceId voice, float pan) {
    std::lock_guard lock(impl_->mutex);
    if (Voice* v = impl_->find(voice)) v->setPan(pan);
}

int Mixer::soundingVoices(Group group) const {
    std::lock_guard lock(impl_->mutex);
    return impl_->sounding(group);
}

void Mixer::setLoop(VoiceId voice, bool loop) {
    std::lock_guard lock(impl_->mutex);
    if (Voice* v = impl_->find(voice)) v->loop = loop;
}

void Mixer::setGroupVolumeDb(Group group, float dB) {
    std::lock_guard lock(impl_->mutex);
    GroupLevel& level = impl_->groups[groupIndex(group)];
    // The capped value is what groupVolumeDb reports: asking for 15 stores 12.
    level.dB = std::min(finiteOr(dB, 0), 12.0f);
    level.target = decibelsToGain(level.dB);
    // Nothing plays in the group, so nothing can click: take the new level at once.
    if (!impl_->groupSounding(group)) level.gain = level.target;
}

void Mixer::setPlaybackRate(float rate) {
    std::lock_guard lock(impl_->mutex);
    impl_->playbackRate = std::clamp(finiteOr(rate, 1), kMinPlaybackRate, 1.0f);
}

float Mixer::playbackRate() const {
    std::lock_guard lock(impl_->mutex);
    return impl_->playbackRate;
}

void Mixer::solo(Group group) {
    std::lock_guard lock(impl_->mutex);
    impl_->heard = {0, 0};
    impl_->heard[groupIndex(group)] = 1;
}

float Mixer::groupVolumeDb(Group group) const {
    std::lock_guard lock(impl_->mutex);
    return impl_->groups[groupIndex(group)].dB;
}

void Mixer::setMusicLowPass(float cutoffHz) {
    float hz = std::clamp(finiteOr(cutoffHz, kOpenLowPassHz), 20.0f, kOpenLowPassHz);
    std::lock_guard lock(impl_->mutex);
    // Sounding includes voices that are fading out, so the tail of stopped music glides too.
    if (impl_->groupSounding(Group::Music)) {
        impl_->lowPass.glideTo(hz);
    } else {
        impl_->lowPass.jumpTo(hz);
    }
}

float Mixer::musicLowPass() const {
    std::lock_guard lock(impl_->mutex);
    return impl_->lowPass.targetHz;
}

void Mixer::render(float* out, int frames) {
    if (out && frames > 0) impl_->render(out, frames);
}

void Mixer::advance(double seconds) {
    // Written as a negation so that NaN is turned away along with zero and negative times.
    if (impl_->device || !(seconds > 0)) return;
    std::vector<std::shared_ptr<const Clip>> released;
    std::lock_guard lock(impl_->mutex);
    // The fraction of a frame is carried to the next call. At 48000 Hz a step of 1/144 s is 333.33
    // frames, so about every third call moves 334 instead of 333 and time does not drift.
    impl_->advanceCarry += seconds * kMixerRate;
    double whole = std::floor(impl_->advanceCarry);
    impl_->advanceCarry -= whole;
    // The cap keeps the conversion to an integer in range for huge times.
    const int64_t frames = static_cast<int64_t>(std::min(whole, 1e15));
    for (Voice& v : impl_->voices)
        if (v.sounding()) v.skip(frames);
    // Nobody hears these frames, so the gains can jump to their targets.
    for (GroupLevel& level : impl_->groups) level.gain = level.target;
    impl_->lowPass.moveOn(frames);
    impl_->collectFinished(released);
}

}  // namespace eng::audio
