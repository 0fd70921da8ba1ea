#include "fuzz/entries.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string_view>

#include "core/carried_save.h"
#include "core/run_file.h"
#include "core/run_share.h"
#include "engine/audio/mixer_controls.h"
#include "engine/audio/music.h"
#include "engine/audio/synth.h"
#include "engine/base/checksum.h"
#include "engine/base/log.h"
#include "engine/base/store.h"
#include "engine/content/catalog.h"
#include "engine/content/json_text.h"
#include "engine/content/text_table.h"
#include "engine/input/input_script.h"
#include "engine/platform/save_file.h"
#include "engine/scene/world.h"

namespace fuzzing {

namespace fs = std::filesystem;

namespace {

// A scratch folder for one process, in memory where the system has one (the store syncs its
// file on every write), removed at exit.
class Scratch {
  public:
    Scratch() {
        std::error_code ec;
        fs::path base =
            fs::is_directory("/dev/shm", ec) ? fs::path("/dev/shm") : fs::temp_directory_path();
        for (unsigned n = 0;; ++n) {
            path_ =
                base / ("chargeball-fuzz-" + std::to_string(::getpid()) + "-" + std::to_string(n));
            if (fs::create_directory(path_, ec)) break;
        }
    }
    ~Scratch() {
        std::error_code ec;
        fs::remove_all(path_, ec);
    }
    const fs::path& path() const { return path_; }

  private:
    fs::path path_;
};

void quiet() {
    static bool done = [] {
        eng::log::setStderr(false);
        return true;
    }();
    (void)done;
}

void writeFile(const fs::path& path, std::string_view bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), std::streamsize(bytes.size()));
}

std::string_view text(const uint8_t* data, size_t size) {
    return {reinterpret_cast<const char*>(data), size};
}

// The catalogue every fuzzed scene is built against: one scene (the input) and two templates,
// one holding the other, so that template copies, overrides and links are all reachable.
const Scratch& contentFolder() {
    static Scratch folder;
    static bool written = [] {
        fs::create_directories(folder.path() / "scenes");
        fs::create_directories(folder.path() / "templates");
        writeFile(folder.path() / "catalog.yaml",
                  "scenes:\n  Fuzz: scenes/fuzz.yaml\n  FuzzMap: scenes/fuzz.tmj\n"
                  "templates:\n  Coin: templates/coin.yaml\n"
                  "  Ring: templates/ring.yaml\n");
        writeFile(folder.path() / "templates/coin.yaml",
                  "objects:\n  - name: Coin\n    tag: Coin\n    children:\n      - name: Shine\n"
                  "        position: [0, 1]\n");
        writeFile(folder.path() / "templates/ring.yaml",
                  "objects:\n  - name: Ring\n    children:\n      - template: Coin\n"
                  "        name: Inner\n");
        return true;
    }();
    (void)written;
    return folder;
}

}  // namespace

int fuzzContent(const uint8_t* data, size_t size) {
    quiet();
    eng::ContentValue doc;
    std::string error;
    if (!eng::parseContentText(std::string(text(data, size)), "fuzz.yaml", doc, error)) return 0;
    const Scratch& folder = contentFolder();
    writeFile(folder.path() / "scenes/fuzz.yaml", text(data, size));
    auto content = eng::ContentLibrary::open(folder.path().string(), error);
    if (!content) std::abort();  // the fixed catalogue always opens
    eng::World world;
    world.setContent(content);
    world.loadSceneNow("Fuzz");
    return 0;
}

int fuzzTiledMap(const uint8_t* data, size_t size) {
    quiet();
    eng::ContentValue doc;
    std::string error;
    if (!eng::parseJsonText(std::string(text(data, size)), "fuzz.tmj", doc, error)) return 0;
    const Scratch& folder = contentFolder();
    writeFile(folder.path() / "scenes/fuzz.tmj", text(data, size));
    auto content = eng::ContentLibrary::open(folder.path().string(), error);
    if (!content) std::abort();  // the fixed catalogue always opens
    eng::World world;
    world.setContent(content);
    world.loadSceneNow("FuzzMap");
    return 0;
}

