// The registry of component types. Every component class registers its name, a factory, the
// fields a scene configures (by the names the content files use) and the operations that
// content can bind to controls or that delayed calls name:
//
//     ENG_REGISTER(FadePanel, t) {
//         t.field("fadeImage", &FadePanel::fadeImage);
//         t.field("fadeTime", &FadePanel::fadeTime);
//         t.op("FadeOut", &FadePanel::FadeOut);
//     }
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <type_traits>
#include <typeindex>
#include <vector>

#include "engine/base/math.h"
#include "engine/content/text_table.h"
#include "engine/content/value.h"
#include "engine/scene/component.h"
#include "engine/scene/ref.h"

namespace eng {

// A link to a template (a prefab) by its name in the content catalogue.
struct TemplateRef {
    std::string name;
    bool empty() const { return name.empty(); }
};

// A content path to an asset (a picture, a sound), relative to the content folder.
struct AssetPath {
    std::string path;
    bool empty() const { return path.empty(); }
};

// One call bound in content to a control's event: an operation of a component on an object.
struct EventCall {
    ObjectRef target;
    std::string component;
    std::string op;
    std::optional<std::string> argument;
};

// A list of bound calls (a control's click, pointer-down or pointer-up).
struct Event {
    std::vector<EventCall> calls;
    std::vector<std::function<void()>> listeners;  // added from code
    void invoke() const;
    void addListener(std::function<void()> f) { listeners.push_back(std::move(f)); }
    bool empty() const { return calls.empty() && listeners.empty(); }
};

// Resolves links while a scene is built: object paths within the same file.
class LinkResolver {
  public:
    virtual ~LinkResolver() = default;
    // The object at `path` ("Name" anywhere in the file, or "Root/Child/Leaf" from a root).
    // Returns false (with err) when no such object is described. `out` may stay empty while
    // checking a file before anything is built.
    virtual bool object(const std::string& path, std::shared_ptr<GameObject>& out,
                        std::string& err) const = 0;
    virtual bool templateExists(const std::string& name) const = 0;
    // Maps an object of a copied subtree to its copy (identity when not in the subtree).
    virtual std::shared_ptr<GameObject> remap(const std::shared_ptr<GameObject>& o) const {
        return o;
    }
};

struct FieldInfo {
    std::string name;
    std::string typeLabel;
    // Reads the value into the component; false with err on a type error or dangling link.
    std::function<bool(Component&, const ContentValue&, const LinkResolver&, std::string&)> apply;
    // Copies the field from a live component to a fresh one (spawning a copy of a scene object).
    std::function<void(Component& dst, const Component& src, const LinkResolver&)> copy;
};

struct OperationInfo {
    std::string name;
    bool takesArgument = false;
    std::function<void(Component&, const std::string* argument)> call;
};

struct TypeInfo {
    std::string name;
    std::type_index type = typeid(void);
    std::function<std::shared_ptr<Component>()> factory;
    std::vector<FieldInfo> fields;
    std::map<std::string, OperationInfo, std::less<>> ops;
    // Fills in the fields and operations: run by the registry the first time the type is
    // looked up, so that nothing of it is built before main or for types a run never uses.
    void (*describe)(TypeInfo&) = nullptr;

    const FieldInfo* field(std::string_view n) const;
    const OperationInfo* op(std::string_view n) const;
};

namespace detail {
// One component type's registration as a static object makes it: a link in a list, kept until
// the registry is first asked for. No allocation and no description before main.
struct PendingType {
    const char* name;
    const std::type_info* type;
    std::shared_ptr<Component> (*make)();
    void (*describe)(TypeInfo&);
    PendingType* next = nullptr;
};
void enlist(PendingType& pending);
}  // namespace detail

class Registry {
  public:
    static Registry& instance();
    TypeInfo& add(std::string name, std::type_index type,
                  std::function<std::shared_ptr<Component>()> factory);
    // A type found is described (its fields and operations) by then.
    const TypeInfo* find(std::string_view name) const;
    const TypeInfo* find(std::type_index type) const;
    std::vector<std::string> names() const;
    // Makes a component of a registered type with its name set.
    std::shared_ptr<Component> create(const TypeInfo& info) const;

  private:
    Registry();
    friend void detail::enlist(detail::PendingType& pending);
    void take(const detail::PendingType& pending);
    static const TypeInfo* described(TypeInfo* info);

