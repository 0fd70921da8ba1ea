// The mixer's sound device in a browser: the page's AudioWorklet (web/pre-sound.js,
// web/sound-worklet.js). The web build has no threads, so nothing pulls the mix as SDL's
// thread does natively: the game mixes in its frames, on the main thread, whatever keeps the
// worklet a set time ahead of what is heard, and the worklet only copies the blocks out.
// A busy browser draws fewer frames (on a loaded machine they came 100-200 ms apart while the
// main thread sat idle): when the worklet runs low it asks, and the page calls
// chargeball_sound_fill between frames.
#ifdef __EMSCRIPTEN__
#include <emscripten.h>

#include <algorithm>
#include <string>

#include "engine/audio/internal/mixer_impl.h"
#include "engine/base/log.h"

namespace eng::audio {
namespace {

// How much sound the game keeps handed over ahead of what is heard: the longest the page may
// go without a frame (a long frame, a slow phone's frame, the browser busy between two) before
// the worklet runs short and a gap is heard; it is also how late a sound starts after the game
// asks for it. 100 ms to begin with; each time the worklet ran short, 50 ms more, up to 250 ms
// (a phone that draws in fits); after 30 s without a gap, 50 ms less again.
constexpr int kLeastAhead = kMixerRate / 10;
constexpr int kMostAhead = kMixerRate / 4;
constexpr int kAheadStep = kMixerRate / 20;
constexpr double kEaseAfterMs = 30000;

struct PageOutput {
    int ahead = kLeastAhead;  // frames kept ahead now
    int underrunsSeen = 0;
    double sinceMs = 0;  // when it last ran short, or was eased
};

// The page's side (web/pre-sound.js); its names are quoted, as the script is minified.
EM_JS(int, pageSoundOpen, (int rate, int least, int most), {
    return Module['chargeballSoundOpen'] ? Module['chargeballSoundOpen'](rate, least, most) : 1;
});
EM_JS(int, pageSoundAhead, (int target), { return Module['chargeballSoundAhead'](target); });
EM_JS(int, pageSoundUnderruns, (), { return Module['chargeballSoundStats']()['underruns']; });
EM_JS(void, pageSoundWrite, (const float* frames, int count),
      { Module['chargeballSoundWrite'](HEAPF32, frames >> 2, count); });
EM_JS(void, pageSoundPause, (bool paused), { Module['chargeballSoundPause'](paused); });
EM_JS(void, pageSoundClose, (), { Module['chargeballSoundClose'](); });

Mixer* g_playing = nullptr;  // the mixer the page's output plays
PageOutput g_output;

}  // namespace

bool Mixer::openDevice() {
    if (impl_->device) return true;
    if (int refused = pageSoundOpen(kMixerRate, kLeastAhead, kMostAhead)) {
        log::warn(std::string("sound: no audio device (") +
                  (refused == 2 ? "the browser plays no " + std::to_string(kMixerRate) + " Hz sound"
                                : std::string("this browser has no AudioWorklet")) +
                  "); the game runs silent");
        return false;
    }
    impl_->device = 1;
    g_playing = this;
    g_output = PageOutput{};
    g_output.sinceMs = emscripten_get_now();
    log::info("sound: playing through the page's AudioWorklet, " + std::to_string(kMixerRate) +
              " Hz, " + std::to_string(1000 * kLeastAhead / kMixerRate) + " ms ahead");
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
    PageOutput& o = g_output;
    const double now = emscripten_get_now();
    if (const int underruns = pageSoundUnderruns(); underruns != o.underrunsSeen) {
        o.underrunsSeen = underruns;
        o.ahead = std::min(kMostAhead, o.ahead + kAheadStep);
        o.sinceMs = now;
    } else if (o.ahead > kLeastAhead && now - o.sinceMs > kEaseAfterMs) {
        o.ahead -= kAheadStep;
        o.sinceMs = now;
    }
    const int ahead = pageSoundAhead(o.ahead);  // -1: the worklet is still loading
    if (ahead < 0 || ahead >= o.ahead) return;
    const int frames = o.ahead - ahead;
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
