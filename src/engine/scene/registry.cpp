/*
 * Ties component names and C++ types to their field and operation descriptions, and turns content
 * values into field values. Registrations made before the first look-up wait in a linked list that
 * the registry's constructor takes in; later ones go straight in. A type's description runs when
 * the type is first found, so fields and operations are filled in on demand. The codecs return
 * false with a reason in err when a value does not fit, and resolve object and template names
 * through the LinkResolver. Event calls are checked against the registry when read, then looked up
 * again by name when invoked.
 */
#include "engine/scene/registry.h"

#include <cxxabi.h>

#include <cstdio>
#include <cstdlib>
#include <set>

#include "engine/base/log.h"
#include "engine/scene/object.h"

namespace eng {

const FieldInfo* TypeInfo::field(std::string_view n) const {
    for (const auto& f : fields)
        if (f.name == n) return &f;
    return nullptr;
}

const OperationInfo* TypeInfo::op(std::string_view n) const {
    auto it = ops.find(n);
    return it == ops.end() ? nullptr : &it->second;
}

namespace {
// The registrations made before the registry was first asked for, in the order they were made.
// Plain pointers, set before any dynamic initialisation runs, so the order in which the static
// registrations run does not matter.
detail::PendingType* g_firstPending = nullptr;
detail::PendingType* g_lastPending = nullptr;
// Tells enlist whether the list is still going to be read; once this is true, a node added to the
// list would never be taken.
bool g_registryMade = false;
}  // namespace

// Keeps only the node's address while the registry is unmade, so the node must stay alive until
// then. Nothing is allocated, which suits a call from a static initialiser.
void detail::enlist(PendingType& pending) {
    if (g_registryMade) {  // a registration after the first look-up (a library opened later)
        Registry::instance().take(pending);
        return;
    }
    pending.next = nullptr;
    (g_lastPending ? g_lastPending->next : g_firstPending) = &pending;
    g_lastPending = &pending;
}

Registry::Registry() {
    for (detail::PendingType* p = g_firstPending; p; p = p->next) take(*p);
    g_firstPending = g_lastPending = nullptr;
    g_registryMade = true;
}

Registry& Registry::instance() {
    // The first call builds the registry, and with it takes in every registration enlisted so far.
    static Registry r;
    return r;
}

void Registry::take(const detail::PendingType& pending) {
    // The description function is only stored here; described() runs it later.
    add(pending.name, *pending.type, pending.make).describe = pending.describe;
}

TypeInfo& Registry::add(std::string name, std::type_index type,
                        std::function<std::shared_ptr<Component>()> factory) {
    auto info = std::make_unique<TypeInfo>();
    info->name = name;
    info->type = type;
    info->factory = std::move(factory);
    // The TypeInfo lives on the heap, so this reference and the pointer in byType_ still hold
    // after the unique_ptr moves into byName_.
    TypeInfo& ref = *info;
    byType_[type] = &ref;
    byName_[std::move(name)] = std::move(info);
    return ref;
}

const TypeInfo* Registry::described(TypeInfo* info) {
    if (info && info->describe) {
        auto describe = info->describe;
        // Cleared before the call, so the description runs once, and a look-up of the same type
        // from inside it returns instead of recursing.
        info->describe = nullptr;
        describe(*info);
    }
    return info;
}

const TypeInfo* Registry::find(std::string_view name) const {
    auto it = byName_.find(name);
    return it == byName_.end() ? nullptr : described(it->second.get());
}

const TypeInfo* Registry::find(std::type_index type) const {
    auto it = byType_.find(type);
    return it == byType_.end() ? nullptr : described(it->second);
}

// Reads the keys alone, so listing the names runs no type's description.
std::vector<std::string> Registry::names() const {
    std::vector<std::string> out;
    for (const auto& [n, _] : byName_) out.push_back(n);
    return out;
}

std::shared_ptr<Component> Registry::create(const TypeInfo& info) const {
    auto c = info.factory();
    // The component points at the name inside the TypeInfo, so the TypeInfo must outlive every
    // component made from it.
    c->typeName_ = &info.name;
    return c;
}

std::string typeLabel(const std::type_info& t) {
    if (const TypeInfo* info = Registry::instance().find(std::type_index(t))) return info->name;
    int status = 0;
    char* demangled = abi::__cxa_demangle(t.name(), nullptr, nullptr, &status);
    // A name that cannot be demangled is shown in its raw form.
    std::string out = status == 0 && demangled ? demangled : t.name();
    // __cxa_demangle allocates with malloc, so the caller frees it; freeing null does nothing.
    std::free(demangled);
    return out;
}

// --- Codecs ----------------------------------------------------------------------------

namespace {

// Fills out from a list of minCount to maxCount numbers. Places past the end of a shorter list
// keep what the caller put there, which is how the codecs supply defaults. On a bad item the ones
// before it are already written, so callers read into a local array and copy it only on success.
bool readFloats(const ContentValue& v, float* out, size_t minCount, size_t maxCount,
                std::string& err, const char* what) {
    if (!v.isList() || v.items.size() < minCount || v.items.size() > maxCount) {
        err = std::string("expected ") + what;
        return false;
    }
    for (size_t i = 0; i < v.items.size(); ++i) {
        auto n = v.items[i].asNumber();
        if (!n) {
            err = std::string("expected ") + what + ", got '" + v.items[i].scalar + "'";
            return false;
        }
        out[i] = static_cast<float>(*n);
    }
    return true;
}

// Returns 0 to 15, or -1 for a character that is no hex digit.
int hexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

}  // namespace

bool FieldCodec<bool>::read(bool& out, const ContentValue& v, const LinkResolver&,
                            std::string& err) {
    auto b = v.asBool();
    if (!b) {
        err = "expected true or false, got '" + v.scalar + "'";
        return false;
    }
    out = *b;
    return true;
}

bool FieldCodec<int>::read(int& out, const ContentValue& v, const LinkResolver&, std::string& err) {
    auto n = v.asInt();
    // The range is checked before narrowing: 2147483648, one past the top, is refused rather than
    // cast.
    if (!n || *n < INT32_MIN || *n > INT32_MAX) {
        err = "expected a whole number, got '" + v.scalar + "'";
        return false;
    }
    out = static_cast<int>(*n);
    return true;
}

bool FieldCodec<float>::read(float& out, const ContentValue& v, const LinkResolver&,
                             std::string& err) {
    auto n = v.asNumber();
    if (!n) {
        err = "expected a number, got '" + v.scalar + "'";
        return false;
    }
    out = static_cast<float>(*n);
    return true;
}

bool FieldCodec<std::string>::read(std::string& out, const ContentValue& v, const LinkResolver&,
                                   std::string& err) {
    // A null is accepted as the empty text, while a list or a map is an error.
    if (v.isNull()) {
        out.clear();
        return true;
    }
    if (!v.isScalar()) {
        err = "expected a text";
        return false;
    }
    out = v.scalar;
    return true;
}

bool FieldCodec<Vec2>::read(Vec2& out, const ContentValue& v, const LinkResolver&,
                            std::string& err) {
    float f[2] = {0, 0};
    if (!readFloats(v, f, 2, 2, err, label)) return false;
    out = {f[0], f[1]};
    return true;
}

bool FieldCodec<Vec3>::read(Vec3& out, const ContentValue& v, const LinkResolver&,
                            std::string& err) {
    float f[3] = {0, 0, 0};
    // Two numbers are enough: [3, 4] gives (3, 4, 0).
    if (!readFloats(v, f, 2, 3, err, label)) return false;
    out = {f[0], f[1], f[2]};
    return true;
}

bool FieldCodec<Quat>::read(Quat& out, const ContentValue& v, const LinkResolver&,
                            std::string& err) {
    if (auto n = v.asNumber()) {  // a lone number: degrees about z
        out = Quat::euler(0, 0, static_cast<float>(*n));
        return true;
    }
    float f[3] = {0, 0, 0};
    // A list must give all three angles; [0, 0, 90] means the same as a lone 90.
    if (!readFloats(v, f, 3, 3, err, label)) return false;
    out = Quat::euler(f[0], f[1], f[2]);
    return true;
}

bool FieldCodec<Rgba>::read(Rgba& out, const ContentValue& v, const LinkResolver&,
                            std::string& err) {
    if (v.isScalar() && !v.scalar.empty() && v.scalar[0] == '#') {
        const std::string& s = v.scalar;
        // Seven characters are # with three pairs of digits, nine are # with four.
        if (s.size() != 7 && s.size() != 9) {
            err = "expected #rrggbb or #rrggbbaa, got '" + s + "'";
            return false;
        }
        float c[4] = {1, 1, 1, 1};
        // Each step reads the pair after position i into channel i / 2. For #ff8000, i = 0, 2, 4
        // gives ff, 80, 00, so green is (8 * 16 + 0) / 255, about 0.5; alpha keeps its 1.
        for (size_t i = 0; i + 1 < s.size(); i += 2) {
            int hi = hexDigit(s[i + 1]), lo = i + 2 < s.size() ? hexDigit(s[i + 2]) : -1;
            if (hi < 0 || lo < 0) {
                err = "bad hex colour '" + s + "'";
                return false;
            }
            c[i / 2] = static_cast<float>(hi * 16 + lo) / 255.0f;
        }
        out = {c[0], c[1], c[2], c[3]};
        return true;
    }
    // List values are taken as they stand, without division by 255, and three numbers leave alpha
    // at 1.
    float f[4] = {1, 1, 1, 1};
    if (!readFloats(v, f, 3, 4, err, label)) return false;
    out = {f[0], f[1], f[2], f[3]};
    return true;
}

bool FieldCodec<TemplateRef>::read(TemplateRef& out, const ContentValue& v, const LinkResolver& r,
                                   std::string& err) {
    if (v.isNull()) {
        out = {};
        return true;
    }
    if (!v.isScalar()) {
        err = "expected a template name";
        return false;
    }
    // Only the name is kept in the field, so a misspelt one is caught here, while the content is
    // being read.
    if (!r.templateExists(v.scalar)) {
        err = "no template named '" + v.scalar + "' in the content catalogue";
        return false;
    }
    out.name = v.scalar;
    return true;
}

bool FieldCodec<AssetPath>::read(AssetPath& out, const ContentValue& v, const LinkResolver&,
                                 std::string& err) {
    if (v.isNull()) {
        out = {};
        return true;
    }
    if (!v.isScalar()) {
        err = "expected a content path";
        return false;
    }
    const std::string& p = v.scalar;
    // The test for two dots looks at the whole text, so a file name such as a..b is refused too.
    // An empty path passes.
    if (!p.empty() && (p[0] == '/' || p.find("..") != std::string::npos)) {
        err = "content paths stay inside the content folder: '" + p + "'";
        return false;
    }
    out.path = p;
    return true;
}

bool FieldCodec<ObjectRef>::read(ObjectRef& out, const ContentValue& v, const LinkResolver& r,
                                 std::string& err) {
    if (v.isNull()) {
        out = ObjectRef();
        return true;
    }
    if (!v.isScalar()) {
        err = "expected an object's name or path";
        return false;
    }
    std::shared_ptr<GameObject> obj;
    if (!r.object(v.scalar, obj, err)) return false;
    // The resolver may succeed without giving an object, as when content is only being checked;
    // the handle then stays empty.
    out = obj ? ObjectRef(obj) : ObjectRef();
    // A handle made from a live object counts as taken by code. Describing it makes it a content
    // handle, so a later call on a dead target logs the link and where it was written instead of
    // stopping a Debug build.
    out.describe("the linked object '" + v.scalar + "'", v.where());
    return true;
}

// Copies a link and lets the resolver swap its target for another object, as when a copied
// hierarchy should link within itself. A dead source is copied as it is, and so is a link whose
// target maps to itself.
void FieldCodec<ObjectRef>::copy(ObjectRef& dst, const ObjectRef& src, const LinkResolver& r) {
    dst = src;
    if (auto* o = src.get()) {
        auto mapped = r.remap(o->shared_from_this());
        if (mapped.get() != o) {
            dst = ObjectRef(mapped);
            // The new handle starts with no description and counts as taken from code, so the
            // source's description is carried over.
            dst.describe(src.what(), src.who());
        }
    }
}

// Finds the linked object and gives its first component that isType accepts. The type test comes
// in as a function, so this body needs no template. After a failure, out is empty.
bool readComponentLink(std::shared_ptr<Component>& out, const std::type_info& type,
                       bool (*isType)(Component*), const ContentValue& v, const LinkResolver& r,
                       std::string& err) {
    out.reset();
    if (v.isNull()) return true;
    if (!v.isScalar()) {
        err = "expected the name or path of an object with a " + typeLabel(type);
        return false;
    }
    std::shared_ptr<GameObject> obj;
    if (!r.object(v.scalar, obj, err)) return false;
    if (!obj) return true;  // checking only
    for (const auto& c : obj->components())
        if (isType(c.get())) {
            out = c;
            return true;
        }
    err = "object '" + v.scalar + "' has no " + typeLabel(type);
    return false;
}

// Replaces the calls of an event with those in the list and leaves its listeners alone. Reading
// stops at the first bad item; the calls before it stay in out, so the result counts only when
// this returns true.
bool FieldCodec<Event>::read(Event& out, const ContentValue& v, const LinkResolver& r,
                             std::string& err) {
    out.calls.clear();
    if (v.isNull()) return true;
    if (!v.isList()) {
        err = std::string("expected a ") + label;
        return false;
    }
    for (const ContentValue& item : v.items) {
        const ContentValue* objV = item.get("object");
        const ContentValue* compV = item.get("component");
        const ContentValue* opV = item.get("op");
        if (!item.isMap() || !objV || !compV || !opV || !compV->isScalar() || !opV->isScalar()) {
            err = "each call needs object, component and op";
            return false;
        }
        // A key outside these four is an error, so a misspelt arg is reported by name and not
        // silently dropped.
        for (const auto& [k, _] : item.entries)
            if (k != "object" && k != "component" && k != "op" && k != "arg") {
                err = "unknown key '" + k + "' in a call";
                return false;
            }
        // This look-up also runs the type's description if it has not run yet, which the search
        // for the operation below relies on.
        const TypeInfo* type = Registry::instance().find(compV->scalar);
        if (!type) {
            err = "unknown component '" + compV->scalar + "'";
            return false;
        }
        const OperationInfo* op = type->op(opV->scalar);
        if (!op) {
            err = "unknown operation '" + opV->scalar + "' on " + compV->scalar;
            return false;
        }
        EventCall call;
        if (!FieldCodec<ObjectRef>::read(call.target, *objV, r, err)) return false;
        // Without a resolved object there is nothing to search, so the component check is skipped.
        if (auto* obj = call.target.get()) {
            bool has = false;
            // Compared by registered name, not by C++ type: a component derived from the named one
            // does not count.
            for (const auto& c : obj->components())
                if (c->typeName() == compV->scalar) has = true;
            if (!has) {
                err = "object '" + objV->scalar + "' has no " + compV->scalar;
                return false;
            }
        }
        call.component = compV->scalar;
        call.op = opV->scalar;
        if (const ContentValue* a = item.get("arg")) call.argument = a->scalar;
        // Wrong both ways: an argument missing where the operation takes one, or given where it
        // takes none.
        if (op->takesArgument != call.argument.has_value()) {
            err =
                "operation '" + call.op + (op->takesArgument ? "' needs an arg" : "' takes no arg");
            return false;
        }
        out.calls.push_back(std::move(call));
    }
    return true;
}

// Copies the calls and maps each target through the resolver. Listeners are not carried over, so
// the copy begins with none. The index fits both lists because dst.calls was just assigned from
// src.calls.
void FieldCodec<Event>::copy(Event& dst, const Event& src, const LinkResolver& r) {
    dst.calls = src.calls;
    dst.listeners.clear();
    for (size_t i = 0; i < src.calls.size(); ++i)
        FieldCodec<ObjectRef>::copy(dst.calls[i].target, src.calls[i].target, r);
}

void Event::invoke() const {
    // Copies first: a call may change the list (a button that rebinds itself).
    auto calls_ = calls;
    auto listeners_ = listeners;
    // Each target is resolved only when its turn comes, since an earlier call may have destroyed
    // it. A call that cannot be made is logged and skipped, and the rest still run.
    for (const EventCall& call : calls_) {
        GameObject* obj = call.target.get();
        if (!obj) {
            log::error("event call " + call.component + "." + call.op + ": its object is gone (" +
                       call.target.what() + ")");
            continue;
        }
        const TypeInfo* type = Registry::instance().find(call.component);
        Component* target = nullptr;
        // The search runs to the end, so among several live components of this name the last one
        // gets the call.
        for (const auto& c : obj->components())
            if (c->typeName() == call.component && detail::isAlive(c.get())) target = c.get();
        const OperationInfo* op = type ? type->op(call.op) : nullptr;
        if (!target || !op) {
            log::error("event call " + call.component + "." + call.op + " on '" + obj->path() +
                       "': no such component");
            continue;
        }
        // The argument pointer leads into the local copy of the calls, so it holds even if the
        // operation changes the event. It is null when the call has no argument.
        op->call(*target, call.argument ? &*call.argument : nullptr);
    }
    // Listeners run after all the calls from content, in the order they are stored.
    for (const auto& f : listeners_) f();
}

// Written out, or `{key: name}`. A key the tables lack is logged where it was written, once,
// and shown as itself: the rest of the scene builds and plays.
bool FieldCodec<LocalText>::read(LocalText& out, const ContentValue& v, const LinkResolver&,
                                 std::string& err) {
    if (v.isScalar()) {
        out = LocalText(v.scalar);
        return true;
    }
    // The map must hold key and nothing else; a second entry makes it an error, as does an empty
    // key.
    const ContentValue* key = v.isMap() && v.entries.size() == 1 ? v.get("key") : nullptr;
    if (!key || !key->isScalar() || key->scalar.empty()) {
        err = "neither words nor a {key: name}";
        return false;
    }
    out = LocalText::ofKey(key->scalar);
    if (!TextTable::instance().has(key->scalar)) {
        static std::set<std::string> reported;
        // Place and key together form the entry, so the same unknown key written in two places is
        // logged for both.
        if (reported.insert(key->where() + key->scalar).second)
            log::error(key->where() + ": unknown text key '" + key->scalar + "' (not in " +
                       TextTable::fileOf(TextTable::kLanguages[0]) +
                       "); the key shows in its place");
    }
    return true;
}

}  // namespace eng
