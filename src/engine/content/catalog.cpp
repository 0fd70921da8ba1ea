/*
 * Reads the catalogues of a content folder into tables of scene and template names, and turns the
 * files they name into trees of content values. parseContentText feeds the YAML parser's events to
 * ValueReader, which builds the tree in place. ContentLibrary::document resolves a relative path
 * through the added folders, parses the file, lets a registered reader rework it, and caches the
 * result until a reload, a forget or a change of folders drops it. Open hooks and document readers
 * sit in lists shared by all libraries, so a hook has to be added before the open it should take
 * part in.
 */
#include "engine/content/catalog.h"

#include <yaml-cpp/eventhandler.h>
#include <yaml-cpp/yaml.h>

#include <algorithm>
#include <filesystem>
#include <optional>
#include <sstream>

#include "engine/base/file_read.h"
#include "engine/base/log.h"
#include "engine/content/json_text.h"

namespace eng {

namespace fs = std::filesystem;

// --- Text to content values -------------------------------------------------------------------

namespace {

// The text is read as a stream of parser events straight into content values: the parser's own
// node graph costs several times the values' memory. An alias is a copy of its anchor's value,
// so an alias inside its own anchor (a cycle) and nested aliases expanding to billions of values
// are refused, as are values nested too deep for the builder's recursion.
constexpr size_t kMaxValueDepth = 200;
constexpr size_t kMaxValuesPerDocument = 500'000;

// Writes each value straight into its parent. `open_` holds the path from the document down to the
// innermost unfinished list or map; place() makes the slot there, the handler fills it, and
// finish() or end() stores a copy if the value carries an anchor.
class ValueReader : public YAML::EventHandler {
  public:
    // Carries nothing itself: fail() has written the message by then, and parseContentText catches
    // this type separately so that the message is left alone.
    struct Refused {};  // thrown to end the parse at the first mistake; `error` says why

    ValueReader(std::shared_ptr<const std::string> file, ContentValue& root, std::string& error)
        : file_(std::move(file)), root_(root), error_(error) {}

    void OnDocumentStart(const YAML::Mark&) override {}
    void OnDocumentEnd() override {}
    void OnNull(const YAML::Mark& mark, YAML::anchor_t anchor) override {
        // A null leaves the slot as place() made it, with just its file and line set, yet counts
        // as one value.
        finish(place(mark), anchor, 1);
    }
    void OnScalar(const YAML::Mark& mark, const std::string&, YAML::anchor_t anchor,
                  const std::string& value) override {
        // In a map, scalars alternate between key and value: for "a: 1" the first event goes to
        // takeKey and the second is stored under it. Keys are not counted as values.
        if (!open_.empty() && open_.back().value->isMap() && open_.back().expectKey) {
            takeKey(mark, value);
            return;
        }
        ContentValue& v = place(mark);
        v.kind = ContentValue::Kind::Scalar;
        v.scalar = value;
        finish(v, anchor, 1);
    }
    void OnAlias(const YAML::Mark& mark, YAML::anchor_t anchor) override {
        int line = mark.line + 1;
        // An anchor is stored only once its list or map ends, so a cycle would fail the lookup
        // below anyway; looking through the open ones first gives it a message that names the
        // cause.
        for (const auto& o : open_)
            if (o.anchor == anchor)
                fail(line, "an alias refers to a value it is inside (the anchor at line " +
                               std::to_string(o.value->line) + " contains itself)");
        auto it = anchors_.find(anchor);
        if (it == anchors_.end()) fail(line, "an alias names no finished value");
        aliasesUsed_ = true;
        // Counted before the copy is made, so an expansion that is too large is refused without
        // taking its memory. With lists of ten aliases to the level below, the sizes run 11, 111,
        // 1111 and so on, and the sixth level passes the cap.
        count(line, it->second.second);
        ContentValue& v = place(mark);
        // The copy brings the anchor's own line with it, so a later message about the value points
        // to where it was written; the alias's line serves only if the copy has none.
        int keep = v.line;
        v = it->second.first;
        if (v.line <= 0) v.line = keep;
    }
    void OnSequenceStart(const YAML::Mark& mark, const std::string&, YAML::anchor_t anchor,
                         YAML::EmitterStyle::value) override {
        start(mark, anchor, ContentValue::Kind::List);
    }
    void OnSequenceEnd() override { end(); }
    void OnMapStart(const YAML::Mark& mark, const std::string&, YAML::anchor_t anchor,
                    YAML::EmitterStyle::value) override {
        start(mark, anchor, ContentValue::Kind::Map);
    }
    void OnMapEnd() override { end(); }

