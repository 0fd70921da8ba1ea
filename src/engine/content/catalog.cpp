#include "engine/content/catalog.h"

#include <yaml-cpp/eventhandler.h>
#include <yaml-cpp/yaml.h>

#include <algorithm>
#include <filesystem>
#include <sstream>

#include "engine/base/file_read.h"
#include "engine/base/log.h"
#include "engine/scene/object.h"
#include "engine/scene/registry.h"
#include "engine/scene/world.h"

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

class ValueReader : public YAML::EventHandler {
  public:
    struct Refused {};  // thrown to end the parse at the first mistake; `error` says why

    ValueReader(std::shared_ptr<const std::string> file, ContentValue& root, std::string& error)
        : file_(std::move(file)), root_(root), error_(error) {}

    void OnDocumentStart(const YAML::Mark&) override {}
    void OnDocumentEnd() override {}
    void OnNull(const YAML::Mark& mark, YAML::anchor_t anchor) override {
        finish(place(mark), anchor, 1);
    }
    void OnScalar(const YAML::Mark& mark, const std::string&, YAML::anchor_t anchor,
                  const std::string& value) override {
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
        for (const auto& o : open_)
            if (o.anchor == anchor)
                fail(line, "an alias refers to a value it is inside (the anchor at line " +
                               std::to_string(o.value->line) + " contains itself)");
        auto it = anchors_.find(anchor);
        if (it == anchors_.end()) fail(line, "an alias names no finished value");
        aliasesUsed_ = true;
        count(line, it->second.second);
        ContentValue& v = place(mark);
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
        ContentValue* value;
        YAML::anchor_t anchor;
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
        if (open_.size() >= kMaxValueDepth)
            fail(v.line, "values nested more than " + std::to_string(kMaxValueDepth) + " deep");
        open_.push_back(Open{&v, anchor, made_ - 1, true, {}, 0});
    }

    void end() {
        Open o = std::move(open_.back());
        open_.pop_back();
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
    if (relative.starts_with("text/")) return FileKind::TextTable;
    if (relative == "mixers.yaml") return FileKind::Mixers;
    return FileKind::Content;
}

// A catalogue path stays inside the content folder.
bool safeRelative(const std::string& p) {
    if (p.empty() || p[0] == '/' || p.find('\\') != std::string::npos) return false;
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
        parser.HandleNextDocument(reader);
        return true;
    } catch (const ValueReader::Refused&) {
        out = ContentValue{};
        return false;
    } catch (const YAML::Exception& e) {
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
    std::error_code ec;
    std::vector<std::string> extra;
    for (const auto& e : fs::directory_iterator(folder + "/catalog.d", ec))
        if (e.path().extension() == ".yaml") extra.push_back(e.path().string());
    std::sort(extra.begin(), extra.end());
    for (const auto& path : extra)
        if (!readCatalogue(path, scenes, templates, error)) return false;
    return true;
}

}  // namespace

void ContentLibrary::addOpenHook(OpenHook hook) {
    openHooks().push_back(std::move(hook));
}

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
    documents_.clear();  // a relative path may now name another file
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
    fs::path exe = fs::weakly_canonical(fs::path(executablePath), ec);
    if (!ec && exe.has_parent_path()) {
        candidates.push_back(exe.parent_path() / "../share/chargeball/content");
        candidates.push_back(exe.parent_path() / "content");
    }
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
    if (!parseContentText(file.bytes, path, doc, error)) {
        errors.push_back(error);
        return nullptr;
    }
    return &documents_.emplace(relative, std::move(doc)).first->second;
}

// --- Building objects -------------------------------------------------------------------------

class SceneBuilder : public LinkResolver {
  public:
    SceneBuilder(World& world, ContentLibrary& lib, std::vector<std::string>& errors)
        : world_(world), lib_(lib), errors_(errors) {}

