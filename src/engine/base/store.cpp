// The store's file and its durable save. The file is plain text so that a player (or a developer)
// can read and diff it; the checksum line catches a file cut short or edited by hand, and such a
// file is kept aside whole rather than half-loaded, so no record is silently lost or invented.
#include "engine/base/store.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <optional>
#include <set>
#include <system_error>

#include "engine/base/checksum.h"
#include "engine/base/file_read.h"
#include "engine/base/log.h"

namespace eng {
namespace {

namespace fs = std::filesystem;

constexpr std::string_view kHeader = "chargeball-store 1\n";
constexpr std::string_view kChecksumPrefix = "checksum=";
constexpr std::string_view kFileName = "prefs.txt";
constexpr std::string_view kLockName = "prefs.lock";

using Values = std::map<std::string, int32_t, std::less<>>;

std::string encode(const Values& values) {
    std::string out(kHeader);
    for (const auto& [key, value] : values) {
        out += key;
        out += '=';
        out += std::to_string(value);
        out += '\n';
    }
    const uint32_t crc = crc32(out);
    out += kChecksumPrefix;
    out += checksumHex(crc);
    out += '\n';
    return out;
}

std::optional<int32_t> parseValue(std::string_view text) {
    int32_t value = 0;
    const char* end = text.data() + text.size();
    auto [p, ec] = std::from_chars(text.data(), end, value);
    if (ec != std::errc() || p != end || text.empty()) return std::nullopt;
    return value;
}

bool isChecksumLine(std::string_view line, uint32_t& crc) {
    if (line.substr(0, kChecksumPrefix.size()) != kChecksumPrefix) return false;
    std::optional<uint32_t> value = parseChecksumHex(line.substr(kChecksumPrefix.size()));
    if (value) crc = *value;
    return value.has_value();
}

// Parses a whole file into `out`; returns the reason when the file is not a store file.
std::optional<std::string> parse(std::string_view bytes, Values& out) {
    if (bytes.empty()) return "empty file";
    if (bytes.substr(0, kHeader.size()) != kHeader) return "missing header 'chargeball-store 1'";

    // The last line is the checksum of every byte before it.
    std::string_view content = bytes;
    if (content.back() == '\n') content.remove_suffix(1);
    size_t lastStart = content.rfind('\n') + 1;
    if (lastStart < kHeader.size()) return "missing checksum line";
    uint32_t expected = 0;
    if (!isChecksumLine(content.substr(lastStart), expected)) return "missing checksum line";
    std::string_view body = bytes.substr(0, lastStart);
    if (crc32(body) != expected) return "bad checksum";

    Values values;
    size_t pos = kHeader.size();
    int lineNo = 1;
    while (pos < body.size()) {
        ++lineNo;
        size_t eol = body.find('\n', pos);
        std::string_view line = body.substr(pos, eol - pos);
        pos = eol + 1;
        std::string where = "line " + std::to_string(lineNo) + ": ";
        size_t eq = line.find('=');
        if (eq == std::string_view::npos) return where + "expected 'Key=Value'";
        std::string_view key = line.substr(0, eq);
        if (!Store::isValidKey(key)) return where + "bad key";
        std::optional<int32_t> value = parseValue(line.substr(eq + 1));
        if (!value) return where + "bad value for '" + std::string(key) + "'";
        if (!values.emplace(std::string(key), *value).second)
            return where + "duplicate key '" + std::string(key) + "'";
    }
    out = std::move(values);
    return std::nullopt;
}

// What reading the file found. `CannotRead` is a file that may well be fine but that this run
// cannot get at (permission, a link loop, an I/O error): it is left alone. `NotAFile` is something
// else in its place (a folder, a pipe): it is no save and is kept aside like a broken one.
enum class ReadResult { Read, Missing, CannotRead, NotAFile };

// Reads a whole regular file of at most `cap` bytes into `bytes`; `err` holds the reason when it
// cannot. A file over the cap is no save (nor a run) and is treated as NotAFile.
ReadResult readWholeFile(const std::string& path, Store::OpenFunction openFile, size_t cap,
                         std::string& bytes, int& err) {
    // O_NONBLOCK: a pipe put in the file's place must not hang the game at start.
    int fd = openFile(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) {
        err = errno;
        return err == ENOENT ? ReadResult::Missing : ReadResult::CannotRead;
    }
    struct stat st {};
    if (::fstat(fd, &st) != 0) {
        err = errno;
        ::close(fd);
        return ReadResult::CannotRead;
    }
    if (!S_ISREG(st.st_mode)) {
        err = S_ISDIR(st.st_mode) ? EISDIR : EINVAL;
        ::close(fd);
        return ReadResult::NotAFile;
    }
    if (st.st_size > 0 && static_cast<unsigned long long>(st.st_size) > cap) {
        err = EFBIG;
        ::close(fd);
        return ReadResult::NotAFile;
    }
    char buf[4096];
    for (;;) {
        ssize_t n = ::read(fd, buf, sizeof buf);
        if (n == 0) break;
        if (n < 0) {
            if (errno == EINTR) continue;
            err = errno;
            ::close(fd);
            return ReadResult::CannotRead;
        }
        bytes.append(buf, static_cast<size_t>(n));
        if (bytes.size() > cap) {
            err = EFBIG;
            ::close(fd);
            return ReadResult::NotAFile;
        }
    }
    ::close(fd);
    return ReadResult::Read;
}

int openForReading(const char* path, int flags) {
    return ::open(path, flags);
}

bool pathExists(const std::string& path) {
    struct stat st {};
    return ::lstat(path.c_str(), &st) == 0 || errno != ENOENT;
}

// Makes the rename itself durable: without this a power cut may bring the old file back.
bool syncFolder(const std::string& folder, int& err) {
    int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) {
        err = errno;
        return false;
    }
    bool ok = ::fsync(fd) == 0;
    if (!ok) err = errno;
    ::close(fd);
    return ok;
}

// Creates `path` as a new file of our own: never through a link or into a file someone else put
// there, since the save would then land in whatever that points at. A leftover from a crashed
// save (a file or a link) is unlinked, which removes the link itself and not its target, and the
// creation is tried once more.
int createExclusively(const std::string& path, int& err) {
    constexpr int kFlags = O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC;
    for (int attempt = 0; attempt < 2; ++attempt) {
        int fd = ::open(path.c_str(), kFlags, 0644);
        if (fd >= 0) return fd;
        err = errno;
        if (err != EEXIST || attempt > 0) break;
        if (::unlink(path.c_str()) != 0) {
            err = errno;  // a folder in the way stays: it is not ours to remove
            break;
        }
    }
    return -1;
}

// Writes `bytes` to the new file `path` and forces them to disk; on failure the half-written
// file is removed.
bool writeDurably(const std::string& path, std::string_view bytes, int& err) {
    int fd = createExclusively(path, err);
    if (fd < 0) return false;
    bool ok = true;
    size_t done = 0;
    while (ok && done < bytes.size()) {
        ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            err = n < 0 ? errno : EIO;
            ok = false;
        } else {
            done += static_cast<size_t>(n);
        }
    }
    if (ok && ::fsync(fd) != 0) {
        err = errno;
        ok = false;
    }
    if (::close(fd) != 0 && ok) {
        err = errno;
        ok = false;
    }
    if (!ok) ::unlink(path.c_str());
    return ok;
}