    std::map<std::string, std::unique_ptr<TypeInfo>, std::less<>> byName_;
    std::map<std::type_index, TypeInfo*> byType_;
};

// Readable name of a component type for log lines: its registered name, else the C++ name.
std::string typeLabel(const std::type_info& t);

// --- Field codecs: how each field type is read from content and copied -----------------------

template <class T, class = void>
struct FieldCodec;

#define ENG_SIMPLE_CODEC(Type, Label)                                                              \
    template <>                                                                                    \
    struct FieldCodec<Type> {                                                                      \
        static constexpr const char* label = Label;                                                \
        static bool read(Type& out, const ContentValue& v, const LinkResolver&, std::string& err); \
        static void copy(Type& dst, const Type& src, const LinkResolver&) { dst = src; }           \
    };
ENG_SIMPLE_CODEC(bool, "bool")
ENG_SIMPLE_CODEC(int, "int")
ENG_SIMPLE_CODEC(float, "float")
ENG_SIMPLE_CODEC(std::string, "string")
ENG_SIMPLE_CODEC(Vec2, "vector [x, y]")
ENG_SIMPLE_CODEC(Vec3, "vector [x, y, z]")
ENG_SIMPLE_CODEC(Rgba, "colour [r, g, b, a] or \"#rrggbb[aa]\"")
ENG_SIMPLE_CODEC(Quat, "rotation [x, y, z] in degrees")
ENG_SIMPLE_CODEC(TemplateRef, "template name")
ENG_SIMPLE_CODEC(AssetPath, "content path")
ENG_SIMPLE_CODEC(LocalText, "text, or {key: name} of the text tables")
#undef ENG_SIMPLE_CODEC

template <>
struct FieldCodec<ObjectRef> {
    static constexpr const char* label = "link to an object";
    static bool read(ObjectRef& out, const ContentValue& v, const LinkResolver& r,
                     std::string& err);
    static void copy(ObjectRef& dst, const ObjectRef& src, const LinkResolver& r);
};

bool readComponentLink(std::shared_ptr<Component>& out, const std::type_info& type,
                       bool (*isType)(Component*), const ContentValue& v, const LinkResolver& r,
                       std::string& err);

// A link to a component: written as the path of the object that carries it.
template <class C>
struct FieldCodec<Ref<C>, std::enable_if_t<std::is_base_of_v<Component, C>>> {
    static constexpr const char* label = "link to an object with the component";
    static bool read(Ref<C>& out, const ContentValue& v, const LinkResolver& r, std::string& err) {
        std::shared_ptr<Component> c;
        if (!readComponentLink(
                c, typeid(C), [](Component* x) { return dynamic_cast<C*>(x) != nullptr; }, v, r,
                err))
            return false;
        out = c ? Ref<C>(std::static_pointer_cast<C>(c)) : Ref<C>();
        out.describe("the linked " + typeLabel(typeid(C)) + " at '" + v.scalar + "'", v.where());
        return true;
    }
    static void copy(Ref<C>& dst, const Ref<C>& src, const LinkResolver& r) {
        dst = src;
        auto* c = src.get();
        if (!c || !c->gameObject()) return;
        auto mapped = r.remap(c->gameObject()->shared_from_this());
        if (mapped.get() != c->gameObject()) dst = mapped->template getComponent<C>();
    }
};

template <>
struct FieldCodec<Event> {
    static constexpr const char* label = "list of {object, component, op[, arg]} calls";
    static bool read(Event& out, const ContentValue& v, const LinkResolver& r, std::string& err);
    static void copy(Event& dst, const Event& src, const LinkResolver& r);
};

template <class E>
struct FieldCodec<std::vector<E>> {
    static constexpr const char* label = "list";
    static bool read(std::vector<E>& out, const ContentValue& v, const LinkResolver& r,
                     std::string& err) {
        if (!v.isList()) {
            err = std::string("expected a list of ") + FieldCodec<E>::label;
            return false;
        }
        std::vector<E> tmp(v.items.size());
        for (size_t i = 0; i < v.items.size(); ++i) {
            if (!FieldCodec<E>::read(tmp[i], v.items[i], r, err)) {
                err = "item " + std::to_string(i) + ": " + err;
                return false;
            }
        }
        out = std::move(tmp);
        return true;
    }
    static void copy(std::vector<E>& dst, const std::vector<E>& src, const LinkResolver& r) {
        dst.resize(src.size());
        for (size_t i = 0; i < src.size(); ++i) FieldCodec<E>::copy(dst[i], src[i], r);
    }
};

// Enumerations registered with their names: `ENG_ENUM(BodyType, {"Static", ...})`.
template <class E>
struct EnumNames;

template <class E>
struct FieldCodec<E, std::enable_if_t<std::is_enum_v<E>>> {
    static constexpr const char* label = "one of the listed names";
    static bool read(E& out, const ContentValue& v, const LinkResolver&, std::string& err) {
        const auto& names = EnumNames<E>::names();
        if (v.isScalar()) {
            for (size_t i = 0; i < names.size(); ++i)
                if (names[i] == v.scalar) {
                    out = static_cast<E>(i);
                    return true;
                }
            if (auto n = v.asInt(); n && *n >= 0 && *n < static_cast<long long>(names.size())) {
                out = static_cast<E>(*n);
                return true;
            }
        }
        err = "expected one of:";
        for (const auto& n : names) err += " " + n;
        return false;
    }
    static void copy(E& dst, const E& src, const LinkResolver&) { dst = src; }
};

#define ENG_ENUM(E, ...)                                           \
    template <>                                                    \
    struct eng::EnumNames<E> {                                     \
        static const std::vector<std::string>& names() {           \
            static const std::vector<std::string> n = __VA_ARGS__; \
            return n;                                              \
        }                                                          \
    }

// --- Building a type's description -------------------------------------------------------

template <class T>
class TypeBuilder {
  public:
    explicit TypeBuilder(TypeInfo& info) : info_(info) {}