namespace {

// The bytes as a save file's body under a checksum that matches, so that fuzzed bodies reach the
// line parser.
std::string withStoreChecksum(std::string_view bytes) {
    std::string body(bytes);
    if (!body.empty() && body.back() != '\n') body += '\n';
    return body + "checksum=" + eng::checksumHex(eng::crc32(body)) + "\n";
}

void openStoreFile(const Scratch& folder, std::string_view bytes) {
    std::error_code ec;
    for (const auto& e : fs::directory_iterator(folder.path(), ec)) fs::remove_all(e.path(), ec);
    writeFile(folder.path() / "prefs.txt", bytes);
    eng::Store store;
    if (!store.open(folder.path().string())) std::abort();
    auto read = store.entries();
    if (read.empty()) return;
    // What was read is written back and reads the same.
    store.setInt(read.front().first, read.front().second + 1);
    store.setInt(read.front().first, read.front().second);
    if (!store.flush()) return;
    eng::Store again;
    again.open(folder.path().string());
    if (again.entries() != read) std::abort();
}

}  // namespace

int fuzzStore(const uint8_t* data, size_t size) {
    quiet();
    static Scratch folder;
    // The bytes as the whole file, then as the file's body under a checksum that matches.
    openStoreFile(folder, text(data, size));
    openStoreFile(folder, withStoreChecksum(text(data, size)));
    return 0;
}

int fuzzInputScript(const uint8_t* data, size_t size) {
    quiet();
    eng::InputScript script;
    std::string error;
    if (!script.parse(text(data, size), "fuzz.txt", error)) {
        if (!script.events().empty()) std::abort();  // never half-loaded
        return 0;
    }
    size_t count = script.events().size();
    size_t delivered = 0;
    if (count) delivered += script.eventsFor(script.events().front().frame).size();
    delivered += script.eventsFor(UINT64_MAX).size();
    if (delivered != count || !script.finished()) std::abort();
    return 0;
}

int fuzzSound(const uint8_t* data, size_t size) {
    quiet();
    std::string error;
    eng::audio::parseSynth(text(data, size), "fuzz.sfx", error);
    error.clear();
    auto tune = eng::audio::TuneSynthesis::read(text(data, size), "fuzz.music", error);
    // Making the samples of a long tune is slow but not a finding: only short ones are made.
    if (tune && tune->frames() <= 48000 * 4) {
        while (!tune->makeSome(48000)) {
        }
        tune->take();
    }
    return 0;
}

namespace {

void readRun(std::string_view bytes) {
    RunFile run;
    std::string error;
    if (!RunFile::parse(bytes, "fuzz.txt", run, error)) {
        if (error.rfind("fuzz.txt:", 0) != 0) std::abort();  // every refusal names its line
        return;
    }
    // What was read writes back to a run that reads the same.
    RunFile again;
    if (!RunFile::parse(run.text(), "again.txt", again, error) || again.text() != run.text())
        std::abort();
}

// Opens a content folder holding only the catalogue and `relative` with the bytes, as the game
// opens its own: through the reader and the hooks that read the text tables and the mixers.
std::shared_ptr<eng::ContentLibrary> openWith(const Scratch& folder, const std::string& relative,
                                              std::string_view bytes) {
    static bool made = [&] {
        fs::create_directories(folder.path() / "text");
        writeFile(folder.path() / "catalog.yaml", "");
        return true;
    }();
    (void)made;
    writeFile(folder.path() / relative, bytes);
    std::string error;
    return eng::ContentLibrary::open(folder.path().string(), error);
}

}  // namespace

int fuzzRunFile(const uint8_t* data, size_t size) {
    quiet();
    readRun(text(data, size));
    readRun(RunFile::Signed(std::string(text(data, size))));
    return 0;
}

namespace {

// A shared run that reads is given a reason when it does not, and one that does shares again
// to the same run.
void decodeAndShareAgain(std::string_view text) {
    std::string why;
    std::optional<RunFile> run = run_share::Decode(text, why);
    if (!run) {
        if (why.empty()) std::abort();
        return;
    }
    std::optional<RunFile> again = run_share::Decode(run_share::Encode(*run), why);
    if (!again || again->events != run->events || again->time != run->time ||
        again->frames != run->frames || again->version != run->version ||
        again->contentHash != run->contentHash || again->score != run->score)
        std::abort();
}

}  // namespace