// The whole file or none: `bytes` in a fresh temp file beside `path`, renamed over it, and the
// rename made durable. False with the reason in `why`; the old file is then as it was.
bool replaceFile(const std::string& path, const std::string& folder, std::string_view bytes,
                 std::string& why) {
    const std::string temp = path + ".tmp";
    int err = 0;
    if (!writeDurably(temp, bytes, err)) {
        why = "writing " + temp + " failed (" + std::strerror(err) + ")";
        return false;
    }
    if (std::rename(temp.c_str(), path.c_str()) != 0) {
        err = errno;
        ::unlink(temp.c_str());
        why = "renaming " + temp + " failed (" + std::strerror(err) + ")";
        return false;
    }
    if (!syncFolder(folder, err)) {
        why =
            "it was written but syncing folder " + folder + " failed (" + std::strerror(err) + ")";
        return false;
    }
    return true;
}

std::string firstFreeName(const std::string& path, std::string_view why) {
    for (int n = 1; n < 100000; ++n) {
        std::string candidate = path + "." + std::string(why) + "-" + std::to_string(n);
        if (!pathExists(candidate)) return candidate;
    }
    return {};
}

}  // namespace

Store::~Store() {
    close();
}

void Store::close() {
    if (lockFd_ >= 0) ::close(lockFd_);  // lets go of the lock
    lockFd_ = -1;
}

bool Store::isValidKey(std::string_view key) {
    if (key.empty()) return false;
    for (char c : key)
        if (c <= ' ' || c > '~' || c == '=') return false;
    return true;
}

