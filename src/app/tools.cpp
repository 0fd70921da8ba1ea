/*
 * Carries out the command-line jobs that work on the save, the sounds or the stage layouts, mostly
 * without playing. Each works on the store or content library it is handed and shares no state
 * with the others. Results go to standard output and most failures to the log; the int returned
 * serves as an exit status, with 0 for success, 1 for a job that failed and 2 for a bad request.
 * The two Tiled jobs build their text in memory and write it through writeOut.
 */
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
#include "engine/content/json_text.h"
#include "engine/platform/save_file.h"
#include "engine/scene/tiled_map.h"

namespace chargeball::tools {

// Both ways to fail end up in why: a file that cannot be read, and bytes that TakeCarriedSave
// refuses. The store is offered the bytes only after a clean read. Putting the file name in front
// makes why non-empty even if the refusal gave no reason, so a refusal cannot pass for success
// below.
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
    // No sorting is done here; the lines come in the order entries() gives them.
    for (const auto& [k, v] : store.entries()) std::cout << k << "=" << v << "\n";
    return 0;
}

int shareRun(eng::Store& store, const eng::ContentLibrary& content, const std::string& stage) {
    // Accepts exactly one character from '1' to '5', so '3' gives 3 while '12' gives 0, which
    // stands for no valid stage.
    const int n = stage.size() == 1 && stage[0] >= '1' && stage[0] <= '5' ? stage[0] - '0' : 0;
    if (!n) {
        eng::log::error("--share takes a stage, 1 to 5, not '" + stage + "'");
        return 2;
    }
    std::string fileName;
    std::optional<std::string> text = ShareKeptRun(store, content, n, fileName);
    if (!text) return 1;
    // The link's text is printed even when no file name came back, but the status is then 1, so a
    // script can tell that the file is lacking.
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
    // The samples are interleaved left and right, so the count is halved to get frames: 9600
    // floats are 4800 frames.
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
    // A name that does not resolve and a file that does not load both leave clip null, and so
    // share one usage error with status 2.
    auto clip = file.empty() ? nullptr : eng::audio::loadClip(file);
    if (!clip) return usageError("cannot load the sound '" + sound + "'");
    std::string error;
    // Written before anything is measured, so a failed write prints no figures.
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

// Writes `text` to `out`, and says so with its size; 1 with the reason when it cannot.
static int writeOut(const std::string& out, const std::string& text) {
    // Binary mode keeps the bytes as they are on every platform, so the size printed matches the
    // file.
    std::FILE* f = std::fopen(out.c_str(), "wb");
    bool ok = f && std::fwrite(text.data(), 1, text.size(), f) == text.size();
    // fclose comes first in the expression so that the file is closed even after a short write.
    // Its result counts too, because buffered data may fail to reach the disk only at this point.
    if (f) ok = std::fclose(f) == 0 && ok;
    if (!ok) {
        eng::log::error("cannot write " + out);
        return 1;
    }
    std::cout << out << ": " << text.size() << " bytes\n";
    return 0;
}

// Goes from layout to map text, then back through the parser and the map reader to a second
// layout. Nothing is written until the last line, so a failure in any check leaves an existing map
// file untouched.
int stageToTiled(eng::ContentLibrary& content, const std::string& layout, const std::string& map) {
    std::vector<std::string> errors;
    const eng::ContentValue* scene = content.document(layout, errors);
    if (!scene) {
        for (const auto& e : errors) eng::log::error(e);
        return 1;
    }
    std::string json, error;
    if (!eng::writeTiledMap(*scene, map, json, error)) {
        eng::log::error(error);
        return 1;
    }
    // Read back as the game will read the file, and held to the layout before it is written.
    eng::ContentValue parsed, back;
    if (!eng::parseJsonText(json, map, parsed, error)) {
        eng::log::error("the map written does not parse: " + error);
        return 1;
    }
    if (!eng::readTiledMap(content, map, map, parsed, back, errors)) {
        for (const auto& e : errors) eng::log::error(e);
        return 1;
    }
    // An empty difference means the two layouts agree; otherwise the text goes into the error.
    if (auto d = eng::layoutDifference(*scene, back); !d.empty()) {
        eng::log::error(map + " would not read back as " + layout + ": " + d);
        return 1;
    }
    return writeOut(content.folder() + "/" + map, json);
}

int writeTiledTypes(eng::ContentLibrary& content, const std::string& file) {
    // The types are written first, to the path as given, and stay in place if the palette fails
    // afterwards.
    if (writeOut(file, eng::tiledObjectTypes(content)) != 0) return 1;
    // Beside the types, a palette: one copy of every template in rows, to copy into a stage.
    const std::string palette = "scenes/Palette.tmj";
    // The palette is a scene map whose objects list holds one root, whose children list holds the
    // copies. It is filled from the inside out: children is complete before it goes into root, and
    // root before it goes into objects.
    eng::ContentValue scene, objects, root, children;
    scene.kind = root.kind = eng::ContentValue::Kind::Map;
    objects.kind = children.kind = eng::ContentValue::Kind::List;
    int n = 0;
    for (const std::string& name : content.templateNames()) {
        eng::ContentValue copy, position;
        copy.kind = eng::ContentValue::Kind::Map;
        position.kind = eng::ContentValue::Kind::List;
        // Eight copies to a row, 6 units apart, with rows going down: n = 10 gives x = 2 * 6 = 12
        // and y = -1 * 6 = -6.
        position.items.push_back(eng::ContentValue::makeScalar(std::to_string(n % 8 * 6)));
        position.items.push_back(eng::ContentValue::makeScalar(std::to_string(-(n / 8) * 6)));
        copy.entries.emplace_back("template", eng::ContentValue::makeScalar(name));
        copy.entries.emplace_back("name", eng::ContentValue::makeScalar(name));
        copy.entries.emplace_back("position", position);
        children.items.push_back(copy);
        ++n;
    }
    root.entries.emplace_back("name", eng::ContentValue::makeScalar("Palette"));
    root.entries.emplace_back("children", children);
    objects.items.push_back(root);
    scene.entries.emplace_back("objects", objects);
    std::string json, error;
    if (!eng::writeTiledMap(scene, palette, json, error)) {
        eng::log::error(error);
        return 1;
    }
    return writeOut(content.folder() + "/" + palette, json);
}

}  // namespace chargeball::tools
