#include "app/tools.h"

#include <cstdio>
#include <iostream>
#include <optional>
#include <vector>

#include "app/options.h"
#include "core/carried_save.h"
#include "core/run_share.h"
#include "core/share_kept_run.h"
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

int shareRun(eng::Store& store, const eng::ContentLibrary& content, const std::string& stage) {
    const int n = stage.size() == 1 && stage[0] >= '1' && stage[0] <= '5' ? stage[0] - '0' : 0;
    if (!n) {
        eng::log::error("--share takes a stage, 1 to 5, not '" + stage + "'");
        return 2;
    }
    std::string fileName;
    std::optional<std::string> text = ShareKeptRun(store, content, n, fileName);
    if (!text) return 1;
    if (!fileName.empty()) std::cout << fileName << "\n";
    std::cout << "#" << run_share::kLinkKey << *text << "\n";
    return fileName.empty() ? 1 : 0;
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
        // What the sea's muffle takes off the tune (the sea closes the music's low-pass).
        const double drop = eng::audio::musicLoudness(clip, eng::audio::Mixer::kOpenLowPassHz) -
                            eng::audio::musicLoudness(clip, 2000);
        std::snprintf(line, sizeof line, "  under water (low-pass at 2000 Hz): -%.1f LU\n", drop);
        std::cout << line;
    }
    return 0;
}

}  // namespace chargeball::tools
