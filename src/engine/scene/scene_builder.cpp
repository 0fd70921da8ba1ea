/*
 * Turns parsed content documents into trees of GameObjects with their components, for scenes and
 * for templates. A SceneBuilder handles one document in two passes: the first makes the objects
 * and empty components, the second reads the component fields, when links can reach the whole
 * file. An object based on a template starts a nested builder for the template's document, which
 * finishes both passes before the outer object adds its own values. Nested builders share a
 * BuildState, the stack of open templates that catches cycles and excessive depth. Problems are
 * gathered as text, and a tree is handed to the caller only if its build succeeded.
 */
#include "engine/scene/scene_builder.h"

#include <algorithm>
#include <sstream>

#include "engine/content/catalog.h"
#include "engine/scene/object.h"
#include "engine/scene/registry.h"
#include "engine/scene/world.h"

namespace eng {

namespace {
// The templates being built, outermost first, and the objects built so far (for the stop
// request's check).
struct BuildState {
    // Pushed and popped in buildTemplateIn around a nested build, so it holds the chain that leads
    // to the current file, not the templates already finished.
    std::vector<std::string> templates;
};
// Runs on across files and is not reset, so a load made of many small templates still reaches the
// stop check.
size_t g_objectsBuilt = 0;
// Nine templates may be open at once; a tenth inside them is refused. The scene itself does not
// count.
constexpr size_t kMaxTemplateDepth = 9;

// Declared ahead because buildObject calls it, while its definition needs the complete
// SceneBuilder.
bool buildTemplateIn(World& world, ContentLibrary& lib, const std::string& name,
                     std::shared_ptr<GameObject>& root, std::vector<std::string>& errors,
                     BuildState& state);
}  // namespace

// The objects of one file. Named (not file-local) so that objects and components can let it
// set their private parts.
class SceneBuilder : public LinkResolver {
  public:
    // Keeps references only, so all four arguments must outlive the builder. Use a new builder for
    // each document: the roots, pending fields and stop flag are not cleared between builds.
    SceneBuilder(World& world, ContentLibrary& lib, std::vector<std::string>& errors,
                 BuildState& state)
        : world_(world), lib_(lib), errors_(errors), state_(state) {}