  private:
    struct Open {
        // Points into the parent's items or entries. The parent gets no new element while this one
        // is open, because place() adds to the innermost open value, so the address holds until
        // end() has finished with it.
        ContentValue* value;
        YAML::anchor_t anchor;
        // The count before this value itself, so that end() can subtract: a list started at 4 with
        // two scalars ends at 7, and 7 - 4 = 3 values, the list included.
        size_t madeBefore;
        bool expectKey = true;  // maps: the next event is a key
        std::string key;
        int keyLine = 0;
    };

    [[noreturn]] void fail(int line, const std::string& message) {
        error_ = *file_ + ":" + std::to_string(line) + ": " + message;
        throw Refused{};
    }

    void count(int line, size_t values) {
        made_ += values;
        // Exactly the cap still passes. The sum cannot overflow, since an anchor's size was itself
        // held to the cap when it was counted.
        if (made_ > kMaxValuesPerDocument)
            fail(line, "more than " + std::to_string(kMaxValuesPerDocument) +
                           " values in one file" +
                           (aliasesUsed_ ? " (aliases expanding too far?)" : ""));
    }

    // Where the next value goes: the document, the open list's next item or the open map's
    // entry for the key just read. Its line is its own, else its key's or its list's.
    ContentValue& place(const YAML::Mark& mark) {
        ContentValue* v = nullptr;
        int parentLine = 1;
        if (open_.empty()) {
            v = &root_;
        } else if (Open& o = open_.back(); o.value->isList()) {
            o.value->items.emplace_back();
            v = &o.value->items.back();
            parentLine = o.value->line;
        } else {
            // Only OnScalar hands over keys, so a null, an alias, a list or a map in key position
            // ends up here and is refused.
            if (o.expectKey) fail(mark.line + 1, "a key must be a plain word");
            o.value->entries.emplace_back(std::move(o.key), ContentValue{});
            v = &o.value->entries.back().second;
            parentLine = o.keyLine;
            o.expectKey = true;
        }
        v->file = file_;
        v->line = mark.line >= 0 ? mark.line + 1 : parentLine;
        return *v;
    }

    void takeKey(const YAML::Mark& mark, const std::string& key) {
        Open& o = open_.back();
        int line = mark.line + 1;
        // Refused here because `entries` is a plain sequence that would keep both.
        for (const auto& [k, _] : o.value->entries)
            if (k == key) fail(line, "duplicate key '" + key + "'");
        o.key = key;
        o.keyLine = line;
        o.expectKey = false;
    }

    void start(const YAML::Mark& mark, YAML::anchor_t anchor, ContentValue::Kind kind) {
        ContentValue& v = place(mark);
        v.kind = kind;
        count(v.line, 1);
        // Checks the lists and maps already open: with 200 of them the next one is refused, while
        // scalars inside the 200th are still read.
        if (open_.size() >= kMaxValueDepth)
            fail(v.line, "values nested more than " + std::to_string(kMaxValueDepth) + " deep");
        open_.push_back(Open{&v, anchor, made_ - 1, true, {}, 0});
    }

    void end() {
        Open o = std::move(open_.back());
        open_.pop_back();
        // Stores a copy, not a pointer: the value may move when its parent's list grows. Anchor 0
        // means there is none.
        if (o.anchor) anchors_[o.anchor] = {*o.value, made_ - o.madeBefore};
    }

    void finish(ContentValue& v, YAML::anchor_t anchor, size_t values) {
        count(v.line, values);
        if (anchor) anchors_[anchor] = {v, values};
    }

