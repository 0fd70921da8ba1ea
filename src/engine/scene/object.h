// Scene objects: a name, a tag, an active flag, a placement in a hierarchy, and components.
#pragma once

#include <iosfwd>
#include <memory>
#include <string>
#include <string_view>
#include <typeinfo>
#include <vector>

#include "engine/base/math.h"
#include "engine/scene/ref.h"

namespace eng {

class Component;
class GameObject;
class World;

// Placement of an object: local position, rotation and scale relative to its parent.
class Transform {
  public:
    explicit Transform(GameObject& owner) : owner_(owner) {}

    Vec3 localPosition;
    Quat localRotation;
    Vec3 localScale = Vec3::one();

    Vec3 position() const;
    void setPosition(Vec3 world);
    Quat rotation() const;
    void setRotation(Quat world);
    Vec3 lossyScale() const;
    // Rotation about z in degrees, the 2D angle.
    float angleZ() const { return rotation().eulerAngles().z; }
    Vec3 localEulerAngles() const { return localRotation.eulerAngles(); }
    void setLocalEulerAngles(Vec3 deg) { localRotation = Quat::euler(deg); }

    // Local to world and back for points.
    Vec3 transformPoint(Vec3 local) const;
    Vec3 inverseTransformPoint(Vec3 world) const;
    // Local to world for directions (rotation and scale, no translation).
    Vec3 transformVector(Vec3 local) const;
    // Axes of this object in world space.
    Vec3 right() const { return rotation().rotate({1, 0, 0}); }
    Vec3 up() const { return rotation().rotate({0, 1, 0}); }

    void translate(Vec3 delta) { localPosition += delta; }
    GameObject& gameObject() const { return owner_; }

  private:
    GameObject& owner_;
};

// An object's name or its tag: text that keeps the world's index (scene/object_index.h) up to
// date when it is changed, so that finding by it needs no walk of the world.
class ObjectLabel {
  public:
    ObjectLabel(GameObject& owner, bool isTag, std::string text)
        : owner_(owner), text_(std::move(text)), isTag_(isTag) {}
    ObjectLabel(const ObjectLabel&) = delete;
    ObjectLabel& operator=(std::string text);
    ObjectLabel& operator=(const ObjectLabel& other) { return *this = other.text_; }
    ObjectLabel& operator=(const char* text) { return *this = std::string(text); }

    operator const std::string&() const { return text_; }
    operator std::string_view() const { return text_; }
    const std::string& str() const { return text_; }
    bool empty() const { return text_.empty(); }
    size_t size() const { return text_.size(); }
    const char* c_str() const { return text_.c_str(); }

    friend bool operator==(const ObjectLabel& a, std::string_view b) { return a.text_ == b; }
    friend bool operator==(const ObjectLabel& a, const std::string& b) { return a.text_ == b; }
    friend bool operator==(const ObjectLabel& a, const char* b) { return a.text_ == b; }
    friend bool operator==(const ObjectLabel& a, const ObjectLabel& b) {
        return a.text_ == b.text_;
    }
    friend std::string operator+(const ObjectLabel& a, const std::string& b) { return a.text_ + b; }
    friend std::string operator+(const ObjectLabel& a, const char* b) { return a.text_ + b; }
    friend std::string operator+(const std::string& a, const ObjectLabel& b) { return a + b.text_; }
    friend std::string operator+(const char* a, const ObjectLabel& b) { return a + b.text_; }
    friend std::ostream& operator<<(std::ostream& os, const ObjectLabel& l);

  private:
    GameObject& owner_;
    std::string text_;
    bool isTag_;
};

class GameObject : public std::enable_shared_from_this<GameObject> {
  public:
    explicit GameObject(std::string name = "GameObject");
    ~GameObject();
    GameObject(const GameObject&) = delete;
    GameObject& operator=(const GameObject&) = delete;

    ObjectLabel name;
    ObjectLabel tag{*this, true, "Untagged"};
    Transform transform{*this};

    bool compareTag(std::string_view t) const { return tag == t; }

    bool activeSelf() const { return activeSelf_; }
    bool activeInHierarchy() const;
    // Shows or hides: components that become active get onEnable (and onLoad the first time),
    // those that stop being active get onDisable and lose their sequences.
    void setActive(bool active);

