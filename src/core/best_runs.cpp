#include "core/best_runs.h"

#include <cmath>

#include "core/scene_names.h"
#include "engine/base/float_chars.h"
#include "engine/base/log.h"
#include "engine/base/store.h"
#include "engine/content/catalog.h"
#include "engine/scene/tiled_map.h"

namespace {

// FNV-1a, 64 bits: enough to tell one version of a file from another.
uint64_t fnv1a(std::string_view bytes, uint64_t h) {
    for (unsigned char c : bytes) {
        h ^= c;
        h *= 0x100000001b3ull;
    }
    return h;
}

}  // namespace

std::optional<std::string> ReadWholeFile(const std::string& path, eng::FileKind kind) {
    if (path.empty()) return std::nullopt;
    eng::FileRead file = eng::readFile(path, kind);
    if (file.status == eng::FileRead::Status::Missing) return std::nullopt;
    if (!file.ok()) {
        eng::log::error(file.error);
        return std::nullopt;
    }
    return std::move(file.bytes);
}

uint64_t StageContentHash(const eng::ContentLibrary& content, int stage) {
    std::optional<std::string> text =
        ReadWholeFile(content.sceneFile(names::scene::StagePrefix + std::to_string(stage)),
                      eng::FileKind::Content);
    return text ? fnv1a(*text, 0xcbf29ce484222325ull) : 0;
}

namespace {

// The hash of Stage `stage`'s YAML layout when the stage is read from a map made from it and the
// two still hold the same objects; 0 otherwise. Asked only of a run whose hash is not the map's
// (a run kept before the maps), and worked out afresh each time: a map reloaded while the game
// runs, or another content folder, must not be answered from an earlier look.
uint64_t SameLayoutYamlHash(const eng::ContentLibrary& content, int stage) {
    const eng::ContentLibrary::Entry* entry =
        content.sceneEntry(names::scene::StagePrefix + std::to_string(stage));
    if (!entry || !entry->file.ends_with(".tmj")) return 0;
    const std::string yaml = entry->file.substr(0, entry->file.size() - 4) + ".yaml";
    std::optional<std::string> text = ReadWholeFile(content.resolve(yaml), eng::FileKind::Content);
    if (!text) return 0;
    // The documents are cached as they are read; reading one changes nothing a caller sees.
    auto& library = const_cast<eng::ContentLibrary&>(content);
    std::vector<std::string> errors;
    const eng::ContentValue* map = library.document(entry->file, errors);
    const eng::ContentValue* layout = library.document(yaml, errors);
    if (!map || !layout || !eng::layoutDifference(*layout, *map).empty()) return 0;
    return fnv1a(*text, 0xcbf29ce484222325ull);
}

}  // namespace

bool RecordedOnThisStage(const eng::ContentLibrary& content, int stage, uint64_t hash) {
    if (hash == StageContentHash(content, stage)) return true;
    return hash != 0 && hash == SameLayoutYamlHash(content, stage);
}

std::optional<RunFile> CheckedRun(const std::string& text, const std::string& where,
                                  const eng::ContentLibrary& content) {
    RunFile run;
    std::string error;
    if (!RunFile::parse(text, where, run, error)) {
        eng::log::error(error);
        return std::nullopt;
    }
    if (!RecordedOnThisStage(content, run.stage, run.contentHash)) {
        eng::log::info(where + ": recorded on other content of Stage" + std::to_string(run.stage) +
                       ", so it would not replay the same; not used");
        return std::nullopt;
    }
    return run;
}

std::optional<RunFile> ReadBestRun(eng::Store& store, const eng::ContentLibrary& content,
                                   int stage) {
    const std::string name = BestRunFileName(stage);
    std::optional<std::string> text = store.readFile(name);
    if (!text) return std::nullopt;
    RunFile run;
    std::string error;
    if (!RunFile::parse(*text, name, run, error)) {
        eng::log::error(error + "; the best run was " + SetAside(store, name, "corrupt"));
        return std::nullopt;
    }
    if (run.stage != stage || !RecordedOnThisStage(content, stage, run.contentHash)) {
        eng::log::info(name + ": Stage" + std::to_string(stage) +
                       " has changed since this run was recorded, so it would not replay the "
                       "same; " +
                       SetAside(store, name, "stale"));
        return std::nullopt;
    }
    return run;
}

std::optional<RunFile> LoadBestRun(eng::Store& store, const eng::ContentLibrary& content,
                                   int stage) {
    std::optional<RunFile> run = ReadBestRun(store, content, stage);
    if (!run) return std::nullopt;
    store.refresh();  // a record another game saved meanwhile counts
    const int saved = store.getInt(BestTimeKey(stage));
    if (WholeSeconds(run->time) != saved) {
        const std::string name = BestRunFileName(stage);
        eng::log::info(name + ": its time " + eng::shortestFloat(run->time) +
                       " s is not the save's best time on Stage" + std::to_string(stage) + " (" +
                       std::to_string(saved) + " s); " + SetAside(store, name, "unmatched"));
        return std::nullopt;
    }
    if (!run->hadChecksum) {
        // A run kept before runs were signed, which fits its record: signed from now on.
        const std::string name = BestRunFileName(stage);
        if (store.writeFile(name, run->text())) {
            eng::log::info(name + ": kept by an earlier version without a checksum; signed now");
            run->hadChecksum = true;
        }
    }
    return run;
}

std::string SetAside(eng::Store& store, const std::string& name, std::string_view why) {
    const std::string aside = store.setFileAside(name, why);
    return aside.empty() ? "left where it is" : "set aside as " + aside;
}

int WholeSeconds(float time) {
    return static_cast<int>(std::floor(time));
}

std::string BestTimeKey(int stage) {
    return "Time_Stage" + std::to_string(stage);
}

bool BeatsBestRun(const std::optional<RunFile>& kept, int savedBestSeconds, float time) {
    if (kept) return time < kept->time;
    return WholeSeconds(time) <= savedBestSeconds;
}

bool KeepBestRun(eng::Store& store, const RunFile& run) {
    return store.writeFile(BestRunFileName(run.stage), run.text());
}
