// Costs of the sound code: mixing a full voice pool for one device buffer (the budget is the
// buffer's own length, 10.7 ms for 512 frames, shared with everything else the machine does),
// and synthesising effects and tunes when content loads.
#include <benchmark/benchmark.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/audio/mixer.h"
#include "engine/audio/music.h"
#include "engine/audio/synth.h"

namespace eng::audio {
namespace {

void BM_AudioMixerRender(benchmark::State& state) {
    const int voices = static_cast<int>(state.range(0));
    std::vector<float> tone(kMixerRate);
    for (size_t i = 0; i < tone.size(); ++i) tone[i] = 0.1f * std::sin(0.05f * float(i));
    auto clip = std::make_shared<const Clip>(1, std::move(tone));
    Mixer mixer;
    for (int i = 0; i < voices; ++i)
        mixer.play(clip, i % 4 ? Group::Effects : Group::Music, 0.5f, 0.7f + 0.05f * i, true);
    mixer.setMusicLowPass(2000);
    std::vector<float> out(2 * 512);
    for (auto _ : state) {
        mixer.render(out.data(), 512);
        benchmark::DoNotOptimize(out.data());
    }
    state.SetItemsProcessed(state.iterations() * 512);
}
BENCHMARK(BM_AudioMixerRender)->Arg(1)->Arg(8)->Arg(Mixer::kVoiceCount);

void BM_AudioMixerAdvance(benchmark::State& state) {
    auto clip = std::make_shared<const Clip>(1, std::vector<float>(kMixerRate, 0.1f));
    Mixer mixer;
    for (int i = 0; i < Mixer::kVoiceCount; ++i) mixer.play(clip, Group::Effects, 1, 1, true);
    for (auto _ : state) mixer.advance(1.0 / 60.0);  // one headless frame
}
BENCHMARK(BM_AudioMixerAdvance);

void BM_AudioSynthEffect(benchmark::State& state) {
    const std::string text =
        "wave square\nduty 0.25\nvolume 0.3\nfreq 300 -> 1200 exp\nlength 0.3\nvibrato 8 0.02\n"
        "layer\nwave noise\nlowpass 6000 -> 800\nlength 0.2\n";
    for (auto _ : state) {
        std::string error;
        benchmark::DoNotOptimize(parseSynth(text, "bench.sfx", error));
    }
}
BENCHMARK(BM_AudioSynthEffect)->Unit(benchmark::kMicrosecond);

void BM_AudioMusicBar(benchmark::State& state) {
    // One bar of a four-part tune at 120 beats per minute: two seconds of music.
    const std::string text =
        "instrument lead\nwave square\nvolume 0.1\nvibrato 5 0.004\n"
        "instrument bass\nwave triangle\nvolume 0.2\n"
        "instrument kick\nwave sine\nslide -24 0.06\ndecay 0.1\nsustain 0\n"
        "instrument hat\nwave noise\ndecay 0.03\nsustain 0\nvolume 0.05\n"
        "pattern a\n"
        "lead C5 - E5 - | G5 - E5 - | C6 - - - | G5 - - -\n"
        "bass C3 - C4 . | C3 - C4 . | G2 - G3 . | G2 - G3 .\n"
        "kick C4 . . . | . . . . | C4 . . . | . . . .\n"
        "hat  . . C10 . | . . C10 . | . . C10 . | . . C10 .\n";
    for (auto _ : state) {
        std::string error;
        benchmark::DoNotOptimize(parseMusic(text, "bench.music", error));
    }
}
BENCHMARK(BM_AudioMusicBar)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace eng::audio
