#include "app/tools.h"

#include <cstdio>
#include <iostream>
#include <vector>

#include "app/options.h"
#include "core/carried_save.h"
#include "engine/audio/clip.h"
#include "engine/audio/loudness.h"
#include "engine/audio/mix_analysis.h"
#include "engine/audio/mixer.h"
#include "engine/audio/wav_export.h"
#include "engine/base/log.h"
#include "engine/base/store.h"
#include "engine/content/catalog.h"
#include "engine/platform/save_file.h"

namespace chargeball::tools {

bool importSave(eng::Store& store, const std::string& file) {
    eng::platform::PickedSaveFile picked = eng::platform::readSaveFile(file);
    std::string why = picked.error;
    if (why.empty() && !TakeCarriedSave(store, picked.bytes, why)) why = file + ": " + why;
    if (!why.empty()) {
        eng::log::error("save: not taken: " + why + "; the save in " + store.filePath() +
                        " is kept as it was");
        return false;
    }
    eng::log::info("save: " + file + " taken in place of " + store.filePath());
    return true;
}

int printPrefs(const eng::Store& store) {
    for (const auto& [k, v] : store.entries()) std::cout << k << "=" << v << "\n";
    return 0;
}

int measureMix(const std::string& file, double onsetStep) {
    std::vector<float> samples;
    std::string error;
    if (!eng::audio::readRawStereo(file, samples, error)) {
        eng::log::error(error);
        return 1;
    }
    std::cout << file << ": "
              << eng::audio::describeMix(
                     eng::audio::analyseMix(samples.data(), samples.size() / 2, onsetStep),
                     onsetStep);
    return 0;
}

int renderSound(const eng::ContentLibrary& content, const std::string& sound,
                const std::string& wavFile) {
    // A sound of the game, written out to be heard or checked with other tools.
    std::string file = content.resolve(sound);
    auto clip = file.empty() ? nullptr : eng::audio::loadClip(file);
    if (!clip) return usageError("cannot load the sound '" + sound + "'");
    std::string error;
    if (!eng::audio::writeWav(wavFile, *clip, error)) {
        eng::log::error(error);
        return 1;
    }
    const eng::audio::Loudness loud = eng::audio::measureClip(*clip);
    char line[240];
    std::snprintf(line, sizeof line,
                  "%s: %.3f s, peak %.1f dBFS, integrated %.1f LUFS, max momentary %.1f LUFS, "
                  "DC %+.4f\n",
                  sound.c_str(), clip->seconds(), eng::audio::peakDbfs(*clip), loud.integratedLufs,
                  loud.maxMomentaryLufs, loud.dc);
    std::cout << line;
    if (sound.ends_with(".music")) {
        // What the sea takes off the tune: the music's own low-pass at the sea's 2000 Hz, and
        // the water filter the game's sea puts over the whole mix (at 700 Hz, InGame's).
        const double open = eng::audio::musicLoudness(clip, eng::audio::Mixer::kOpenLowPassHz);
        std::snprintf(line, sizeof line,
                      "  under water: -%.1f LU (the music's low-pass at 2000 Hz), -%.1f LU (the "
                      "water filter at 700 Hz)\n",
                      open - eng::audio::musicLoudness(clip, 2000),
                      open - eng::audio::musicLoudnessUnderWater(clip, 700));
        std::cout << line;
    }
    return 0;
}

}  // namespace chargeball::tools
