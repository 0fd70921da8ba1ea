// The mixer's sound device in a browser: the page's AudioWorklet (web/pre-sound.js,
// web/sound-worklet.js). The web build has no threads, so nothing pulls the mix as SDL's
// thread does natively: the game mixes in its frames, on the main thread, whatever keeps the
// worklet kAheadSeconds ahead of what is heard, and the worklet only copies the blocks out.
// A busy browser draws fewer frames (on a loaded machine they came 100-200 ms apart while the
// main thread sat idle): when the worklet runs low it asks, and the page calls
// chargeball_sound_fill between frames.
#ifdef __EMSCRIPTEN__
#include <emscripten.h>

#include <string>

#include "engine/audio/internal/mixer_impl.h"
#include "engine/base/log.h"

namespace eng::audio {
namespace {

// How much sound the game keeps handed over ahead of what is heard: the longest the page may
// go without a frame (a long frame, a slow phone's frame, the browser busy between two) before
// the worklet runs short and a gap is heard; it is also how late a sound starts after the game
// asks for it.
constexpr double kAheadSeconds = 0.1;
constexpr int kAheadFrames = static_cast<int>(kAheadSeconds * kMixerRate);

// The page's side (web/pre-sound.js); its names are quoted, as the script is minified.
EM_JS(int, pageSoundOpen, (int rate, int ahead),
      { return Module['chargeballSoundOpen'] ? Module['chargeballSoundOpen'](rate, ahead) : 1; });
EM_JS(int, pageSoundAhead, (), { return Module['chargeballSoundAhead'](); });
EM_JS(void, pageSoundWrite, (const float* frames, int count),
      { Module['chargeballSoundWrite'](HEAPF32, frames >> 2, count); });
EM_JS(void, pageSoundPause, (bool paused), { Module['chargeballSoundPause'](paused); });
EM_JS(void, pageSoundClose, (), { Module['chargeballSoundClose'](); });

Mixer* g_playing = nullptr;  // the mixer the page's output plays

}  // namespace

bool Mixer::openDevice() {
    if (impl_->device) return true;
    if (int refused = pageSoundOpen(kMixerRate, kAheadFrames)) {
        log::warn(std::string("sound: no audio device (") +
                  (refused == 2 ? "the browser plays no " + std::to_string(kMixerRate) + " Hz sound"
                                : std::string("this browser has no AudioWorklet")) +
                  "); the game runs silent");
        return false;
    }
    impl_->device = 1;
    g_playing = this;
    log::info("sound: playing through the page's AudioWorklet, " + std::to_string(kMixerRate) +
              " Hz, " + std::to_string(static_cast<int>(kAheadSeconds * 1000)) + " ms ahead");
    return true;
}

void Mixer::closeDevice() {
    if (!impl_->device) return;
    pageSoundClose();
    impl_->device = 0;
    if (g_playing == this) g_playing = nullptr;
}

void Mixer::pauseDevice(bool paused) {
    if (impl_->device) pageSoundPause(paused);
}

bool Mixer::hasDevice() const {
    return impl_->device != 0;
}

void Mixer::fillDevice() {
    if (!impl_->device) return;
    const int ahead = pageSoundAhead();  // -1: the worklet is still loading
    if (ahead < 0 || ahead >= kAheadFrames) return;
    const int frames = kAheadFrames - ahead;
    impl_->handedOver.resize(2 * static_cast<size_t>(frames));
    impl_->render(impl_->handedOver.data(), frames);
    pageSoundWrite(impl_->handedOver.data(), frames);
}

}  // namespace eng::audio

// Called by the page when the worklet asks for more between frames.
extern "C" EMSCRIPTEN_KEEPALIVE void chargeball_sound_fill() {
    if (eng::audio::g_playing) eng::audio::g_playing->fillDevice();
}

#endif