bool Store::open(const std::string& folder) {
    close();
    values_.clear();
    base_.clear();
    dirty_ = false;
    usable_ = false;
    readOnly_ = false;
    refusalLogged_ = false;
    savingOff_ = false;
    fileWriteFailed_ = false;
    folder_.clear();
    filePath_.clear();
    if (folder.empty()) {
        log::error("store: no save folder given; records will not be saved");
        return false;
    }
    // Absolute, so that every log line names the file a player can go and find.
    std::error_code ec;
    fs::path dir = fs::absolute(folder, ec);
    if (ec) dir = folder;
    folder_ = dir.string();
    filePath_ = (dir / kFileName).string();
    fs::create_directories(dir, ec);
    std::error_code statError;
    if (!fs::is_directory(dir, statError)) {
        std::string reason = ec ? ec.message() : "not a folder";
        log::error("store: cannot use folder " + folder_ + " (" + reason +
                   "); records will not be saved");
        return false;
    }
    usable_ = true;
    if (locking_) lockFolder();
    load();
    return true;
}

// An advisory lock (flock: held by this open file, so two stores of one process exclude each
// other as two games do). The kernel lets go of it when the game ends in any way, a crash
// included, so a lock never outlives its game.
void Store::lockFolder() {
#ifndef __EMSCRIPTEN__  // a browser's tabs are kept apart by the page
    const std::string path = (fs::path(folder_) / kLockName).string();
    int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0644);
    if (fd >= 0 && ::flock(fd, LOCK_EX | LOCK_NB) == 0) {
        lockFd_ = fd;
        if (savingOff_)
            log::info("store: the other game has let go of the save folder " + folder_ +
                      "; this one saves from now on");
        savingOff_ = false;
        return;
    }
    const int err = errno;
    if (fd >= 0) ::close(fd);
    if (fd >= 0 && err == EWOULDBLOCK) {
        if (!savingOff_)
            log::warn("store: another game is using the save folder " + folder_ +
                      "; this one plays on the same save but saves nothing while that one runs");
        savingOff_ = true;
        return;
    }
    if (!savingOff_)
        log::warn("store: cannot lock " + path + " (" + std::strerror(err) +
                  "); a second game on this folder would go unnoticed");
#endif
}

bool Store::savingOffNow() {
    if (savingOff_) lockFolder();  // the other game may have ended since
    return savingOff_;
}

void Store::load() {
    int err = 0;
    std::string bytes;
    switch (readWholeFile(filePath_, openFile_ ? openFile_ : openForReading,
                          sizeCap(FileKind::Import), bytes, err)) {
        case ReadResult::Missing:
            return;  // first run
        case ReadResult::CannotRead:
            // The player's records may all be in there: never replace what could not be read.
            readOnly_ = true;
            log::error("store: cannot read " + filePath_ + " (" + std::strerror(err) +
                       "); playing on fresh values, the file is left as it is and nothing will "
                       "be saved over it");
            return;
        case ReadResult::NotAFile:
            keepAside(std::strerror(err), "started empty");
            return;
        case ReadResult::Read:
            if (std::optional<std::string> reason = parse(bytes, values_)) {
                values_.clear();
                keepAside(*reason, "started empty");
            }
            base_ = values_;
            return;
    }
}

void Store::keepAside(const std::string& reason, const std::string& then) {
    std::string aside = firstFreeName(filePath_, "corrupt");
    std::string head = "store: " + filePath_ + " could not be loaded (" + reason + "); ";
    if (!aside.empty() && std::rename(filePath_.c_str(), aside.c_str()) == 0) {
        log::error(head + "kept it as " + aside + " and " + then);
    } else {
        std::string why = aside.empty() ? "no free name" : std::strerror(errno);
        log::error(head + "could not keep it aside (" + why + "); " + then);
    }
}

bool Store::hasKey(std::string_view key) const {
    return values_.find(key) != values_.end();
}

int32_t Store::getInt(std::string_view key) const {
    auto it = values_.find(key);
    return it == values_.end() ? 0 : it->second;
}

void Store::setInt(std::string_view key, int32_t value) {
    if (!isValidKey(key)) {
        log::error("store: ignored a write to the invalid key '" + std::string(key) + "'");
        return;
    }
    auto it = values_.find(key);
    if (it == values_.end()) {
        values_.emplace(std::string(key), value);
    } else if (it->second != value) {
        it->second = value;
    } else {
        return;
    }
    dirty_ = true;
}

void Store::deleteKey(std::string_view key) {
    auto it = values_.find(key);
    if (it == values_.end()) return;
    values_.erase(it);
    dirty_ = true;
}