    std::shared_ptr<const std::string> file_;
    ContentValue& root_;
    std::string& error_;
    std::vector<Open> open_;  // the lists and maps being read, outermost first
    std::map<YAML::anchor_t, std::pair<ContentValue, size_t>> anchors_;  // value, values in it
    size_t made_ = 0;
    bool aliasesUsed_ = false;
};

// The kind of content a file is, for its size cap: the text tables and the mixers are small.
FileKind contentKind(std::string_view relative) {
    // Judged by the content-relative path, so a file in an added folder gets the same cap as the
    // one it replaces.
    if (relative.starts_with("text/")) return FileKind::TextTable;
    if (relative == "mixers.yaml") return FileKind::Mixers;
    return FileKind::Content;
}

// A catalogue path stays inside the content folder.
bool safeRelative(const std::string& p) {
    // A backslash is an ordinary character in POSIX paths, so "a\..\b" would be a single part and
    // get past the ".." check below.
    if (p.empty() || p[0] == '/' || p.find('\\') != std::string::npos) return false;
    // Compares whole parts: "scenes/../x" is refused, "a..b" is not.
    for (const auto& part : fs::path(p))
        if (part == "..") return false;
    return true;
}

}  // namespace

bool parseContentText(const std::string& text, const std::string& fileName, ContentValue& out,
                      std::string& error) {
    auto file = std::make_shared<const std::string>(fileName);
    try {
        out = ContentValue{};
        out.file = file;
        out.line = 1;
        std::istringstream in(text);
        YAML::Parser parser(in);
        ValueReader reader(file, out, error);
        // Reads one document, so only the first of the text reaches `out`.
        parser.HandleNextDocument(reader);
        return true;
    } catch (const ValueReader::Refused&) {
        out = ContentValue{};
        return false;
    } catch (const YAML::Exception& e) {
        // This handler has to come before the std::exception one, which is its base class and
        // knows no line.
        error = fileName + ":" + std::to_string(e.mark.line + 1) + ": " + e.msg;
        return false;
    } catch (const std::exception& e) {
        error = fileName + ": " + e.what();
        return false;
    }
}

// --- The catalogue ----------------------------------------------------------------------------

namespace {

// Reads one catalogue file into the two tables; a name listed twice is an error.
bool readCatalogue(const std::string& path,
                   std::map<std::string, ContentLibrary::Entry, std::less<>>& scenes,
                   std::map<std::string, ContentLibrary::Entry, std::less<>>& templates,
                   std::string& error) {
    FileRead file = readFile(path, FileKind::Content);
    if (!file.ok()) {
        error = path + ": cannot read the content catalogue: " + file.why;
        return false;
    }
    ContentValue doc;
    if (!parseContentText(file.bytes, path, doc, error)) return false;
    if (doc.isNull()) return true;
    if (!doc.isMap()) {
        error = path + ":1: expected 'scenes:' and 'templates:'";
        return false;
    }
    for (const auto& [key, section] : doc.entries) {
        // Each section has its own table, so a scene and a template may share a name.
        auto* table = key == "scenes" ? &scenes : key == "templates" ? &templates : nullptr;
        if (!table) {
            error =
                section.where() + ": unknown section '" + key + "' (expected scenes, templates)";
            return false;
        }
        if (section.isNull()) continue;
        if (!section.isMap()) {
            error = section.where() + ": expected a map of names to files";
            return false;
        }
        for (const auto& [name, file] : section.entries) {
            if (!file.isScalar() || !safeRelative(file.scalar)) {
                error =
                    file.where() + ": '" + name + "' needs a file path inside the content folder";
                return false;
            }
            // The tables already hold the names of the catalogues read before, so this also
            // catches a name repeated across files and folders.
            if (auto it = table->find(name); it != table->end()) {
                error = file.where() + ": '" + name + "' is already listed at " + it->second.where;
                return false;
            }
            (*table)[name] = {file.scalar, file.where()};
        }
    }
    return true;
}

}  // namespace

namespace {

// Built on the first call, so a hook can be added from another file's static initialiser, whatever
// order those run in.
std::vector<ContentLibrary::OpenHook>& openHooks() {
    static std::vector<ContentLibrary::OpenHook> hooks;
    return hooks;
}

// The catalogue of one folder, then its further files (one per part of the game) in name order.
bool readCatalogues(const std::string& folder,
                    std::map<std::string, ContentLibrary::Entry, std::less<>>& scenes,
                    std::map<std::string, ContentLibrary::Entry, std::less<>>& templates,
                    std::string& error) {
    if (!readCatalogue(folder + "/catalog.yaml", scenes, templates, error)) return false;
    // Without a catalog.d folder the walk sets `ec` and is empty instead of throwing, so the
    // further files are optional; catalog.yaml is not.
    std::error_code ec;
    std::vector<std::string> extra;
    for (const auto& e : fs::directory_iterator(folder + "/catalog.d", ec))
        if (e.path().extension() == ".yaml") extra.push_back(e.path().string());
    // A directory is walked in no set order; sorting makes a name listed twice give the same
    // message on every machine.
    std::sort(extra.begin(), extra.end());
    for (const auto& path : extra)
        if (!readCatalogue(path, scenes, templates, error)) return false;
    return true;
}

}  // namespace

static std::vector<std::pair<std::string, ContentLibrary::DocumentReader>>& documentReaders() {
    static std::vector<std::pair<std::string, ContentLibrary::DocumentReader>> readers;
    return readers;
}

// document() takes the first reader whose extension fits, so order counts: with ".json" added
// before ".map.json", "a.map.json" goes to the ".json" one. A document already cached is not read
// again for a new reader.
void ContentLibrary::addDocumentReader(std::string extension, DocumentReader read) {
    documentReaders().emplace_back(std::move(extension), std::move(read));
}

void ContentLibrary::addOpenHook(OpenHook hook) {
    openHooks().push_back(std::move(hook));
}

// Hooks run last, in the order they were added, when the names and paths of the library can
// already be looked up. The first failure drops the whole library.
std::shared_ptr<ContentLibrary> ContentLibrary::open(const std::string& folder,
                                                     std::string& error) {
    auto lib = std::make_shared<ContentLibrary>();
    lib->folder_ = folder;
    if (!readCatalogues(folder, lib->scenes_, lib->templates_, error)) return nullptr;
    for (const auto& hook : openHooks())
        if (!hook(*lib, error)) return nullptr;
    return lib;
}

bool ContentLibrary::addFolder(const std::string& folder, std::string& error) {
    if (!readCatalogues(folder, scenes_, templates_, error)) return false;
    addedFolders_.push_back(folder);
    // This also ends the life of pointers that document() gave out.
    documents_.clear();  // a relative path may now name another file
    return true;
}

bool ContentLibrary::addSceneFile(const std::string& name, const std::string& file,
                                  std::string& error) {
    std::error_code ec;
    // Made absolute now, so a later change of working directory does not matter.
    fs::path path = fs::absolute(file, ec);
    if (ec || !fs::is_regular_file(path, ec)) {
        error = file + ": no such file";
        return false;
    }
    if (scenes_.count(name)) {
        error = file + ": the scene name '" + name + "' is taken";
        return false;
    }
    // The entry holds just the file name, which resolve() finds through this folder:
    // "stages/cave.yaml" adds the absolute path of "stages" and lists "cave.yaml".
    addedFolders_.push_back(path.parent_path().string());
    scenes_[name] = Entry{path.filename().string(), file};
    documents_.clear();
    return true;
}

std::string ContentLibrary::findDefaultFolder(const std::string& executablePath) {
    std::vector<fs::path> candidates;
#ifdef CHARGEBALL_SOURCE_CONTENT
    candidates.emplace_back(CHARGEBALL_SOURCE_CONTENT);
#endif
#ifdef CHARGEBALL_INSTALL_CONTENT
    candidates.emplace_back(CHARGEBALL_INSTALL_CONTENT);
#endif
    std::error_code ec;
    // Resolves links, so a link to the program leads to the folder it really lies in. From
    // /usr/bin the next candidate is /usr/share/chargeball/content.
    fs::path exe = fs::weakly_canonical(fs::path(executablePath), ec);
    if (!ec && exe.has_parent_path()) {
        candidates.push_back(exe.parent_path() / "../share/chargeball/content");
        candidates.push_back(exe.parent_path() / "content");
    }
    // The first candidate holding a catalog.yaml wins; with none the result is empty.
    for (const auto& c : candidates)
        if (fs::exists(c / "catalog.yaml", ec)) return fs::weakly_canonical(c, ec).string();
    return {};
}

std::vector<std::string> ContentLibrary::sceneNames() const {
    std::vector<std::string> out;
    for (const auto& [n, _] : scenes_) out.push_back(n);
    return out;
}

std::vector<std::string> ContentLibrary::templateNames() const {
    std::vector<std::string> out;
    for (const auto& [n, _] : templates_) out.push_back(n);
    return out;
}

std::string ContentLibrary::resolve(const std::string& relative) const {
    if (!safeRelative(relative)) return {};
    std::error_code ec;
    // Backwards, so the folder added last wins. The first folder is not checked: its path comes
    // back even if nothing is there, and the read then reports it.
    for (auto it = addedFolders_.rbegin(); it != addedFolders_.rend(); ++it) {
        std::string path = *it + "/" + relative;
        // Whatever is there, a broken link or a loop included: the reader then says what it is,
        // rather than the file of the folder underneath showing in its place.
        if (fs::exists(fs::symlink_status(path, ec))) return path;
    }
    return folder_ + "/" + relative;
}

const ContentValue* ContentLibrary::document(const std::string& relative,
                                             std::vector<std::string>& errors) {
    // Cached under the path as spelled, so "a.yaml" and "./a.yaml" are separate documents.
    if (auto it = documents_.find(relative); it != documents_.end()) return &it->second;
    std::string path = resolve(relative);
    if (path.empty()) {
        errors.push_back(relative + ": cannot read the file (not a path inside the content)");
        return nullptr;
    }
    FileRead file = readFile(path, contentKind(relative));
    if (!file.ok()) {
        // A stop request ends a read as it ends a build: no mistake of the content's.
        errors.push_back(file.status == FileRead::Status::Failed && stopRequested()
                             ? std::string("scene load stopped")
                             : path + ": cannot read the file: " + file.why);
        return nullptr;
    }
    ContentValue doc;
    std::string error;
    const bool json = relative.ends_with(".tmj") || relative.ends_with(".json");
    if (!(json ? parseJsonText(file.bytes, path, doc, error)
               : parseContentText(file.bytes, path, doc, error))) {
        errors.push_back(error);
        return nullptr;
    }
    for (const auto& [extension, read] : documentReaders()) {
        if (!relative.ends_with(extension)) continue;
        // A reader gets the parsed file as input and fills a separate value, which then replaces
        // it.
        ContentValue made;
        if (!read(*this, relative, path, doc, made, errors)) return nullptr;
        doc = std::move(made);
        break;
    }
    // Only a full success is cached, so a failed file is tried again on the next call. The pointer
    // survives further reads, as map nodes do not move, but not a forget, a reload or a change of
    // folders.
    return &documents_.emplace(relative, std::move(doc)).first->second;
}

bool ContentLibrary::reload(const std::string& relative, std::vector<std::string>& errors,
                            const std::function<bool(std::vector<std::string>&)>& check) {
    std::optional<ContentValue> before;
    if (auto it = documents_.find(relative); it != documents_.end()) {
        // Taken out so that document() misses the cache and goes to the disk; pointers to the old
        // document end here, even if it is put back.
        before = std::move(it->second);
        documents_.erase(it);
    }
    // Errors already in the list do not count. The check runs with the new document in the cache,
    // and fails the reload by returning false or merely by adding an error.
    size_t errorsBefore = errors.size();
    bool ok = document(relative, errors) != nullptr && (!check || check(errors)) &&
              errors.size() == errorsBefore;
    // Has to overwrite: when `check` refused it, the new document is already stored under this
    // path.
    if (!ok && before) documents_.insert_or_assign(relative, std::move(*before));
    return ok;
}

std::vector<std::string> ContentLibrary::folders() const {
    std::vector<std::string> all{folder_};
    all.insert(all.end(), addedFolders_.begin(), addedFolders_.end());
    return all;
}

// Resolved on each call, so a folder added later can change the answer.
std::string ContentLibrary::sceneFile(const std::string& name) const {
    auto it = scenes_.find(name);
    return it == scenes_.end() ? std::string() : resolve(it->second.file);
}

// The engine's one stop request, which the readers look at too.
void ContentLibrary::requestStop() {
    // The `eng::` is needed: without it the name means this member, which would call itself
    // without end.
    eng::requestStop();
}
void ContentLibrary::clearStopRequest() {
    eng::clearStopRequest();
}
bool ContentLibrary::stopRequested() {
    return eng::stopRequested();
}

// The table's std::less<> lets it be searched by a string_view without building a string. The
// pointer holds as long as the library, since entries are not removed.
const ContentLibrary::Entry* ContentLibrary::sceneEntry(std::string_view name) const {
    auto it = scenes_.find(name);
    return it == scenes_.end() ? nullptr : &it->second;
}

const ContentLibrary::Entry* ContentLibrary::templateEntry(std::string_view name) const {
    auto it = templates_.find(name);
    return it == templates_.end() ? nullptr : &it->second;
}

}  // namespace eng
