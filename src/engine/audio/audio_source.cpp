#include "engine/audio/audio_source.h"

#include <algorithm>
#include <cmath>

#include "engine/scene/object.h"
#include "engine/scene/viewpoint.h"
#include "engine/scene/world.h"

ENG_ENUM(eng::AudioGroup, {"Effects", "Music"});

namespace eng {

namespace {
AudioBackend* g_backend = nullptr;
}

AudioBackend* AudioBackend::installed() {
    return g_backend;
}
void AudioBackend::install(AudioBackend* backend) {
    g_backend = backend;
}

void AudioSource::onEnable() {
    if (playOnAwake) Play();
}

void AudioSource::onDisable() {
    Stop();
}
void AudioSource::onDestroy() {
    Stop();
}

void AudioSource::Play() {
    if (!gameObject()) return;  // the stand-in of a missing sound
    Stop();
    ++playCount_;
    playing_ = true;
    if (World* w = world()) playedFrame_ = w->time().frameCount;
    if (AudioBackend* b = AudioBackend::installed()) {
        std::string path;
        if (!clip.empty() && world() && world()->content())
            path = clip.path;  // resolved against the content folder by the back end
        voice_ = path.empty() ? 0 : b->play(path, output, volume, pitch, loop);
        distanceGain_ = 1;
        if (voice_ && !panWith.empty()) {
            // Found once a play, so following the object costs no search a frame.
            World* w = world();
            view_ = w ? w->findObjectOfType<Viewpoint>() : Ref<Viewpoint>{};
            followed_ = w ? w->find(panWith) : ObjectRef{};
            lateUpdate();
        }
    }
}

void AudioSource::PlayFrom(const GameObject& place) {
    const Vec2 at = place.transform.position().xy();
    Play();
    Placement p;
    if (voice_ && !panWith.empty() && placeAgainstCamera(at, p)) {
        applyPlacement(p);
        followsObject_ = false;
    }
}

AudioSource::Placement AudioSource::placeFor(Vec2 offset, float halfViewWidth, float panWidth) {
    Placement p;
    if (!(halfViewWidth > 0) || !std::isfinite(offset.x) || !std::isfinite(offset.y)) return p;
    // Across the screen the pan rises quickly from the middle, so a sound a little off centre
    // (the ball where the camera's lead puts it) is already heard off centre; from two thirds of
    // the way to the edge on it is at the side.
    const float x = std::clamp(1.5f * offset.x / halfViewWidth, -1.0f, 1.0f);
    const float in = 1 - std::fabs(x);
    const float shaped = std::copysign(1 - in * in * in, x);
    p.pan = shaped * std::clamp(std::isfinite(panWidth) ? panWidth : 0.0f, 0.0f, 1.0f);
    // Gently quieter further off: half a decibel at the screen's edge, 1.7 dB a screen beyond,
    // never under half.
    const float d = offset.length() / halfViewWidth;
    p.gain = std::max(0.5f, 1.0f / std::sqrt(1 + 0.12f * d * d));
    return p;
}

bool AudioSource::placeAgainstCamera(Vec2 at, Placement& out) const {
    const Viewpoint* view = view_.get();
    if (!view || !view->gameObject()) return false;
    const Vec2 centre = view->gameObject()->transform.position().xy();
    out = placeFor(at - centre, view->halfViewWidth(), panWidth);
    return true;
}

void AudioSource::applyPlacement(const Placement& p) {
    AudioBackend* b = AudioBackend::installed();
    if (!b || !voice_) return;
    b->setPan(voice_, p.pan);
    if (p.gain != distanceGain_) {
        distanceGain_ = p.gain;
        b->setVolume(voice_, volume * distanceGain_);
    }
}

void AudioSource::lateUpdate() {
    if (!voice_ || panWith.empty() || !followsObject_) return;
    const GameObject* at = followed_.get();
    Placement p;
    if (at && placeAgainstCamera(at->transform.position().xy(), p)) applyPlacement(p);
}

void AudioSource::Stop() {
    if (voice_)
        if (AudioBackend* b = AudioBackend::installed()) b->stop(voice_);
    voice_ = 0;
    playing_ = false;
    followsObject_ = true;
}

void AudioSource::StopAtPassEnd() {
    if (voice_)
        if (AudioBackend* b = AudioBackend::installed()) b->setLoop(voice_, false);
    voice_ = 0;
    playing_ = false;
    followsObject_ = true;
}

bool AudioSource::isPlaying() const {
    if (AudioBackend* b = AudioBackend::installed()) return voice_ && b->isPlaying(voice_);
    // No sound back end: a looping clip plays until stopped, a single shot for its frame.
    if (!playing_) return false;
    if (loop) return true;
    World* w = world();
    return w && w->time().frameCount == playedFrame_;
}

void AudioSource::setVolume(float v) {
    volume = v;
    if (voice_)
        if (AudioBackend* b = AudioBackend::installed()) b->setVolume(voice_, v * distanceGain_);
}

void AudioSource::setPitch(float p) {
    pitch = p;
    if (voice_)
        if (AudioBackend* b = AudioBackend::installed()) b->setPitch(voice_, p);
}

void AudioLowPassFilter::apply() {
    AudioBackend* b = AudioBackend::installed();
    if (!b) return;
    if (!(underwaterCutoff > 0)) {
        b->setMusicLowPass(cutoffFrequency);
        return;
    }
    // The sea's filter: closed, the whole mix goes under water; the music's own stays open.
    b->setMusicLowPass(kOpenCutoff);
    b->setWaterLowPass(cutoffFrequency < kOpenCutoff ? underwaterCutoff : kOpenCutoff);
}

ENG_REGISTER(AudioSource, t) {
    t.field("clip", &AudioSource::clip)
        .field("volume", &AudioSource::volume)
        .field("pitch", &AudioSource::pitch)
        .field("loop", &AudioSource::loop)
        .field("playOnAwake", &AudioSource::playOnAwake)
        .field("output", &AudioSource::output)
        .field("panWith", &AudioSource::panWith)
        .field("panWidth", &AudioSource::panWidth);
    t.op("Play", &AudioSource::Play).op("Stop", &AudioSource::Stop);
}

ENG_REGISTER(AudioLowPassFilter, t) {
    t.field("cutoffFrequency", &AudioLowPassFilter::cutoffFrequency)
        .field("underwaterCutoff", &AudioLowPassFilter::underwaterCutoff);
}

}  // namespace eng
