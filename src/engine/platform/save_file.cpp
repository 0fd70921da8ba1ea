// Carrying the save file: a download and a file picker in a browser (web/save-file.js), two files
// beside the save on a desktop. What comes back is only read here; the store judges it.
#include "engine/platform/save_file.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <utility>

#include "engine/base/file_read.h"
#include "engine/base/log.h"
#include "engine/base/store.h"

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif

namespace eng::platform {
namespace {

namespace fs = std::filesystem;

std::optional<PickedSaveFile> g_picked;

std::string besideTheSave(const Store& store, const char* name) {
    return (fs::path(store.filePath()).parent_path() / name).string();
}

#ifdef __EMSCRIPTEN__
// web/save-file.js: Module.chargeballOfferFile downloads, Module.chargeballPickFile opens the
// picker and later calls chargeball_save_file_picked. Quoted names: the minifier keeps them.
EM_JS(bool, pageOfferFile, (const char* name, const char* text), {
    if (!Module['chargeballOfferFile']) return false;
    Module['chargeballOfferFile'](UTF8ToString(name), UTF8ToString(text));
    return true;
});
EM_JS(bool, pagePickFile, (), {
    if (!Module['chargeballPickFile']) return false;
    Module['chargeballPickFile']();
    return true;
});
#endif

}  // namespace

std::string exportedSavePath(const Store& store) {
    return besideTheSave(store, "prefs-export.txt");
}

std::string importedSavePath(const Store& store) {
    return besideTheSave(store, "prefs-import.txt");
}

std::string exportSaveFile(const Store& store) {
    const std::string text = store.fileText();
#ifdef __EMSCRIPTEN__
    if (pageOfferFile("prefs.txt", text.c_str())) {
        log::info("save: handed out as prefs.txt (" + std::to_string(text.size()) + " bytes)");
        return "prefs.txt";
    }
#endif
    // By the save's own rule: a whole file or none, and never written through a link.
    const std::string path = exportedSavePath(store);
    std::string why;
    if (!writeFileSafely(path, text, why)) {
        log::error("save: cannot write " + path + ": " + why);
        return {};
    }
    log::info("save: written out to " + path);
    return path;
}

void pickSaveFile(const Store& store) {
#ifdef __EMSCRIPTEN__
    if (pagePickFile()) return;
#endif
    notePickedSaveFile(readSaveFile(importedSavePath(store)));
}

PickedSaveFile readSaveFile(const std::string& path) {
    PickedSaveFile file;
    file.name = path;
    // The player picked this file (or named it on the command line): a link is followed.
    FileRead read = eng::readFile(path, FileKind::Import, Links::Followed);
    if (read.status == FileRead::Status::Missing)
        file.error = "there is no file " + path;
    else if (!read.ok())
        file.error = read.error;
    else
        file.bytes = std::move(read.bytes);
    return file;
}

void notePickedSaveFile(PickedSaveFile file) {
    g_picked = std::move(file);
}

std::optional<PickedSaveFile> takePickedSaveFile() {
    return std::exchange(g_picked, std::nullopt);
}

}  // namespace eng::platform

#ifdef __EMSCRIPTEN__
// Called by the page once the player picked a file: the page has put it at `path` in the
// in-memory file system, under the name the player's file had.
extern "C" EMSCRIPTEN_KEEPALIVE void chargeball_save_file_picked(const char* path,
                                                                 const char* name) {
    eng::platform::PickedSaveFile file = eng::platform::readSaveFile(path);
    file.name = name;
    std::remove(path);
    eng::platform::notePickedSaveFile(std::move(file));
}
#endif