    // Leaves `roots` untouched on failure. `doc` must stay alive and in place during the call,
    // since the pending fields point into it.
    bool build(const ContentValue& doc, std::vector<std::shared_ptr<GameObject>>& roots) {
        // The list may already hold messages from other files, as in checkContent, so success
        // means that it has not grown, not that it is empty.
        size_t before = errors_.size();
        const ContentValue* objects = doc.isMap() ? doc.get("objects") : nullptr;
        if (!objects || !objects->isList()) {
            errors_.push_back(doc.where() + ": expected 'objects:' with a list of objects");
            return false;
        }
        // An unknown key fails the build in the end, but the pass goes on so that one run reports
        // more of the file's mistakes.
        for (const auto& [k, v] : doc.entries)
            if (k != "objects") error(v, "unknown key '" + k + "' (expected objects)");
        for (const auto& item : objects->items) {
            if (stopped_) break;
            // A null result has already been reported, so it is just left out of the roots.
            if (auto obj = buildObject(item, nullptr)) roots_.push_back(obj);
        }
        // The tree is incomplete here; reading fields now would report links to objects that were
        // merely not reached. This return is also what fails the build when addOnce found its
        // message already listed and the error count did not change.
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
        // Cleared first, so a failed lookup cannot leave an earlier object in `out`.
        out.reset();
        if (path.find('/') != std::string::npos) {
            std::vector<std::string> parts;
            // The path contains a '/', so getline yields at least one part and parts[0] exists,
            // though it may be empty. "Root/Child/Leaf" gives three parts; "Root/" gives only
            // "Root" and so finds the root itself.
            std::stringstream ss(path);
            for (std::string part; std::getline(ss, part, '/');) parts.push_back(part);
            std::shared_ptr<GameObject> cur;
            // Along a path the first match in document order wins, here and among the children
            // below; only the search by plain name reports duplicates.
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
                // A part without a match makes `cur` null, which ends the loop and leads to the
                // error below.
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
        // Depth-first search with its own stack, filled in reverse so that objects come off in
        // document order. It also enters subtrees that came from templates, so a scene can link to
        // an object inside a template it uses, and names in there count as duplicates too.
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
        // An ambiguous name is refused instead of taking the first match, because adding another
        // object of that name could otherwise silently redirect the link.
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
    // A component whose fields wait for the second pass. `fields` points into the parsed document
    // and `type` into the registry; neither is owned here.
    struct Pending {
        std::shared_ptr<Component> component;
        const TypeInfo* type;
        const ContentValue* fields;
    };

    void error(const ContentValue& at, const std::string& message) {
        errors_.push_back(at.where() + ": " + message);
    }
    // Used for messages that can arrive repeatedly, such as the causes inside a template that
    // several scenes use. It may add nothing, so callers must also set stopped_ for the build to
    // fail.
    void addOnce(const std::string& message) {
        if (std::find(errors_.begin(), errors_.end(), message) == errors_.end())
            errors_.push_back(message);
    }

    // A template that cannot be built (or a stop request) ends this file's build at once: its
    // siblings would most likely fail the same way, and a template that contains itself would
    // otherwise be tried again for every copy of it.
    bool templateFails(const ContentValue& at, const std::string& name) {
        // Reports whether `name` is already open, which means a cycle. Depth and loading are
        // checked later, in buildTemplateIn.
        const auto& open = state_.templates;
        auto first = std::find(open.begin(), open.end(), name);
        if (first != open.end()) {
            // The chain starts at the first use of the repeated name: with A, B and C open and B
            // asked for again, the message reads "B -> C -> B" and leaves out A.
            std::string via;
            for (auto it = first; it != open.end(); ++it) via += *it + " -> ";
            error(at, "template '" + name + "' contains itself (via " + via + name + ")");
            return true;
        }
        return false;
    }

    // Reads one of an object's own keys through the same codecs as component fields, and words the
    // error with the key and the object's name.
    template <class T>
    bool readValue(const ContentValue& v, T& out, const char* what, const std::string& objName) {
        std::string err;
        if (FieldCodec<T>::read(out, v, *this, err)) return true;
        error(v, std::string(what) + " of '" + objName + "': " + err);
        return false;
    }

    // Makes one object with its subtree and attaches it to `parent`, or returns null after
    // reporting. Component fields are only queued here; build() applies them later.
    std::shared_ptr<GameObject> buildObject(const ContentValue& v, GameObject* parent) {
        // Counts attempts, including entries that turn out invalid, and asks about a stop only at
        // multiples of kStopCheckEvery: the 64th, the 128th and so on.
        if (++g_objectsBuilt % kStopCheckEvery == 0 && ContentLibrary::stopRequested()) {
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
            // An unknown template costs only this object: stopped_ stays false and the siblings
            // are still built and checked.
            if (!templateV->isScalar() || !lib_.hasTemplate(templateV->scalar)) {
                error(*templateV, "unknown template '" + templateV->scalar + "'");
                return nullptr;
            }
            if (templateFails(*templateV, templateV->scalar)) {
                stopped_ = true;
                return nullptr;
            }
            // Collected apart so that addOnce can drop causes already listed by an earlier use of
            // the same template.
            std::vector<std::string> sub;
            if (!buildTemplateIn(world_, lib_, templateV->scalar, obj, sub, state_)) {
                for (auto& e : sub) addOnce(e);
                // After a stop request the template itself is not to blame, so no line is added
                // for it.
                if (!ContentLibrary::stopRequested())
                    error(*templateV, "template '" + templateV->scalar + "' cannot be built");
                stopped_ = true;
                return nullptr;
            }
        } else {
            // Only a plain object must have a name; one made from a template keeps the template
            // root's name unless the entry gives another.
            if (!nameV || !nameV->isScalar() || nameV->scalar.empty()) {
                error(v, "an object needs a name");
                return nullptr;
            }
            obj = std::make_shared<GameObject>(nameV->scalar);
        }
        obj->world_ = &world_;
        if (nameV && nameV->isScalar()) obj->name = nameV->scalar;
        const std::string& n = obj->name;
        if (auto* t = v.get("tag")) {
            // Starts from the present tag and is read into a copy, so a failed read leaves the
            // template's tag in place.
            std::string tag = obj->tag;
            if (readValue(*t, tag, "tag", n)) obj->tag = std::move(tag);
        }
        if (auto* a = v.get("active")) {
            bool active = true;
            if (readValue(*a, active, "active", n)) obj->activeSelf_ = active;
        }
        if (auto* p = v.get("position")) readValue(*p, obj->transform.localPosition, "position", n);
        if (auto* r = v.get("rotation")) readValue(*r, obj->transform.localRotation, "rotation", n);
        // A single number scales evenly: 2 gives (2, 2, 2). When a two-item list is accepted, z
        // becomes 1 whatever it was before, so [2, 3] does not keep a template's z.
        if (auto* s = v.get("scale")) {
            if (auto k = s->asNumber())
                obj->transform.localScale = Vec3(float(*k), float(*k), float(*k));
            else if (readValue(*s, obj->transform.localScale, "scale", n) && s->items.size() == 2)
                obj->transform.localScale.z = 1;
        }
        // The parent owns the child through children_, and parent_ is a plain pointer back.
        // Linking happens only after the early returns above, so a rejected entry never hangs in
        // the tree.
        if (parent) {
            obj->parent_ = parent;
            parent->children_.push_back(obj);
        }
        if (auto* comps = v.get("components")) {
            // A key with nothing after it is null and passes without an error.
            if (!comps->isList() && !comps->isNull())
                error(*comps, "components of '" + n + "': expected a list of '- Type: {fields}'");
            for (const auto& item : comps->items) addComponent(*obj, item, templateV != nullptr);
        }
        if (auto* kids = v.get("children")) {
            if (!kids->isList() && !kids->isNull())
                error(*kids, "children of '" + n + "': expected a list of objects");
            for (const auto& item : kids->items) {
                if (stopped_) break;
                // The result can be ignored because buildObject has attached the child itself.
                // Children listed beside a template are added to the template's own, not merged by
                // name.
                buildObject(item, obj.get());
            }
        }
        return obj;
    }

    // Finds or makes the component that one list entry describes and queues its fields. With
    // `mayOverride`, an entry of a type the object already has changes that component instead of
    // adding a second one.
    void addComponent(GameObject& obj, const ContentValue& item, bool mayOverride) {
        if (!item.isMap() || item.entries.size() != 1) {
            error(item, "a component is written '- Type: {fields}'");
            return;
        }
        // Must stay a reference: the address of `fields` is kept in pending_ beyond this call, and
        // a copy would leave it dangling.
        const auto& [typeName, fields] = item.entries[0];
        const TypeInfo* type = Registry::instance().find(typeName);
        if (!type) {
            error(item, "unknown component '" + typeName + "' on '" + obj.name + "'");
            return;
        }
        // Null is accepted, so a component may be listed without fields and keeps its defaults.
        if (!fields.isMap() && !fields.isNull()) {
            error(fields, "fields of " + typeName + " on '" + obj.name + "': expected a map");
            return;
        }
        std::shared_ptr<Component> c;
        // Types are compared by the address of the registered name, which works because the
        // registry holds one TypeInfo per name. There is no break, so among several of the same
        // type the last is taken. A type the template lacks is added by its first entry and then
        // found by a repeated one.
        if (mayOverride)  // a template's own component takes the scene's values
            for (const auto& existing : obj.components_)
                if (existing->typeName_ == &type->name) c = existing;
        if (!c) {
            c = Registry::instance().create(*type);
            // Set before the second pass, where applyFields reaches the object's name through it.
            c->object_ = &obj;
            obj.components_.push_back(c);
        }
        pending_.push_back({c, type, &fields});
    }

    // Runs after all objects of the file exist and passes this builder as the link resolver, so
    // links are looked up in this file's tree. A template's own fields were applied in its nested
    // build, which is why the values given here win.
    void applyFields(const Pending& p) {
        if (!p.fields->isMap()) return;
        const std::string& on = p.component->gameObject()->name;
        for (const auto& [name, value] : p.fields->entries) {
            // Handled before the type's own fields because it belongs to the component itself; a
            // type that registered a field called "enabled" would never receive it from content.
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
    BuildState& state_;
    std::vector<std::shared_ptr<GameObject>> roots_;
    std::vector<Pending> pending_;
    // Set by a stop request, a template cycle or a failed template build. It makes the loops in
    // build() and buildObject() unwind and is never cleared.
    bool stopped_ = false;
    // How often (in objects built) the build looks at the stop request.
    static constexpr unsigned kStopCheckEvery = 64;
};

namespace {

bool buildTemplateIn(World& world, ContentLibrary& lib, const std::string& name,
                     std::shared_ptr<GameObject>& root, std::vector<std::string>& errors,
                     BuildState& state) {
    const ContentLibrary::Entry* entry = lib.templateEntry(name);
    if (!entry) {
        errors.push_back("unknown template '" + name + "'");
        return false;
    }
    // Checked before the push, so the size counts the templates around this one: with nine open,
    // this would be the tenth.
    if (state.templates.size() >= kMaxTemplateDepth) {
        std::string via;
        for (const auto& t : state.templates) via += t + " -> ";
        errors.push_back(entry->where + ": templates nested more than " +
                         std::to_string(kMaxTemplateDepth) + " deep (via " + via + name + ")");
        return false;
    }
    // Outer builds still hold pointers into their own documents while this loads another, so the
    // library must keep loaded documents in place.
    const ContentValue* doc = lib.document(entry->file, errors);
    if (!doc) return false;
    // Push and pop must stay paired around the build. A name left behind would make the next use
    // of the same template look like a cycle.
    state.templates.push_back(name);
    SceneBuilder b(world, lib, errors, state);
    std::vector<std::shared_ptr<GameObject>> roots;
    bool ok = b.build(*doc, roots);
    state.templates.pop_back();
    // The root takes the place of a single object entry, so an empty list is refused just like two
    // roots.
    if (ok && roots.size() != 1) {
        errors.push_back(doc->where() + ": a template holds exactly one root object");
        ok = false;
    }
    if (ok) root = roots[0];
    return ok;
}

}  // namespace

// Adds its messages to `errors` without clearing it, and fills `roots` only on success. The
// objects are returned to the caller; nothing here adds them to the world.
bool buildScene(World& world, ContentLibrary& content, const std::string& name,
                std::vector<std::shared_ptr<GameObject>>& roots, std::vector<std::string>& errors) {
    const ContentLibrary::Entry* entry = content.sceneEntry(name);
    if (!entry) {
        errors.push_back("unknown scene '" + name + "' (the content catalogue has no such name)");
        return false;
    }
    const ContentValue* doc = content.document(entry->file, errors);
    if (!doc) return false;
    BuildState state;
    SceneBuilder b(world, content, errors, state);
    return b.build(*doc, roots);
}

bool buildTemplate(World& world, ContentLibrary& content, const std::string& name,
                   std::shared_ptr<GameObject>& root, std::vector<std::string>& errors) {
    // Starts with an empty stack; buildTemplateIn pushes the name itself, so a template that
    // directly contains itself is caught at its first nested use, as "A -> A".
    BuildState state;
    return buildTemplateIn(world, content, name, root, errors, state);
}

// Checks content by really building it and letting the trees go after each turn. The results are
// ignored on purpose: a failure shows in the shared list, and the remaining names are still tried.
std::vector<std::string> checkContent(World& world, ContentLibrary& content) {
    std::vector<std::string> errors;
    for (const auto& name : content.sceneNames()) {
        std::vector<std::shared_ptr<GameObject>> roots;
        buildScene(world, content, name, roots, errors);
    }
    for (const auto& name : content.templateNames()) {
        std::shared_ptr<GameObject> root;
        buildTemplate(world, content, name, root, errors);
    }
    return errors;
}

}  // namespace eng