    bool build(const ContentValue& doc, std::vector<std::shared_ptr<GameObject>>& roots) {
        size_t before = errors_.size();
        const ContentValue* objects = doc.isMap() ? doc.get("objects") : nullptr;
        if (!objects || !objects->isList()) {
            errors_.push_back(doc.where() + ": expected 'objects:' with a list of objects");
            return false;
        }
        for (const auto& [k, v] : doc.entries)
            if (k != "objects") error(v, "unknown key '" + k + "' (expected objects)");
        for (const auto& item : objects->items) {
            if (stopped_) break;
            if (auto obj = buildObject(item, nullptr)) roots_.push_back(obj);
        }
        if (stopped_) return false;
        // Fields second: a link may name any object of the file, before or after its own.
        for (const auto& p : pending_) applyFields(p);
        if (errors_.size() != before) return false;
        roots = roots_;
        return true;
    }

    // LinkResolver: objects of this file by name (unique) or path from a root.
    bool object(const std::string& path, std::shared_ptr<GameObject>& out,
                std::string& err) const override {
        out.reset();
        if (path.find('/') != std::string::npos) {
            std::vector<std::string> parts;
            std::stringstream ss(path);
            for (std::string part; std::getline(ss, part, '/');) parts.push_back(part);
            std::shared_ptr<GameObject> cur;
            for (const auto& r : roots_)
                if (r->name == parts[0]) {
                    cur = r;
                    break;
                }
            for (size_t i = 1; cur && i < parts.size(); ++i) {
                std::shared_ptr<GameObject> next;
                for (const auto& k : cur->children())
                    if (k->name == parts[i]) {
                        next = k;
                        break;
                    }
                cur = next;
            }
            if (!cur) {
                err = "no object at path '" + path + "' in this file";
                return false;
            }
            out = cur;
            return true;
        }
        std::vector<std::shared_ptr<GameObject>> found;
        std::vector<std::shared_ptr<GameObject>> stack(roots_.rbegin(), roots_.rend());
        while (!stack.empty()) {
            auto o = stack.back();
            stack.pop_back();
            if (o->name == path) found.push_back(o);
            for (auto it = o->children().rbegin(); it != o->children().rend(); ++it)
                stack.push_back(*it);
        }
        if (found.empty()) {
            err = "no object named '" + path + "' in this file";
            return false;
        }
        if (found.size() > 1) {
            err = std::to_string(found.size()) + " objects are named '" + path +
                  "'; write the link as a path from its root";
            return false;
        }
        out = found[0];
        return true;
    }
    bool templateExists(const std::string& name) const override { return lib_.hasTemplate(name); }

  private:
    struct Pending {
        std::shared_ptr<Component> component;
        const TypeInfo* type;
        const ContentValue* fields;
    };

    void error(const ContentValue& at, const std::string& message) {
        errors_.push_back(at.where() + ": " + message);
    }
    void addOnce(const std::string& message) {
        if (std::find(errors_.begin(), errors_.end(), message) == errors_.end())
            errors_.push_back(message);
    }

    // A template that cannot be built (or a stop request) ends this file's build at once: its
    // siblings would most likely fail the same way, and a template that contains itself would
    // otherwise be tried again for every copy of it.
    bool templateFails(const ContentValue& at, const std::string& name) {
        const auto& open = lib_.templateStack_;
        auto first = std::find(open.begin(), open.end(), name);
        if (first != open.end()) {
            std::string via;
            for (auto it = first; it != open.end(); ++it) via += *it + " -> ";
            error(at, "template '" + name + "' contains itself (via " + via + name + ")");
            return true;
        }
        return false;
    }

    template <class T>
    bool readValue(const ContentValue& v, T& out, const char* what, const std::string& objName) {
        std::string err;
        if (FieldCodec<T>::read(out, v, *this, err)) return true;
        error(v, std::string(what) + " of '" + objName + "': " + err);
        return false;
    }

