// Handles to scene objects and components that outlive what they point at safely.
//
// A dead handle (empty, or its target destroyed) compares false and equals no other handle. A
// call through one is an error, of one of two kinds:
// - A content error: the handle came from content, by a name (`find`, `getComponent`) or a link
//   in a scene file, or was never set at all (a link the scene file leaves out). Every build logs
//   one error line naming what was looked for and who looked, and ignores the call. Content errors
//   never crash the game; the content checks in the tests catch them first.
// - A programmer error: code took the handle from a live object (`ref()`, `instantiate`, a handle
//   made from the object itself) and used it after that object was gone. A Debug build stops
//   there, naming the object; a Release build logs it once and ignores the call.
// An ignored call goes to a stand-in made for that handle alone: what is written through one dead
// handle is never read back through another.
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
// A handle code took from the object named `name` was used after the object went: stops a Debug
// build with that name; a Release build logs it once.
void reportStale(const std::type_info& type, const std::string& name);
// Whether this build stops on programmer errors (Debug) or logs and goes on (Release).
bool stopsOnProgrammerErrors();
std::string nameOf(const GameObject* obj);
std::string nameOf(const Component* c);

// A handle's own stand-in, made on its first dead use. A copy of the handle starts without one,
// so no two handles ever share a stand-in.
template <class T>
class StandIn {
  public:
    StandIn() = default;
    StandIn(const StandIn&) {}
    StandIn& operator=(const StandIn&) { return *this; }
    // Detached: no object, no world. Engine calls through it are no-ops.
    T& get() const {
        if (!p_) p_ = std::make_shared<T>();
        return *p_;
    }

  private:
    mutable std::shared_ptr<T> p_;  // shared_ptr: T may be incomplete where a handle is declared
};
}  // namespace detail

template <class T>
class Ref {
  public:
    Ref() = default;
    Ref(std::nullptr_t) {}  // NOLINT
    // A handle code takes from a live object: using it once the object is gone is a programmer
    // error, reported with the object's name kept here.
    explicit Ref(const std::shared_ptr<T>& p) : ptr_(p) {
        if (p) {
            taken_ = detail::nameOf(p.get());
            fromCode_ = true;
        }
    }
    template <class U, class = std::enable_if_t<std::is_base_of_v<T, U>>>
    Ref(const Ref<U>& o)  // NOLINT: a handle to a derived type converts to its base
        : ptr_(o.weak()),
          what_(o.what()),
          who_(o.who()),
          taken_(o.taken()),
          quiet_(o.quiet()),
          fromCode_(o.fromCode()) {}

    // What this handle was looked up as, for the error line a missing target gives. A described
    // handle comes from content: its target missing is a content error.
    Ref& describe(std::string what, std::string who) {
        what_ = std::move(what);
        who_ = std::move(who);
        fromCode_ = false;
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
        if (quiet_) return standIn_.get();
        if (fromCode_)
            detail::reportStale(typeid(T), taken_);
        else
            detail::reportMissing(what_.empty() ? "an unset link" : what_, who_);
        return standIn_.get();
    }

    // Live handles to the same target are equal; a dead handle equals nothing, itself included.
    bool operator==(const Ref& o) const {
        T* p = get();
        return p && p == o.get();
    }
    // Whether this handle's live target is `p` (never true for a dead handle).
    bool is(const T* p) const { return p && get() == p; }

    const std::weak_ptr<T>& weak() const { return ptr_; }
    const std::string& what() const { return what_; }
    const std::string& who() const { return who_; }
    bool quiet() const { return quiet_; }
    const std::string& taken() const { return taken_; }
    bool fromCode() const { return fromCode_; }

  private:
    std::weak_ptr<T> ptr_;
    std::string what_;
    std::string who_;
    std::string taken_;  // the name of the object code took this handle from (or its carrier's)
    bool quiet_ = false;
    bool fromCode_ = false;
    detail::StandIn<T> standIn_;
};

using ObjectRef = Ref<GameObject>;

}  // namespace eng
