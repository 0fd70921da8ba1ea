#include "core/best_runs.h"

#include <cmath>

#include "core/scene_names.h"
#include "engine/base/log.h"
#include "engine/base/store.h"
#include "engine/content/catalog.h"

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

std::optional<RunFile> CheckedRun(const std::string& text, const std::string& where,
                                  const eng::ContentLibrary& content) {
    RunFile run;
    std::string error;
    if (!RunFile::parse(text, where, run, error)) {
        eng::log::error(error);
        return std::nullopt;
    }
    if (run.contentHash != StageContentHash(content, run.stage)) {
        eng::log::info(where + ": recorded on other content of Stage" + std::to_string(run.stage) +
                       ", so it would not replay the same; not used");
        return std::nullopt;
    }
    return run;
}

std::optional<RunFile> LoadBestRun(eng::Store& store, const eng::ContentLibrary& content,
                                   int stage) {
    const std::string name = BestRunFileName(stage);
    std::optional<std::string> text = store.readFile(name);
    if (!text) return std::nullopt;
    RunFile run;
    std::string error;
    if (!RunFile::parse(*text, name, run, error)) {
        std::string aside = store.setFileAside(name, "corrupt");
        eng::log::error(error + "; the best run was kept aside as " + aside);
        return std::nullopt;
    }
    if (run.stage != stage || run.contentHash != StageContentHash(content, stage)) {
        std::string aside = store.setFileAside(name, "stale");
        eng::log::info(name + ": Stage" + std::to_string(stage) +
                       " has changed since this run was recorded, so it would not replay the "
                       "same; set aside as " +
                       aside);
        return std::nullopt;
    }
    return run;
}

bool BeatsBestRun(const std::optional<RunFile>& kept, int savedBestSeconds, float time) {
    if (kept) return time < kept->time;
    return static_cast<int>(std::floor(time)) <= savedBestSeconds;
}

bool KeepBestRun(eng::Store& store, const RunFile& run) {
    return store.writeFile(BestRunFileName(run.stage), run.text());
}