    GameObject* parent() const { return parent_; }
    const std::vector<std::shared_ptr<GameObject>>& children() const { return children_; }
    GameObject* child(std::string_view childName) const;
    // Re-parents (nullptr: to the scene root). Keeps the world placement when asked.
    void setParent(GameObject* newParent, bool keepWorldPlacement = true);
    bool isDescendantOf(const GameObject* ancestor) const;

    template <class T>
    Ref<T> getComponent() const;
    template <class T>
    Ref<T> getComponentInChildren(bool includeInactive = false) const;
    template <class T>
    std::vector<Ref<T>> getComponentsInChildren(bool includeInactive = false) const;
    const std::vector<std::shared_ptr<Component>>& components() const { return components_; }

    // Adds a component made in code; onLoad and onEnable run now if the object is active.
    template <class T, class... Args>
    T& addComponent(Args&&... args);
    Component& addComponent(std::shared_ptr<Component> c);

    World* world() const { return world_; }
    int sceneIndex() const;
    const std::string& sceneName() const;
    bool destroyRequested() const { return destroyRequested_; }
    bool survivesSceneLoads() const { return dontDestroyOnLoad_; }
    ObjectRef ref() { return ObjectRef(shared_from_this()); }
    // "Stage/ReviveObjects/Coin (3)" for log lines.
    std::string path() const;

  private:
    friend class World;
    friend class Component;
    friend class SceneBuilder;
    friend class ObjectIndex;
    friend class ObjectLabel;
    friend void placeSpawned(GameObject&, Vec3, Quat, GameObject*);
    std::weak_ptr<GameObject> selfWeak() { return weak_from_this(); }
    void activateWalk();
    void deactivateWalk();

    bool activeSelf_ = true;
    bool destroyRequested_ = false;
    bool dontDestroyOnLoad_ = false;
    GameObject* parent_ = nullptr;
    std::vector<std::shared_ptr<GameObject>> children_;
    std::vector<std::shared_ptr<Component>> components_;
    World* world_ = nullptr;
    struct SceneSlot* scene_ = nullptr;
    // Where the world's index holds this object (scene/object_index.h).
    bool indexed_ = false;
    size_t nameSlot_ = 0;
    size_t tagSlot_ = 0;
    std::vector<GameObject*>* nameBucket_ = nullptr;
    std::vector<GameObject*>* tagBucket_ = nullptr;
    mutable size_t sceneOrder_ = 0;
    bool detachPending_ = false;   // destroyed; its parent's list drops it at the batch's end
    bool compactPending_ = false;  // a child of it was destroyed in the batch under way  //
                                   // numbered by World::numberInSceneOrder
};

template <class T>
Ref<T> GameObject::getComponent() const {
    for (const auto& c : components_) {
        if (auto* t = dynamic_cast<T*>(c.get()); t && detail::isAlive(c.get()))
            return Ref<T>(std::static_pointer_cast<T>(c))
                .describe(typeLabel(typeid(T)) + " on '" + path() + "'", "");
    }
    Ref<T> none;
    none.describe("a " + typeLabel(typeid(T)) + " on '" + path() + "'", "");
    if (destroyRequested_ || !world_) none.quiet(true);
    return none;
}

template <class T>
Ref<T> GameObject::getComponentInChildren(bool includeInactive) const {
    if (!includeInactive && !activeInHierarchy()) return Ref<T>();
    if (auto r = getComponent<T>()) return r;
    for (const auto& ch : children_)
        if (auto r = ch->getComponentInChildren<T>(includeInactive)) return r;
    return Ref<T>();
}

template <class T>
std::vector<Ref<T>> GameObject::getComponentsInChildren(bool includeInactive) const {
    std::vector<Ref<T>> out;
    if (!includeInactive && !activeInHierarchy()) return out;
    for (const auto& c : components_)
        if (std::dynamic_pointer_cast<T>(c) && detail::isAlive(c.get()))
            out.push_back(Ref<T>(std::static_pointer_cast<T>(c)));
    for (const auto& ch : children_) {
        auto sub = ch->getComponentsInChildren<T>(includeInactive);
        out.insert(out.end(), sub.begin(), sub.end());
    }
    return out;
}

template <class T, class... Args>
T& GameObject::addComponent(Args&&... args) {
    auto c = std::make_shared<T>(std::forward<Args>(args)...);
    T& ref = *c;
    addComponent(std::static_pointer_cast<Component>(c));
    return ref;
}

}  // namespace eng