    std::shared_ptr<GameObject> buildObject(const ContentValue& v, GameObject* parent) {
        if (++lib_.objectsBuilt_ % kStopCheckEvery == 0 && ContentLibrary::stopRequested()) {
            addOnce("scene load stopped");
            stopped_ = true;
            return nullptr;
        }
        if (!v.isMap()) {
            error(v, "expected an object (a map with at least 'name')");
            return nullptr;
        }
        static const char* kKeys[] = {"name",  "tag",        "active",   "position", "rotation",
                                      "scale", "components", "children", "template"};
        for (const auto& [k, val] : v.entries) {
            bool known = false;
            for (const char* key : kKeys) known = known || k == key;
            if (!known) error(val, "unknown key '" + k + "' on an object");
        }
        const ContentValue* nameV = v.get("name");
        const ContentValue* templateV = v.get("template");
        std::shared_ptr<GameObject> obj;
        if (templateV) {
            if (!templateV->isScalar() || !lib_.hasTemplate(templateV->scalar)) {
                error(*templateV, "unknown template '" + templateV->scalar + "'");
                return nullptr;
            }
            if (templateFails(*templateV, templateV->scalar)) {
                stopped_ = true;
                return nullptr;
            }
            std::vector<std::string> sub;
            if (!lib_.buildTemplate(world_, templateV->scalar, obj, sub)) {
                for (auto& e : sub) addOnce(e);
                if (!ContentLibrary::stopRequested())
                    error(*templateV, "template '" + templateV->scalar + "' cannot be built");
                stopped_ = true;
                return nullptr;
            }
        } else {
            if (!nameV || !nameV->isScalar() || nameV->scalar.empty()) {
                error(v, "an object needs a name");
                return nullptr;
            }
            obj = std::make_shared<GameObject>(nameV->scalar);
        }
        obj->world_ = &world_;
        if (nameV && nameV->isScalar()) obj->name = nameV->scalar;
        const std::string& n = obj->name;
        if (auto* t = v.get("tag")) readValue(*t, obj->tag, "tag", n);
        if (auto* a = v.get("active")) {
            bool active = true;
            if (readValue(*a, active, "active", n)) obj->activeSelf_ = active;
        }
        if (auto* p = v.get("position")) readValue(*p, obj->transform.localPosition, "position", n);
        if (auto* r = v.get("rotation")) readValue(*r, obj->transform.localRotation, "rotation", n);
        if (auto* s = v.get("scale")) {
            if (auto k = s->asNumber())
                obj->transform.localScale = Vec3(float(*k), float(*k), float(*k));
            else if (readValue(*s, obj->transform.localScale, "scale", n) && s->items.size() == 2)
                obj->transform.localScale.z = 1;
        }
        if (parent) {
            obj->parent_ = parent;
            parent->children_.push_back(obj);
        }
        if (auto* comps = v.get("components")) {
            if (!comps->isList() && !comps->isNull())
                error(*comps, "components of '" + n + "': expected a list of '- Type: {fields}'");
            for (const auto& item : comps->items) addComponent(*obj, item, templateV != nullptr);
        }
        if (auto* kids = v.get("children")) {
            if (!kids->isList() && !kids->isNull())
                error(*kids, "children of '" + n + "': expected a list of objects");
            for (const auto& item : kids->items) {
                if (stopped_) break;
                buildObject(item, obj.get());
            }
        }
        return obj;
    }

    void addComponent(GameObject& obj, const ContentValue& item, bool mayOverride) {
        if (!item.isMap() || item.entries.size() != 1) {
            error(item, "a component is written '- Type: {fields}'");
            return;
        }
        const auto& [typeName, fields] = item.entries[0];
        const TypeInfo* type = Registry::instance().find(typeName);
        if (!type) {
            error(item, "unknown component '" + typeName + "' on '" + obj.name + "'");
            return;
        }
        if (!fields.isMap() && !fields.isNull()) {
            error(fields, "fields of " + typeName + " on '" + obj.name + "': expected a map");
            return;
        }
        std::shared_ptr<Component> c;
        if (mayOverride)  // a template's own component takes the scene's values
            for (const auto& existing : obj.components_)
                if (existing->typeName_ == &type->name) c = existing;
        if (!c) {
            c = Registry::instance().create(*type);
            c->object_ = &obj;
            obj.components_.push_back(c);
        }
        pending_.push_back({c, type, &fields});
    }