std::optional<int32_t> Store::merged(MergeRule rule, std::optional<int32_t> base,
                                     std::optional<int32_t> mine, std::optional<int32_t> disk) {
    if (disk == base) return mine;  // nobody else touched it: this store's own value stands
    // A record on one side only is that side's; a key the file lost keeps this store's value.
    if (!mine || !disk) return mine ? mine : disk;
    // A setting is this store's when it changed it, else the other writer's.
    if (rule == MergeRule::Latest) return mine != base ? mine : disk;
    return rule == MergeRule::Larger ? std::max(*mine, *disk) : std::min(*mine, *disk);
}

bool Store::mergeWithDisk(Values& out, Values& disk, bool writing) {
    int err = 0;
    std::string bytes;
    disk.clear();
    switch (readWholeFile(filePath_, openFile_ ? openFile_ : openForReading,
                          sizeCap(FileKind::Import), bytes, err)) {
        case ReadResult::Missing:
            break;  // removed since: this store's values are all there is
        case ReadResult::CannotRead:
            if (writing)
                log::error("store: cannot save " + filePath_ + ": reading it again first failed (" +
                           std::strerror(err) + ")");
            return false;
        case ReadResult::NotAFile:
            if (!writing) return false;  // dealt with when this game saves
            keepAside(std::strerror(err), "saved this game's values");
            break;
        case ReadResult::Read:
            if (std::optional<std::string> reason = parse(bytes, disk)) {
                disk.clear();
                if (!writing) return false;
                keepAside(*reason, "saved this game's values");
            }
            break;
    }
    std::set<std::string, std::less<>> keys;
    for (const Values* side : {&values_, &base_, &disk})
        for (const auto& entry : *side) keys.insert(entry.first);
    auto valueIn = [](const Values& side, const std::string& key) -> std::optional<int32_t> {
        auto it = side.find(key);
        if (it == side.end()) return std::nullopt;
        return it->second;
    };
    out.clear();
    for (const std::string& key : keys) {
        const MergeRule rule = mergeRule_ ? mergeRule_(key) : MergeRule::Latest;
        if (std::optional<int32_t> value =
                merged(rule, valueIn(base_, key), valueIn(values_, key), valueIn(disk, key)))
            out.emplace(key, *value);
    }
    return true;
}

bool Store::flush() {
    if (!dirty_ || savingOffNow()) return true;  // a second game saves nothing: said at open()
    if (!usable_) {
        std::string where = filePath_.empty() ? std::string("(no folder)") : filePath_;
        log::error("store: cannot save " + where + ": the folder could not be used; " +
                   std::to_string(values_.size()) + " keys stay in memory only");
        return false;
    }
    if (readOnly_) {
        // Said once: the game flushes after every change and one line tells it all.
        if (!refusalLogged_)
            log::error("store: not saving over " + filePath_ +
                       ", which could not be read at start; " + std::to_string(values_.size()) +
                       " keys stay in memory only");
        refusalLogged_ = true;
        return false;
    }
    Values merged, disk;
    if (!mergeWithDisk(merged, disk, /*writing=*/true)) return false;
    if (!replaceDurably(filePath_, encode(merged))) return false;
    const bool tookFromDisk = merged != values_;
    values_ = std::move(merged);
    base_ = values_;
    dirty_ = false;
    if (afterWrite_) afterWrite_();
    if (tookFromDisk && afterMerge_) afterMerge_();
    return true;
}

void Store::refresh() {
    if (!usable_ || readOnly_) return;
    Values merged, disk;
    if (!mergeWithDisk(merged, disk, /*writing=*/false) || merged == values_) return;
    values_ = std::move(merged);
    base_ = std::move(disk);
    dirty_ = values_ != base_;
    if (afterMerge_) afterMerge_();
}

bool Store::replaceDurably(const std::string& path, std::string_view bytes) const {
    std::string why;
    if (replaceFile(path, folder_, bytes, why)) return true;
    log::error("store: cannot save " + path + ": " + why);
    return false;
}

bool Store::isValidFileName(std::string_view name) {
    if (name.empty() || name[0] == '.' || name == kFileName || name == kLockName) return false;
    for (char c : name)
        if (c <= ' ' || c > '~' || c == '/' || c == '\\') return false;
    return true;
}

