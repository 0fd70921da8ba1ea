// The base of every behaviour in the game: a component lives on a scene object and receives the
// engine's callbacks (on load, activation, start, each frame, each physics step, after the
// frame's updates, contact reports, destruction). Scene-configured fields are public members with
// their defaults beside them; the type registry lets content files set them by name.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "engine/base/math.h"
#include "engine/scene/ref.h"
#include "engine/time/sequence.h"

namespace eng {

class GameObject;
class Transform;
class World;
class Collider2D;

// What a contact report tells a component about the other side.
struct Contact {
    GameObject* other = nullptr;  // the other collider's object
    Collider2D* otherCollider = nullptr;
    Collider2D* ownCollider = nullptr;
    Vec2 normal;  // solid contacts: from this side towards the other
    Vec2 point;
    Vec2 relativeVelocity;  // solid contacts: other's velocity minus this side's
};

class Component : public std::enable_shared_from_this<Component> {
  public:
    Component() = default;
    virtual ~Component();
    Component(const Component&) = delete;
    Component& operator=(const Component&) = delete;

    // --- Callbacks -----------------------------------------------------------------------
    virtual void onLoad() {}
    virtual void onEnable() {}
    virtual void onDisable() {}
    virtual void start() {}
    // A component whose type leaves one of these three as it is reaches the empty one here,
    // which marks the component so that the frame passes it by from then on. (An override
    // that calls the base's own would be passed by too, so none does.)
    virtual void update() { leftAsIs_ |= kNoUpdate; }
    virtual void fixedUpdate() { leftAsIs_ |= kNoFixedUpdate; }
    virtual void lateUpdate() { leftAsIs_ |= kNoLateUpdate; }
    virtual void onDestroy() {}
    virtual void onTriggerEnter(const Contact&) {}
    virtual void onTriggerStay(const Contact&) {}
    virtual void onTriggerExit(const Contact&) {}
    virtual void onCollisionEnter(const Contact&) {}
    virtual void onCollisionExit(const Contact&) {}

    // --- Where it lives ------------------------------------------------------------------
    // Empty for the detached stand-in that a missing handle answers with.
    GameObject* gameObject() const { return object_; }
    Transform& transform() const;
    World* world() const;
    // The registered class name ("FadePanel"); "Component" for unregistered types.
    const std::string& typeName() const;
    // "FadePanel on 'FadePanel'", for log lines.
    std::string describe() const;

    bool enabled() const { return enabled_; }
    void setEnabled(bool on);
    bool isActiveAndEnabled() const;
    bool destroyRequested() const { return destroyRequested_; }
    // True for the pieces of the interface layer (rectangles, canvases, pictures, texts,
    // controls, groups): adding, removing or moving one changes what the layout goes through.
    virtual bool isInterfacePart() const { return false; }

    // --- Sequences and delayed calls ---------------------------------------------------------
    // Runs the sequence's first steps at once, up to its first wait. It stops when this
    // component's object is hidden or the component is destroyed.
    SequenceHandle startSequence(Sequence seq);
    void stopSequence(const SequenceHandle& h);
    void stopAllSequences();
    // Calls the registered operation `op` of this component after `seconds` of scaled time.
    // Survives hiding; dies with the component.
    void invoke(std::string_view op, float seconds);
    void cancelInvoke(std::string_view op);
    void cancelInvoke();
    bool isInvoking(std::string_view op) const;

    // --- Lookups ---------------------------------------------------------------------------
    // The first active object with exactly this name, described with this component as looker.
    ObjectRef find(std::string_view name) const;
    template <class T>
    Ref<T> getComponent() const;

    // A handle to this component.
    template <class T>
    Ref<T> self() {
        return Ref<T>(std::static_pointer_cast<T>(shared_from_this()));
    }

  private:
    friend class GameObject;
    friend class World;
    friend class SceneBuilder;
    friend class Registry;
    friend class ObjectIndex;
    GameObject* object_ = nullptr;
    // A detached component's own stand-in object, which transform() answers from (made on first
    // use, never shared with another component).
    mutable std::shared_ptr<GameObject> detached_;
    const std::string* typeName_ = nullptr;
    bool enabled_ = true;
    bool loaded_ = false;
    bool started_ = false;
    bool enableNotified_ = false;  // onEnable delivered and not yet matched by onDisable
    bool destroyRequested_ = false;
    static constexpr uint8_t kNoUpdate = 1, kNoFixedUpdate = 2, kNoLateUpdate = 4;
    uint8_t leftAsIs_ = 0;  // the per-frame callbacks this component's type does not have
    bool indexed_ = false;  // in the world's index by type, at typeSlot_
    size_t typeSlot_ = 0;
};

}  // namespace eng

#include "engine/scene/object.h"

namespace eng {
template <class T>
Ref<T> Component::getComponent() const {
    if (!object_) return Ref<T>().quiet(true);
    return object_->getComponent<T>();
}
}  // namespace eng