    void applyFields(const Pending& p) {
        if (!p.fields->isMap()) return;
        const std::string& on = p.component->gameObject()->name;
        for (const auto& [name, value] : p.fields->entries) {
            if (name == "enabled") {
                bool on_ = true;
                std::string err;
                if (FieldCodec<bool>::read(on_, value, *this, err))
                    p.component->enabled_ = on_;
                else
                    error(value, "field 'enabled' of " + p.type->name + ": " + err);
                continue;
            }
            const FieldInfo* f = p.type->field(name);
            if (!f) {
                error(value,
                      "unknown field '" + name + "' on " + p.type->name + " (object '" + on + "')");
                continue;
            }
            std::string err;
            if (!f->apply(*p.component, value, *this, err))
                error(value, "field '" + name + "' of " + p.type->name + " on '" + on +
                                 "': " + err + " (expected " + f->typeLabel + ")");
        }
    }

    World& world_;
    ContentLibrary& lib_;
    std::vector<std::string>& errors_;
    std::vector<std::shared_ptr<GameObject>> roots_;
    std::vector<Pending> pending_;
    bool stopped_ = false;
    // How often (in objects built) the build looks at the stop request.
    static constexpr unsigned kStopCheckEvery = 64;
};

std::string ContentLibrary::sceneFile(const std::string& name) const {
    auto it = scenes_.find(name);
    return it == scenes_.end() ? std::string() : resolve(it->second.file);
}

bool ContentLibrary::buildScene(World& world, const std::string& name,
                                std::vector<std::shared_ptr<GameObject>>& roots,
                                std::vector<std::string>& errors) {
    auto it = scenes_.find(name);
    if (it == scenes_.end()) {
        errors.push_back("unknown scene '" + name + "' (the content catalogue has no such name)");
        return false;
    }
    const ContentValue* doc = document(it->second.file, errors);
    if (!doc) return false;
    SceneBuilder b(world, *this, errors);
    return b.build(*doc, roots);
}

bool ContentLibrary::buildTemplate(World& world, const std::string& name,
                                   std::shared_ptr<GameObject>& root,
                                   std::vector<std::string>& errors) {
    auto it = templates_.find(name);
    if (it == templates_.end()) {
        errors.push_back("unknown template '" + name + "'");
        return false;
    }
    if (templateStack_.size() >= kMaxTemplateDepth) {
        std::string via;
        for (const auto& t : templateStack_) via += t + " -> ";
        errors.push_back(it->second.where + ": templates nested more than " +
                         std::to_string(kMaxTemplateDepth) + " deep (via " + via + name + ")");
        return false;
    }
    const ContentValue* doc = document(it->second.file, errors);
    if (!doc) return false;
    templateStack_.push_back(name);
    SceneBuilder b(world, *this, errors);
    std::vector<std::shared_ptr<GameObject>> roots;
    bool ok = b.build(*doc, roots);
    templateStack_.pop_back();
    if (ok && roots.size() != 1) {
        errors.push_back(doc->where() + ": a template holds exactly one root object");
        ok = false;
    }
    if (ok) root = roots[0];
    return ok;
}

// The engine's one stop request, which the readers look at too.
void ContentLibrary::requestStop() {
    eng::requestStop();
}
void ContentLibrary::clearStopRequest() {
    eng::clearStopRequest();
}
bool ContentLibrary::stopRequested() {
    return eng::stopRequested();
}

std::vector<std::string> ContentLibrary::checkAll(World& world) {
    std::vector<std::string> errors;
    for (const auto& [name, _] : scenes_) {
        std::vector<std::shared_ptr<GameObject>> roots;
        buildScene(world, name, roots, errors);
    }
    for (const auto& [name, _] : templates_) {
        std::shared_ptr<GameObject> root;
        buildTemplate(world, name, root, errors);
    }
    return errors;
}

}  // namespace eng
