/*
 * Turns a path into either the file's whole contents or a refusal that says why. readFile decides
 * whether a link may be followed, opens the path, checks the type and size of what it opened, then
 * reads in chunks up to the cap for that kind of file. Two pieces of process-wide state steer it:
 * a mutex-guarded list of folders whose links are followed, which must be filled before the reads
 * that depend on it, and an atomic stop flag.
 */
#include "engine/base/file_read.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <mutex>
#include <vector>

namespace eng {
namespace {

constexpr size_t kKiB = 1024, kMiB = 1024 * kKiB;

std::atomic<bool> g_stop{false};
// A signal handler may only touch atomics that are lock-free, so a platform without them must fail
// to build.
static_assert(std::atomic<bool>::is_always_lock_free);

// Guards the list returned by followedFolders(); hold it for as long as that reference is in use.
// Both are function-local statics, so they are ready even if called during static initialisation.
std::mutex& foldersLock() {
    static std::mutex m;
    return m;
}
std::vector<std::string>& followedFolders() {
    static std::vector<std::string> folders;
    return folders;
}

// Compares text only, without resolving the path, so a folder matches just in the spelling it was
// given. The character after the prefix must be a slash: "a/b" covers "a/b/c" but not "a/bc". The
// root folder already ends in one.
bool underFollowedFolder(const std::string& path) {
    std::lock_guard<std::mutex> lock(foldersLock());
    for (const std::string& folder : followedFolders())
        if (path.size() > folder.size() && path.compare(0, folder.size(), folder) == 0 &&
            (folder.back() == '/' || path[folder.size()] == '/'))
            return true;
    return false;
}

// Whole units, rounded down: 64 * kKiB gives "64 KB" and 1024 * kMiB gives "1 GB".
std::string megabytes(size_t bytes) {
    if (bytes < kMiB) return std::to_string(bytes / kKiB) + " KB";
    if (bytes < 1024 * kMiB) return std::to_string(bytes / kMiB) + " MB";
    return std::to_string(bytes / (1024 * kMiB)) + " GB";
}

// What is there in a file's place, for the refusal.
const char* whatIsThere(mode_t mode) {
    if (S_ISDIR(mode)) return "a folder";
    if (S_ISFIFO(mode)) return "a pipe (FIFO)";
    if (S_ISCHR(mode) || S_ISBLK(mode)) return "a device";
    if (S_ISSOCK(mode)) return "a socket";
    if (S_ISLNK(mode)) return "a symbolic link";
    return "not a regular file";
}

// Builds every result that is not Read; `bytes` stays empty, so a partly read file never reaches
// the caller.
FileRead refused(const std::string& path, FileRead::Status status, const std::string& why,
                 int errorNumber) {
    FileRead r;
    r.status = status;
    r.why = why;
    r.error = path + ": " + why;
    r.errorNumber = errorNumber;
    return r;
}

}  // namespace

size_t sizeCap(FileKind kind) {
    // Each far above the largest real file of its kind (see the comment at each).
    switch (kind) {
        case FileKind::Content:
            return 4 * kMiB;  // the largest stage layout is about 110 KB
        case FileKind::TextTable:
            return 1 * kMiB;  // a language's table is about 7 KB
        case FileKind::Mixers:
            return 64 * kKiB;  // a few hundred bytes
        case FileKind::InputScript:
        case FileKind::Run:
            // A recorded session is about 6.5 MB an hour of constant dragging; a clear about 15 KB.
            return 32 * kMiB;
        case FileKind::Demo:
            return 1 * kMiB;  // a demo clear is about 11 KB
        case FileKind::Import:
            return 1 * kMiB;  // a save is under 1 KB
        case FileKind::Sound:
            return 1 * kMiB;  // the longest tune's text is about 14 KB
        case FileKind::Wave:
            return 64 * kMiB;  // over five minutes of 48 kHz 16-bit stereo
        case FileKind::Picture:
            return 16 * kMiB;  // the largest picture is about 13 KB
        case FileKind::Font:
            return 64 * kMiB;  // the Japanese font is about 4 MB; large CJK fonts reach 20 MB
        case FileKind::Recording:
            return 1024 * kMiB;  // about 45 minutes of the mix as float stereo
        case FileKind::System:
            return 1 * kMiB;
    }
    // Reached only by a value outside the enum, as the switch covers every enumerator.
    return 1 * kMiB;
}

const char* kindName(FileKind kind) {
    switch (kind) {
        case FileKind::Content:
            return "a content file";
        case FileKind::TextTable:
            return "a text table";
        case FileKind::Mixers:
            return "the mixers file";
        case FileKind::InputScript:
            return "an input script";
        case FileKind::Run:
            return "a run";
        case FileKind::Demo:
            return "a demo";
        case FileKind::Import:
            return "a save";
        case FileKind::Sound:
            return "a sound definition";
        case FileKind::Wave:
            return "a sound";
        case FileKind::Picture:
            return "a picture";
        case FileKind::Font:
            return "a font";
        case FileKind::Recording:
            return "a recording";
        case FileKind::System:
            return "a system file";
    }
    return "a file";
}

FileRead readFile(const std::string& path, FileKind kind, Links links) {
    using S = FileRead::Status;
    if (path.empty()) return refused("(no path)", S::Missing, "no file named", ENOENT);
    const bool follow = links == Links::Followed || underFollowedFolder(path);
    // O_NONBLOCK: opening a pipe with no writer would otherwise wait for one, forever.
    int flags = O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY;
    // With this flag, open fails with ELOOP when the last part of the path is a link.
    if (!follow) flags |= O_NOFOLLOW;
    int fd = -1;
    // A signal can interrupt the open. It is tried again unless that signal asked for a stop, in
    // which case the EINTR is reported below as Failed.
    do {
        fd = ::open(path.c_str(), flags);
    } while (fd < 0 && errno == EINTR && !stopRequested());
    if (fd < 0) {
        // Saved at once, because later calls may overwrite errno.
        const int err = errno;
        if (err == ENOENT) return refused(path, S::Missing, "no such file", err);
        struct stat link {};
        // ELOOP has two causes here: a link met under O_NOFOLLOW, or a real loop. lstat looks at
        // the link itself and tells them apart.
        if (err == ELOOP && !follow && ::lstat(path.c_str(), &link) == 0 && S_ISLNK(link.st_mode))
            return refused(path, S::Refused,
                           "a symbolic link, which is not followed here (only where the path, or "
                           "its content folder, is named on the command line)",
                           err);
        if (err == ELOOP)
            return refused(path, S::Refused,
                           "a loop of symbolic links (" + std::string(std::strerror(err)) + ")",
                           err);
        if (err == EISDIR) return refused(path, S::Refused, "a folder, not a file", err);
        return refused(path, S::Failed, std::string("cannot open: ") + std::strerror(err), err);
    }
    struct stat st {};
    // Asks about the open descriptor, not the path, so the file checked is the one read even if
    // the path is replaced meanwhile.
    if (::fstat(fd, &st) != 0) {
        const int err = errno;
        ::close(fd);
        return refused(path, S::Failed, std::string("cannot read: ") + std::strerror(err), err);
    }
    const size_t cap = sizeCap(kind);
    if (!S_ISREG(st.st_mode)) {
        ::close(fd);
        return refused(path, S::Refused,
                       std::string(whatIsThere(st.st_mode)) + ", not a file; " + kindName(kind) +
                           " is read only from a regular file",
                       S_ISDIR(st.st_mode) ? EISDIR : EINVAL);
    }
    // `atLeast` is for a file found too long while reading, when its full length is unknown;
    // otherwise the message gives the exact size.
    auto tooBig = [&](size_t bytes, bool atLeast) {
        const std::string limit = "the " + megabytes(cap) + " that " + kindName(kind) + " may hold";
        return refused(
            path, S::Refused,
            atLeast ? "longer than " + limit : std::to_string(bytes) + " bytes, more than " + limit,
            EFBIG);
    };
    // Refuses before reading or reserving memory. A size equal to the cap is allowed.
    if (st.st_size > 0 && static_cast<unsigned long long>(st.st_size) > cap) {
        ::close(fd);
        return tooBig(static_cast<size_t>(st.st_size), false);
    }
    // The file is read to its end whatever its stated size says (files of /proc say 0), and
    // never past the cap.
    FileRead r;
    r.status = S::Read;
    if (st.st_size > 0) r.bytes.reserve(static_cast<size_t>(st.st_size));
    char buf[64 * 1024];
    for (;;) {
        // Also tested before the first chunk, so while a stop request stands even a small file is
        // not read.
        if (stopRequested()) {
            ::close(fd);
            return refused(path, S::Failed, "reading stopped", EINTR);
        }
        ssize_t n = ::read(fd, buf, sizeof buf);
        if (n == 0) break;
        if (n < 0) {
            const int err = errno;
            // Back to the top of the loop, where a stop requested by the interrupting signal is
            // noticed.
            if (err == EINTR) continue;
            ::close(fd);
            return refused(path, S::Failed, std::string("cannot read: ") + std::strerror(err), err);
        }
        // Tested before appending, so `bytes` never exceeds the cap even if the file grows during
        // the read or stated no size.
        if (r.bytes.size() + static_cast<size_t>(n) > cap) {
            ::close(fd);
            return tooBig(cap, true);
        }
        r.bytes.append(buf, static_cast<size_t>(n));
    }
    ::close(fd);
    return r;
}

void followLinksUnder(const std::string& folder) {
    if (folder.empty()) return;
    // Trailing slashes go, so "content/" and "content" are one entry; "/" alone stays.
    std::string f = folder;
    while (f.size() > 1 && f.back() == '/') f.pop_back();
    std::lock_guard<std::mutex> lock(foldersLock());
    auto& folders = followedFolders();
    if (std::find(folders.begin(), folders.end(), f) == folders.end()) folders.push_back(f);
}

void forgetFollowedFolders() {
    std::lock_guard<std::mutex> lock(foldersLock());
    followedFolders().clear();
}

// Relaxed order is enough, as the flag publishes no other data. It stays set until
// clearStopRequest().
void requestStop() {
    g_stop.store(true, std::memory_order_relaxed);
}
void clearStopRequest() {
    g_stop.store(false, std::memory_order_relaxed);
}
bool stopRequested() {
    return g_stop.load(std::memory_order_relaxed);
}

}  // namespace eng
