// The store's file and its durable save. The file is plain text so that a player (or a developer)
// can read and diff it; the checksum line catches a file cut short or edited by hand, and such a
// file is kept aside whole rather than half-loaded, so no record is silently lost or invented.
#include "engine/base/store.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <optional>
#include <system_error>

#include "engine/base/file_read.h"
#include "engine/base/log.h"

namespace eng {
namespace {

namespace fs = std::filesystem;

constexpr std::string_view kHeader = "chargeball-store 1\n";
constexpr std::string_view kChecksumPrefix = "checksum=";
constexpr std::string_view kFileName = "prefs.txt";

using Values = std::map<std::string, int32_t, std::less<>>;

// CRC-32 as in zip and PNG (reflected polynomial 0xEDB88320), table built at compile time.
constexpr std::array<uint32_t, 256> makeCrcTable() {
    std::array<uint32_t, 256> table{};
    for (uint32_t i = 0; i < 256; ++i) {
        uint32_t c = i;
        for (int bit = 0; bit < 8; ++bit) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
        table[i] = c;
    }
    return table;
}
constexpr std::array<uint32_t, 256> kCrcTable = makeCrcTable();

uint32_t crc32(std::string_view bytes) {
    uint32_t c = 0xFFFFFFFFu;
    for (unsigned char b : bytes) c = kCrcTable[(c ^ b) & 0xFF] ^ (c >> 8);
    return c ^ 0xFFFFFFFFu;
}

std::string hex8(uint32_t v) {
    char buf[9];
    std::snprintf(buf, sizeof buf, "%08x", v);
    return buf;
}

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
    out += hex8(crc);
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
    std::string_view digits = line.substr(kChecksumPrefix.size());
    if (digits.size() != 8) return false;
    for (char c : digits)
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
    std::from_chars(digits.data(), digits.data() + digits.size(), crc, 16);
    return true;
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

}  // namespace

bool Store::isValidKey(std::string_view key) {
    if (key.empty()) return false;
    for (char c : key)
        if (c <= ' ' || c > '~' || c == '=') return false;
    return true;
}

bool Store::open(const std::string& folder) {
    values_.clear();
    dirty_ = false;
    usable_ = false;
    readOnly_ = false;
    refusalLogged_ = false;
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
    load();
    return true;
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
            keepAside(std::strerror(err));
            return;
        case ReadResult::Read:
            if (std::optional<std::string> reason = parse(bytes, values_)) keepAside(*reason);
            return;
    }
}

void Store::keepAside(const std::string& reason) {
    values_.clear();
    std::string aside;
    for (int n = 1; n < 100000 && aside.empty(); ++n) {
        std::string candidate = filePath_ + ".corrupt-" + std::to_string(n);
        if (!pathExists(candidate)) aside = candidate;
    }
    std::string head = "store: " + filePath_ + " could not be loaded (" + reason + "); ";
    if (!aside.empty() && std::rename(filePath_.c_str(), aside.c_str()) == 0) {
        log::error(head + "kept it as " + aside + " and started empty");
    } else {
        std::string why = aside.empty() ? "no free name" : std::strerror(errno);
        log::error(head + "could not keep it aside (" + why + "); started empty");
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

bool Store::flush() {
    if (!dirty_) return true;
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
    if (!replaceDurably(filePath_, encode(values_))) return false;
    dirty_ = false;
    if (afterWrite_) afterWrite_();
    return true;
}

bool Store::replaceDurably(const std::string& path, std::string_view bytes) const {
    const std::string temp = path + ".tmp";
    int err = 0;
    if (!writeDurably(temp, bytes, err)) {
        log::error("store: cannot save " + path + ": writing " + temp + " failed (" +
                   std::strerror(err) + ")");
        return false;
    }
    if (std::rename(temp.c_str(), path.c_str()) != 0) {
        err = errno;
        ::unlink(temp.c_str());
        log::error("store: cannot save " + path + ": renaming " + temp + " failed (" +
                   std::strerror(err) + ")");
        return false;
    }
    if (!syncFolder(folder_, err)) {
        log::error("store: saved " + path + " but syncing folder " + folder_ + " failed (" +
                   std::strerror(err) + ")");
        return false;
    }
    return true;
}

bool Store::isValidFileName(std::string_view name) {
    if (name.empty() || name[0] == '.' || name == kFileName) return false;
    for (char c : name)
        if (c <= ' ' || c > '~' || c == '/' || c == '\\') return false;
    return true;
}

bool Store::writeFile(std::string_view name, std::string_view bytes) {
    if (!isValidFileName(name)) {
        log::error("store: '" + std::string(name) + "' is no name for a file beside the save");
        return false;
    }
    if (!usable_) {
        memoryFiles_[std::string(name)] = std::string(bytes);
        return true;
    }
    if (!replaceDurably((fs::path(folder_) / name).string(), bytes)) return false;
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
    if (!isValidFileName(name)) return {};
    if (!usable_) {
        auto it = memoryFiles_.find(name);
        if (it == memoryFiles_.end()) return {};
        std::string aside = std::string(name) + "." + std::string(why);
        memoryFiles_[aside] = it->second;
        memoryFiles_.erase(it);
        return aside;
    }
    const std::string path = (fs::path(folder_) / name).string();
    for (int n = 1; n < 100000; ++n) {
        std::string candidate = path + "." + std::string(why) + "-" + std::to_string(n);
        if (pathExists(candidate)) continue;
        if (std::rename(path.c_str(), candidate.c_str()) != 0) {
            log::error("store: could not move " + path + " aside (" + std::strerror(errno) + ")");
            return {};
        }
        int err = 0;
        syncFolder(folder_, err);
        if (afterWrite_) afterWrite_();
        return candidate;
    }
    log::error("store: could not move " + path + " aside (no free name)");
    return {};
}

std::string Store::fileText() const {
    return encode(values_);
}

bool Store::replaceWith(std::string_view fileText, std::string& why) {
    Values incoming;
    if (std::optional<std::string> reason = parse(fileText, incoming)) {
        why = *reason;
        return false;
    }
    if (!usable_ || readOnly_) {
        why = usable_ ? "the save file here could not be read at start and is not replaced"
                      : "the save folder cannot be used";
        return false;
    }
    Values before = std::exchange(values_, std::move(incoming));
    const bool wasDirty = std::exchange(dirty_, true);
    if (!flush()) {
        values_ = std::move(before);
        dirty_ = wasDirty;
        why = "it could not be saved (see the log)";
        return false;
    }
    return true;
}

std::vector<std::pair<std::string, int32_t>> Store::entries() const {
    return {values_.begin(), values_.end()};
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
