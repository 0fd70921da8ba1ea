// Handles to scene objects and components that outlive what they point at safely.
//
// A handle that is empty, or whose target has been destroyed, still answers a call: it logs one
// error line naming what was looked for and who looked, then the call goes to a detached stand-in
// that does nothing useful. Missing scene objects are content errors; they must never crash the
// game (the content checks in the tests catch them first).
#pragma once

#include <memory>
#include <string>
#include <type_traits>
#include <typeinfo>

namespace eng {

class GameObject;
class Component;

// Readable name of a component type for log lines: its registered name, else the C++ name.
std::string typeLabel(const std::type_info& t);

namespace detail {
bool isAlive(const GameObject* obj);
bool isAlive(const Component* c);
void reportMissing(const std::string& what, const std::string& who);
template <class T>
T* standIn() {
    // Detached: no object, no world. Engine calls through it are no-ops.
    static T* sink = new T();
    return sink;
}
}  // namespace detail

template <class T>
class Ref {
  public:
    Ref() = default;
    Ref(std::nullptr_t) {}  // NOLINT
    explicit Ref(const std::shared_ptr<T>& p) : ptr_(p) {}
    template <class U, class = std::enable_if_t<std::is_base_of_v<T, U>>>
    Ref(const Ref<U>& o)  // NOLINT: a handle to a derived type converts to its base
        : ptr_(o.weak()), what_(o.what()), who_(o.who()), quiet_(o.quiet()) {}

    // What this handle was looked up as, for the error line a missing target gives.
    Ref& describe(std::string what, std::string who) {
        what_ = std::move(what);
        who_ = std::move(who);
        return *this;
    }
    Ref& quiet(bool q) {
        quiet_ = q;
        return *this;
    }

    // The target, or nullptr when it is gone (or being destroyed).
    T* get() const {
        auto p = ptr_.lock();
        return p && detail::isAlive(p.get()) ? p.get() : nullptr;
    }
    explicit operator bool() const { return get() != nullptr; }
    bool alive() const { return get() != nullptr; }

    T* operator->() const { return &**this; }
    T& operator*() const {
        if (T* p = get()) return *p;
        if (!quiet_) detail::reportMissing(what_.empty() ? "an unset link" : what_, who_);
        return *detail::standIn<T>();
    }

    bool operator==(const Ref& o) const { return get() == o.get(); }
    bool is(const T* p) const { return get() == p; }

    const std::weak_ptr<T>& weak() const { return ptr_; }
    const std::string& what() const { return what_; }
    const std::string& who() const { return who_; }
    bool quiet() const { return quiet_; }

  private:
    std::weak_ptr<T> ptr_;
    std::string what_;
    std::string who_;
    bool quiet_ = false;
};

using ObjectRef = Ref<GameObject>;

}  // namespace eng
