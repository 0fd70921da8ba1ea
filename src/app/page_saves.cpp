#include "app/page_saves.h"

#include <filesystem>
#include <string>

#include "core/save_merge.h"
#include "engine/base/log.h"

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif

namespace chargeball {
namespace {
// Weak: a run without a window ends (and its store with it) while the page goes on.
std::weak_ptr<eng::Store> g_store;
}  // namespace

void servePageSaves(const std::shared_ptr<eng::Store>& store) {
    g_store = store;
}

}  // namespace chargeball

#ifdef __EMSCRIPTEN__
// Called by web/pre-saves.js, between frames.
extern "C" {
// Makes what the game holds durable in the folder (the page writes the folder out next).
EMSCRIPTEN_KEEPALIVE void chargeball_saves_flush() {
    if (auto store = chargeball::g_store.lock()) store->flush();
}

// The save file merged from three copies of it (see saved::mergeTexts); empty when neither
// copy reads. The text lives until the next call.
EMSCRIPTEN_KEEPALIVE const char* chargeball_saves_merge(const char* base, const char* ours,
                                                        const char* theirs) {
    static std::string merged;
    std::string why;
    merged = saved::mergeTexts(base, ours, theirs, why).value_or("");
    if (!why.empty()) eng::log::error("save: merging with another tab's save: " + why);
    return merged.c_str();
}

// The page put a newer save file in the folder: the store reads it again (the page flushed it
// just before, in the same task, so the file holds all it had).
EMSCRIPTEN_KEEPALIVE void chargeball_saves_reread() {
    auto store = chargeball::g_store.lock();
    if (!store || store->filePath().empty()) return;
    store->open(std::filesystem::path(store->filePath()).parent_path().string());
    eng::log::info("save: read again, as written by another tab of the game");
}
}
#endif