int fuzzRunShare(const uint8_t* data, size_t size) {
    quiet();
    const std::string_view bytes = text(data, size);
    decodeAndShareAgain(bytes);
    decodeAndShareAgain(run_share::TextOfPacked(bytes));
    RunFile run;
    std::string error;
    if (RunFile::parse(bytes, "run.txt", run, error)) decodeAndShareAgain(run_share::Encode(run));
    return 0;
}

namespace {

// Takes `bytes` as a carried save in place of a save with a kept run: either all of it is taken
// and the old run set aside, or nothing changes.
void importSave(const Scratch& folder, std::string_view bytes) {
    std::error_code ec;
    for (const auto& e : fs::directory_iterator(folder.path(), ec)) fs::remove_all(e.path(), ec);
    writeFile(folder.path() / "carried.txt", bytes);
    eng::Store store;
    if (!store.open((folder.path() / "save").string())) std::abort();
    store.setInt("ExistData", 1);
    store.setInt("ClearStage", 3);
    if (!store.flush() || !store.writeFile("best-run-stage1.txt", "kept")) std::abort();
    const auto before = store.entries();
    eng::platform::PickedSaveFile file =
        eng::platform::readSaveFile((folder.path() / "carried.txt").string());
    std::string why = file.error;
    const bool taken = why.empty() && TakeCarriedSave(store, file.bytes, why);
    const bool runKept = store.readFile("best-run-stage1.txt").has_value();
    if (taken) {
        const auto read = eng::Store::readFileText(file.bytes, why);
        if (!read || store.entries() != *read || runKept) std::abort();
    } else if (why.empty() || store.entries() != before || !runKept) {
        std::abort();
    }
}

}  // namespace

int fuzzImport(const uint8_t* data, size_t size) {
    quiet();
    static Scratch folder;
    importSave(folder, text(data, size));
    importSave(folder, withStoreChecksum(text(data, size)));
    return 0;
}

int fuzzTextTable(const uint8_t* data, size_t size) {
    quiet();
    static Scratch folder;
    if (!openWith(folder, "text/en.yaml", text(data, size))) return 0;
    // Taken: every key reads back its own text, in its language and by its place.
    eng::ContentValue doc;
    std::string error;
    if (!eng::parseContentText(std::string(text(data, size)), "en.yaml", doc, error)) std::abort();
    eng::TextTable& table = eng::TextTable::instance();
    for (const auto& [key, value] : doc.entries) {
        const std::string* shown = table.find("en", key);
        if (!shown || *shown != value.scalar || table.where("en", key).empty()) std::abort();
    }
    if (table.keys("en").size() != doc.entries.size()) std::abort();
    return 0;
}

int fuzzMixers(const uint8_t* data, size_t size) {
    quiet();
    static Scratch folder;
    if (!openWith(folder, "mixers.yaml", text(data, size))) return 0;
    // Taken: every mixer it names is there to be set.
    eng::ContentValue doc;
    std::string error;
    if (!eng::parseContentText(std::string(text(data, size)), "mixers.yaml", doc, error))
        std::abort();
    for (const auto& [name, parameters] : doc.entries)
        if (!eng::AudioMixer::named(name)) std::abort();
    return 0;
}

Entry entryNamed(const std::string& target) {
    if (target == "content") return fuzzContent;
    if (target == "tiled_map") return fuzzTiledMap;
    if (target == "store") return fuzzStore;
    if (target == "input_script") return fuzzInputScript;
    if (target == "sound") return fuzzSound;
    if (target == "run_file") return fuzzRunFile;
    if (target == "run_share") return fuzzRunShare;
    if (target == "import") return fuzzImport;
    if (target == "text_table") return fuzzTextTable;
    if (target == "mixers") return fuzzMixers;
    return nullptr;
}

}  // namespace fuzzing
