// The game's save data: named 32-bit integers (best scores, settings) kept in one small text
// file that survives restarts and crashes. Writes go to memory at once; flush() makes all of
// them durable together, so a crash leaves either the old file or the new one, never a mix.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace eng {

class Store {
  public:
    using Values = std::map<std::string, int32_t, std::less<>>;

    Store() = default;
    ~Store();
    Store(const Store&) = delete;
    Store& operator=(const Store&) = delete;

    // Opens (or starts) the store in `folder`, creating it with its parents when missing; the
    // file is folder/"prefs.txt". One game at a time writes a folder: open() takes an advisory
    // lock on folder/"prefs.lock" (held until the store is closed or destroyed). When another
    // game holds it, this store loads the save, says so in one line and saves nothing while
    // that game runs: flush() and writeFile() do nothing and report success, replaceWith()
    // refuses. Each of them first tries the lock again: once the other game has ended, this one
    // takes the folder over (one more line) and saves, merging as below. A file that cannot be
    // parsed, or something other than a file in its place, is logged (one line with its path and
    // where it was kept), renamed aside to "prefs.txt.corrupt-N" with the first free N, and the
    // store starts empty. A file that cannot be opened or read (no permission, an I/O error) is
    // left untouched: one log line, the store starts empty in memory and flush() refuses to save
    // over it. Returns false only when the folder cannot be used at all: the store then lives in
    // memory and flush() fails with a log line.
    bool open(const std::string& folder);
    // Lets go of the folder (the lock); the values stay in memory.
    void close();

    // Off: open() takes no lock, so that a test can run two writers on one folder (the game
    // turns it off when CHARGEBALL_UNLOCKED_SAVES=1 is set, for the same trials).
    void setLocking(bool on) { locking_ = on; }
    // Another game held the folder (at open() or at the last try since): this one plays on
    // without saving.
    bool savingOff() const { return savingOff_; }

    // How open() opens the file for reading (::open by default); lets a test stand in for a
    // file the player may not read, which root always can.
    using OpenFunction = int (*)(const char* path, int flags);
    void setOpenFunction(OpenFunction openFile) { openFile_ = openFile; }

    bool hasKey(std::string_view key) const;
    int32_t getInt(std::string_view key) const;  // a missing key reads 0
    // In memory at once. Keys are non-empty printable ASCII without '=' or spaces; an invalid key
    // is logged and ignored.
    void setInt(std::string_view key, int32_t value);
    void deleteKey(std::string_view key);

    // How the value of one key is combined when the file on disk has changed since this store
    // last read or wrote it (another writer): Larger and Smaller keep the better of the two
    // values, Latest keeps this store's value when it changed the key since then and the disk's
    // otherwise. A key only one side holds keeps that side's value.
    enum class MergeRule { Latest, Larger, Smaller };
    using MergeRuleFunction = MergeRule (*)(std::string_view key);
    // The rule of every key (default: Latest for all), set by whoever knows what the keys mean.
    void setMergeRule(MergeRuleFunction rule) { mergeRule_ = rule; }
    // Called after a flush that took values from the disk, so that copies of them can follow.
    void setAfterMerge(std::function<void()> afterMerge) { afterMerge_ = std::move(afterMerge); }
    // The value two writers' values of `key` combine to, `base` being what this store last read
    // (nullopt: a side without the key). Exposed for the merge's tests.
    static std::optional<int32_t> merged(MergeRule rule, std::optional<int32_t> base,
                                         std::optional<int32_t> mine, std::optional<int32_t> disk);

    // Makes every written key durable at once: the file on disk is read again first and merged
    // key by key (setMergeRule), then written (a temp file created afresh, never through a link;
    // fsync, rename, fsync of the folder). Nothing changed: does nothing and returns true. On
    // failure: logs the path and the reason, leaves the old file untouched, keeps the data in
    // memory and stays dirty. After a file that could not be read, refuses (logged once).
    bool flush();
    bool dirty() const { return dirty_; }
    // Takes in what another game saved since this store last read or wrote the file, merged by
    // the same rule, without writing anything (then the after-merge call runs). A file that
    // cannot be read now changes nothing.
    void refresh();
    // Called after every flush that wrote the file (the web build copies the folder out to the
    // browser's storage then).
    void setAfterWrite(std::function<void()> afterWrite) { afterWrite_ = std::move(afterWrite); }