    template <class M, class C>
    TypeBuilder& field(const std::string& name, M C::*member) {
        static_assert(std::is_base_of_v<C, T>);
        FieldInfo f;
        f.name = name;
        f.typeLabel = FieldCodec<M>::label;
        f.apply = [member](Component& c, const ContentValue& v, const LinkResolver& r,
                           std::string& err) {
            return FieldCodec<M>::read(static_cast<T&>(c).*member, v, r, err);
        };
        f.copy = [member](Component& dst, const Component& src, const LinkResolver& r) {
            FieldCodec<M>::copy(static_cast<T&>(dst).*member, static_cast<const T&>(src).*member,
                                r);
        };
        info_.fields.push_back(std::move(f));
        return *this;
    }

    // A field that content writes as one value of type V and that fills the component through
    // `set` (more than one member, say); `get` gives it back to copy a live component.
    template <class V, class Set, class Get>
    TypeBuilder& fieldAs(const std::string& name, Set set, Get get) {
        FieldInfo f;
        f.name = name;
        f.typeLabel = FieldCodec<V>::label;
        f.apply = [set](Component& c, const ContentValue& v, const LinkResolver& r,
                        std::string& err) {
            V value{};
            if (!FieldCodec<V>::read(value, v, r, err)) return false;
            set(static_cast<T&>(c), std::move(value));
            return true;
        };
        f.copy = [set, get](Component& dst, const Component& src, const LinkResolver&) {
            set(static_cast<T&>(dst), get(static_cast<const T&>(src)));
        };
        info_.fields.push_back(std::move(f));
        return *this;
    }

    template <class C>
    TypeBuilder& op(const std::string& name, void (C::*fn)()) {
        static_assert(std::is_base_of_v<C, T>);
        info_.ops[name] = {name, false,
                           [fn](Component& c, const std::string*) { (static_cast<T&>(c).*fn)(); }};
        return *this;
    }
    template <class C, class A>
    TypeBuilder& op(const std::string& name, void (C::*fn)(A)) {
        static_assert(std::is_base_of_v<C, T>);
        using Arg = std::decay_t<A>;
        info_.ops[name] = {name, true, [fn, name](Component& c, const std::string* arg) {
                               Arg value{};
                               if (arg) {
                                   ContentValue v = ContentValue::makeScalar(*arg);
                                   struct NoLinks : LinkResolver {
                                       bool object(const std::string&, std::shared_ptr<GameObject>&,
                                                   std::string& e) const override {
                                           e = "no links here";
                                           return false;
                                       }
                                       bool templateExists(const std::string&) const override {
                                           return false;
                                       }
                                   } none;
                                   std::string err;
                                   FieldCodec<Arg>::read(value, v, none, err);
                               }
                               (static_cast<T&>(c).*fn)(value);
                           }};
        return *this;
    }

  private:
    TypeInfo& info_;
};

namespace detail {
template <class T, void (*Describe)(TypeBuilder<T>&)>
struct Registrar {
    explicit Registrar(const char* name) : pending{name, &typeid(T), &make, &describe} {
        enlist(pending);
    }
    static std::shared_ptr<Component> make() {
        return std::static_pointer_cast<Component>(std::make_shared<T>());
    }
    static void describe(TypeInfo& info) {
        TypeBuilder<T> b(info);
        Describe(b);
    }
    PendingType pending;
};
}  // namespace detail

#define ENG_REGISTER(Type, builder)                                            \
    static void engDescribe_##Type(::eng::TypeBuilder<Type>& builder);         \
    [[maybe_unused]] static ::eng::detail::Registrar<Type, engDescribe_##Type> \
        engRegistrar_##Type(#Type);                                            \
    static void engDescribe_##Type(::eng::TypeBuilder<Type>& builder)

}  // namespace eng
