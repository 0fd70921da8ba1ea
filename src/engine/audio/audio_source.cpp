/*
 * Carries out a source's sound through one back end shared by the whole program. Play ends the
 * source's earlier voice, records the start, then asks the back end for a voice, and the id it
 * gets is what stopping, volume and pitch changes act on later. Id 0 means there is no voice to
 * reach, so those calls then only touch the source's own fields.
 */
#include "engine/audio/audio_source.h"

#include <algorithm>

#include "engine/scene/object.h"
#include "engine/scene/viewpoint.h"
#include "engine/scene/world.h"

ENG_ENUM(eng::AudioGroup, {"Effects", "Music"});

namespace eng {

namespace {
// Not owned: install only stores the pointer, so whoever installs a back end must replace it or
// install null before destroying it.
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
    // Comes first because voice_ holds a single id: overwriting it would put a looping voice
    // beyond the reach of Stop.
    Stop();
    ++playCount_;
    playing_ = true;
    if (World* w = world()) playedFrame_ = w->time().frameCount;
    if (AudioBackend* b = AudioBackend::installed()) {
        std::string path;
        if (!clip.empty() && world() && world()->content())
            path = clip.path;  // resolved against the content folder by the back end
        voice_ = path.empty() ? 0 : b->play(path, output, volume, pitch, loop);
        if (voice_ && !panWith.empty()) b->setPan(voice_, screenPan());
    }
}

// An object 4 units right of a view whose half width is 8 gives 0.5, and a panWidth of 0.35 makes
// that 0.175. Past the screen's edge the first factor stays at 1.
float AudioSource::screenPan() const {
    World* w = world();
    if (!w) return 0;
    ObjectRef at = w->find(panWith);
    Ref<Viewpoint> view = w->findObjectOfType<Viewpoint>();
    if (!at || !view) return 0;
    const float halfWidth = view->halfViewWidth();
    const float offset = at->transform.position().x - view->gameObject()->transform.position().x;
    // Written as a negation so that NaN is turned away along with zero and negative widths.
    if (!(halfWidth > 0)) return 0;
    return std::clamp(offset / halfWidth, -1.0f, 1.0f) * std::clamp(panWidth, 0.0f, 1.0f);
}

void AudioSource::Stop() {
    if (voice_)
        if (AudioBackend* b = AudioBackend::installed()) b->stop(voice_);
    voice_ = 0;
    playing_ = false;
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
    // Kept even with no voice, so the next Play starts at this volume.
    volume = v;
    if (voice_)
        if (AudioBackend* b = AudioBackend::installed()) b->setVolume(voice_, v);
}

void AudioSource::setPitch(float p) {
    pitch = p;
    if (voice_)
        if (AudioBackend* b = AudioBackend::installed()) b->setPitch(voice_, p);
}

void AudioLowPassFilter::apply() {
    if (AudioBackend* b = AudioBackend::installed()) b->setMusicLowPass(cutoffFrequency);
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
    t.field("cutoffFrequency", &AudioLowPassFilter::cutoffFrequency);
}

}  // namespace eng