    // --- Files kept beside the save (a stage's best run, say) --------------------------------
    // `name` is a plain file name in the save folder (no folder part, not the store's own file).
    // Written durably by the same rules as flush() (a fresh temp file, fsync, rename, fsync of
    // the folder), then the after-write call runs. A store without a usable folder keeps them in
    // memory for this run. False with a log line naming the file on any failure or a bad name.
    bool writeFile(std::string_view name, std::string_view bytes);
    // A write of a file beside the save failed since open() (each logged as it happened).
    bool fileWriteFailed() const { return fileWriteFailed_; }
    // The whole file; nullopt when there is none (or it cannot be read: logged).
    std::optional<std::string> readFile(std::string_view name) const;
    // Renames the file to name.`why`-N (the first free N) so that it is no longer used but not
    // lost either; the new name, or empty (logged) when it could not be moved.
    std::string setFileAside(std::string_view name, std::string_view why);

    // The save file as flush() writes it, for carrying it to another machine.
    std::string fileText() const;
    // Takes a save file carried from another machine (fileText there) in place of every value,
    // read by the same reader open() uses, and makes it durable at once (a temp file, then a
    // rename). A file that does not read, or that cannot be saved, is refused with the reason
    // in `why` (for a person, e.g. "bad checksum", "line 3: bad value for 'BgmVolume'") and the
    // values and the file stay as they were.
    bool replaceWith(std::string_view fileText, std::string& why);
    // Reads a save file's text as open() and replaceWith() do, without taking it: the values,
    // or nullopt with the reason in `why`.
    static std::optional<std::vector<std::pair<std::string, int32_t>>> readFileText(
        std::string_view fileText, std::string& why);

    std::vector<std::pair<std::string, int32_t>> entries() const;  // sorted by key
    const std::string& filePath() const { return filePath_; }

    // $XDG_DATA_HOME/chargeball when set and non-empty, else $HOME/.local/share/chargeball.
    static std::string defaultFolder();

    static bool isValidKey(std::string_view key);

    // A save file's text read into values by the reader open() uses (nullopt, the reason in
    // `why`, when it does not read), and values written as flush() writes them: for merging two
    // copies of one save kept apart (the web build's tabs).
    static std::optional<Values> parseText(std::string_view text, std::string& why);
    static std::string encodeText(const Values& values);

    // Plain printable names without a folder part, not starting with '.', not "prefs.txt" nor
    // "prefs.lock".
    static bool isValidFileName(std::string_view name);

  private:
    void load();
    void lockFolder();
    // Whether saving is still off, trying the lock once more first.
    bool savingOffNow();
    // The file on disk as it is now (`disk`), merged with this store's values into `out`. False
    // when it cannot be read; `writing`: a file that is no save is then kept aside (logged) and
    // counts as empty, and a file that cannot be read is logged.
    bool mergeWithDisk(Values& out, Values& disk, bool writing);
    bool replaceDurably(const std::string& path, std::string_view bytes) const;
    // Renames a file that is no save aside (one log line ending with `then`).
    void keepAside(const std::string& reason, const std::string& then);

    Values values_;
    Values base_;  // the file's values as this store last read or wrote them
    std::string folder_;
    std::string filePath_;
    bool usable_ = false;         // false: the folder could not be used, the store lives in memory
    bool readOnly_ = false;       // true: the file could not be read and must not be replaced
    bool refusalLogged_ = false;  // the refusal to save over it was logged
    bool dirty_ = false;
    bool locking_ = true;
    bool savingOff_ = false;  // another game holds the folder
    int lockFd_ = -1;
    bool fileWriteFailed_ = false;
    MergeRuleFunction mergeRule_ = nullptr;
    std::function<void()> afterMerge_;
    OpenFunction openFile_ = nullptr;
    std::function<void()> afterWrite_;
    std::map<std::string, std::string, std::less<>> memoryFiles_;  // files of a folderless store
};

// Writes `path` by the store's own rule, for a file the player asked for (the handed-out save):
// a temp file beside it created afresh (never through a link), fsync, rename over `path`, fsync
// of the folder. False with the reason in `why` ("writing X.tmp failed (No space left...)").
bool writeFileSafely(const std::string& path, std::string_view bytes, std::string& why);

}  // namespace eng