bool Store::writeFile(std::string_view name, std::string_view bytes) {
    if (!isValidFileName(name)) {
        log::error("store: '" + std::string(name) + "' is no name for a file beside the save");
        fileWriteFailed_ = true;
        return false;
    }
    if (savingOffNow()) return true;
    if (!usable_) {
        memoryFiles_[std::string(name)] = std::string(bytes);
        return true;
    }
    if (!replaceDurably((fs::path(folder_) / name).string(), bytes)) {
        fileWriteFailed_ = true;
        return false;
    }
    if (afterWrite_) afterWrite_();
    return true;
}

std::optional<std::string> Store::readFile(std::string_view name) const {
    if (!isValidFileName(name)) return std::nullopt;
    if (!usable_) {
        auto it = memoryFiles_.find(name);
        if (it == memoryFiles_.end()) return std::nullopt;
        return it->second;
    }
    const std::string path = (fs::path(folder_) / name).string();
    std::string bytes;
    int err = 0;
    switch (readWholeFile(path, openFile_ ? openFile_ : openForReading, sizeCap(FileKind::Run),
                          bytes, err)) {
        case ReadResult::Read:
            return bytes;
        case ReadResult::Missing:
            return std::nullopt;
        case ReadResult::CannotRead:
        case ReadResult::NotAFile:
            log::error("store: cannot read " + path + " (" + std::strerror(err) + ")");
            return std::nullopt;
    }
    return std::nullopt;
}

std::string Store::setFileAside(std::string_view name, std::string_view why) {
    if (!isValidFileName(name) || savingOffNow()) return {};
    if (!usable_) {
        auto it = memoryFiles_.find(name);
        if (it == memoryFiles_.end()) return {};
        std::string aside = std::string(name) + "." + std::string(why);
        memoryFiles_[aside] = it->second;
        memoryFiles_.erase(it);
        return aside;
    }
    const std::string path = (fs::path(folder_) / name).string();
    const std::string aside = firstFreeName(path, why);
    if (aside.empty()) {
        log::error("store: could not move " + path + " aside (no free name)");
        return {};
    }
    if (std::rename(path.c_str(), aside.c_str()) != 0) {
        log::error("store: could not move " + path + " aside (" + std::strerror(errno) + ")");
        return {};
    }
    int err = 0;
    syncFolder(folder_, err);
    if (afterWrite_) afterWrite_();
    return aside;
}

std::optional<Store::Values> Store::parseText(std::string_view text, std::string& why) {
    Values values;
    if (std::optional<std::string> reason = parse(text, values)) {
        why = *reason;
        return std::nullopt;
    }
    return values;
}

std::string Store::encodeText(const Values& values) {
    return encode(values);
}

std::string Store::fileText() const {
    return encode(values_);
}

std::optional<std::vector<std::pair<std::string, int32_t>>> Store::readFileText(
    std::string_view fileText, std::string& why) {
    std::optional<Values> values = parseText(fileText, why);
    if (!values) return std::nullopt;
    return std::vector<std::pair<std::string, int32_t>>(values->begin(), values->end());
}

bool Store::replaceWith(std::string_view fileText, std::string& why) {
    Values incoming;
    if (std::optional<std::string> reason = parse(fileText, incoming)) {
        why = *reason;
        return false;
    }
    if (!usable_ || readOnly_ || savingOffNow()) {
        why = savingOff_ ? "another game is using the save folder"
              : usable_  ? "the save file here could not be read at start and is not replaced"
                         : "the save folder cannot be used";
        return false;
    }
    // Taken whole, not merged: the carried save replaces every value of the one here.
    if (!replaceDurably(filePath_, encode(incoming))) {
        why = "it could not be saved (see the log)";
        return false;
    }
    values_ = std::move(incoming);
    base_ = values_;
    dirty_ = false;
    if (afterWrite_) afterWrite_();
    return true;
}

std::vector<std::pair<std::string, int32_t>> Store::entries() const {
    return {values_.begin(), values_.end()};
}

bool writeFileSafely(const std::string& path, std::string_view bytes, std::string& why) {
    fs::path folder = fs::path(path).parent_path();
    return replaceFile(path, folder.empty() ? "." : folder.string(), bytes, why);
}

std::string Store::defaultFolder() {
    // The XDG rules: a relative path in XDG_DATA_HOME is invalid and ignored.
    const char* xdg = std::getenv("XDG_DATA_HOME");
    if (xdg && *xdg && fs::path(xdg).is_absolute()) return (fs::path(xdg) / "chargeball").string();
    const char* home = std::getenv("HOME");
    fs::path base = (home && *home) ? fs::path(home) : fs::path(".");
    return (base / ".local" / "share" / "chargeball").string();
}

}  // namespace eng
