/*
 * Works out placement by climbing the parent chain, and turns changes of activity, parent or
 * components into callbacks. Nothing is cached: world placement and hierarchy activity are
 * recomputed from local values and parent_ links on each call. setActive() and setParent() compare
 * activity before and after their change and run a walk over the subtree only when it flipped.
 * Callbacks can change the tree while a walk is running, so the walks iterate over copies and
 * check the state again as they go.
 */
#include "engine/scene/object.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ostream>
#include <utility>

#include "engine/base/log.h"
#include "engine/scene/component.h"
#include "engine/scene/registry.h"
#include "engine/scene/world.h"

namespace eng {

// --- Transform ---------------------------------------------------------------------------

namespace {
// An axis scaled to nearly nothing gives 0 instead of infinity or NaN: 6 over 2 is 3, but 6 over 0
// is 0.
Vec3 divideScale(Vec3 v, Vec3 s) {
    auto div = [](float a, float b) { return std::fabs(b) > 1e-8f ? a / b : 0.0f; };
    return {div(v.x, s.x), div(v.y, s.y), div(v.z, s.z)};
}
}  // namespace

Vec3 Transform::position() const {
    GameObject* p = owner_.parent();
    return p ? p->transform.transformPoint(localPosition) : localPosition;
}

void Transform::setPosition(Vec3 world) {
    GameObject* p = owner_.parent();
    // Stores the parent-local equivalent. Under an unrotated parent at x = 10 with scale 2, world
    // x = 14 becomes local (14 - 10) / 2 = 2.
    localPosition = p ? p->transform.inverseTransformPoint(world) : world;
}

Quat Transform::rotation() const {
    GameObject* p = owner_.parent();
    return p ? p->transform.rotation() * localRotation : localRotation;
}

void Transform::setRotation(Quat world) {
    GameObject* p = owner_.parent();
    // Solves parent * local = world for local. Quaternion products do not commute, so the inverse
    // has to stand on the left.
    localRotation = p ? p->transform.rotation().inverse() * world : world;
}

// Multiplies scales axis by axis up the chain and ignores rotation, so a scale of 3 under a parent
// of 2 gives 6.
Vec3 Transform::lossyScale() const {
    GameObject* p = owner_.parent();
    return p ? Vec3::scale(p->transform.lossyScale(), localScale) : localScale;
}

Vec3 Transform::transformPoint(Vec3 local) const {
    // Scale, then rotate, then move; each ancestor repeats this on the result. With position x =
    // 1, scale 2 and no rotation, local x = 3 becomes 7 in the parent.
    Vec3 inParent = localPosition + localRotation.rotate(Vec3::scale(localScale, local));
    GameObject* p = owner_.parent();
    return p ? p->transform.transformPoint(inParent) : inParent;
}

Vec3 Transform::inverseTransformPoint(Vec3 world) const {
    GameObject* p = owner_.parent();
    // Undoes transformPoint() from the outermost ancestor inwards, so the parent's inverse comes
    // first and this object's own move, rotation and scale are taken off last.
    Vec3 inParent = p ? p->transform.inverseTransformPoint(world) : world;
    return divideScale(localRotation.inverse().rotate(inParent - localPosition), localScale);
}

// Like transformPoint() but without the positions, so directions and offsets are still rotated and
// scaled.
Vec3 Transform::transformVector(Vec3 local) const {
    Vec3 inParent = localRotation.rotate(Vec3::scale(localScale, local));
    GameObject* p = owner_.parent();
    return p ? p->transform.transformVector(inParent) : inParent;
}

// --- Liveness ------------------------------------------------------------------------------

namespace detail {
bool isAlive(const GameObject* obj) {
    return obj && obj->world() && !obj->destroyRequested();
}
bool isAlive(const Component* c) {
    return c && !c->destroyRequested() && isAlive(c->gameObject());
}
void reportMissing(const std::string& what, const std::string& who) {
    if (World* w = World::current())
        w->reportMissing(what, who);
    else
        log::error("missing " + what + (who.empty() ? "" : " (looked for by " + who + ")"));
}
bool stopsOnProgrammerErrors() {
#ifdef NDEBUG
    return false;
#else
    return true;
#endif
}
void reportStale(const std::type_info& type, const std::string& name) {
    const std::string what =
        (type == typeid(GameObject) ? "object" : typeLabel(type) + " on") + " '" + name + "'";
    // Builds without NDEBUG abort at the point of misuse; the others report the stale handle as a
    // missing object and carry on.
    if (stopsOnProgrammerErrors()) {
        std::fprintf(stderr, "used a handle to %s after it was destroyed\n", what.c_str());
        std::abort();
    }
    reportMissing(what + " (destroyed while still in use)", "");
}
std::string nameOf(const GameObject* obj) {
    return obj->name;
}
std::string nameOf(const Component* c) {
    return c->gameObject() ? c->gameObject()->name : std::string();
}
}  // namespace detail

// --- GameObject ----------------------------------------------------------------------------

ObjectLabel& ObjectLabel::operator=(std::string text) {
    if (text == text_) return *this;
    text_ = std::move(text);
    // Told after text_ is replaced, so the world reads the new label. Objects outside the index
    // have nothing to refile.
    if (owner_.indexed_ && owner_.world_) owner_.world_->relabelled(owner_, isTag_);
    return *this;
}

std::ostream& operator<<(std::ostream& os, const ObjectLabel& l) {
    return os << l.text_;
}

GameObject::GameObject(std::string n) : name(*this, false, std::move(n)) {}
GameObject::~GameObject() = default;

bool GameObject::activeInHierarchy() const {
    for (const GameObject* o = this; o; o = o->parent_)
        if (!o->activeSelf_) return false;
    return true;
}

namespace {

bool live(const GameObject& o) {
    return o.world() && !o.destroyRequested();
}

}  // namespace

// Components of an object that has just become active in the hierarchy, and of its active
// descendants, get on-load (the first time) and on-activation. A callback may hide the object
// again; the walk then stops there and the object ends hidden.
void GameObject::activateWalk() {
    if (!live(*this) || !activeInHierarchy()) return;
    // The copy holds shared ownership, so a callback may add or remove components without
    // upsetting the loop or freeing the one being called.
    auto comps = components_;
    for (const auto& c : comps) {
        if (!activeInHierarchy() || !live(*this)) return;
        // An earlier callback may have destroyed this component or taken it off the object since
        // the copy was made.
        if (c->destroyRequested_ || c->object_ != this) continue;
        if (!c->loaded_) {
            // Raised before onLoad() so that a nested walk started inside it cannot load the
            // component twice.
            c->loaded_ = true;
            world_->noteActivityChange();
            c->onLoad();
        }
        // onLoad() may have hidden or destroyed the object, in which case onEnable must not
        // follow.
        if (!activeInHierarchy() || !live(*this)) return;
        if (c->enabled_ && !c->enableNotified_ && !c->destroyRequested_) {
            c->enableNotified_ = true;
            c->onEnable();
        }
    }
    auto kids = children_;
    for (const auto& k : kids) {
        if (!activeInHierarchy()) return;
        if (k->parent_ == this && k->activeSelf_) k->activateWalk();
    }
}

// The reverse: on-deactivation for what was active, and every sequence on those components
// stops where it is.
void GameObject::deactivateWalk() {
    auto comps = components_;
    for (const auto& c : comps) {
        if (c->object_ != this) continue;
        // Only a delivered onEnable is answered with onDisable; sequences are stopped either way.
        if (c->enableNotified_) {
            c->enableNotified_ = false;
            c->onDisable();
        }
        if (world_) world_->stopSequences(*c);
    }
    auto kids = children_;
    for (const auto& k : kids)
        if (k->parent_ == this && k->activeSelf_) k->deactivateWalk();
}

void GameObject::setActive(bool active) {
    if (active == activeSelf_) return;
    // Has to be read before the flag changes. Under a hidden parent both readings are false, so
    // the flag is stored but no callbacks run.
    bool before = activeInHierarchy();
    activeSelf_ = active;
    if (world_) world_->noteActivityChange();
    bool after = activeInHierarchy();
    if (!live(*this)) return;
    if (!before && after)
        activateWalk();
    else if (before && !after)
        deactivateWalk();
}

GameObject* GameObject::child(std::string_view childName) const {
    for (const auto& c : children_)
        if (c->name == childName && !c->destroyRequested_) return c.get();
    return nullptr;
}

bool GameObject::isDescendantOf(const GameObject* ancestor) const {
    for (const GameObject* o = parent_; o; o = o->parent_)
        if (o == ancestor) return true;
    return false;
}

void GameObject::setParent(GameObject* newParent, bool keepWorldPlacement) {
    if (newParent == parent_) return;
    // A cycle in the parent links would make every climb up the chain endless.
    if (newParent == this || (newParent && newParent->isDescendantOf(this))) {
        log::error("cannot put '" + path() + "' under itself");
        return;
    }
    // Captured while the old parent is still linked, because these values are computed through it.
    Vec3 pos = transform.position();
    Quat rot = transform.rotation();
    Vec3 scale = transform.lossyScale();
    bool before = activeInHierarchy();
    // Keeps the object owned between leaving its old list and joining the new one.
    auto self = shared_from_this();

    if (world_) world_->detachFromParentOrScene(*this);  // which notes the change
    if (newParent) {
        parent_ = newParent;
        scene_ = newParent->scene_;
        newParent->children_.push_back(self);
        if (newParent->world_) {
            newParent->world_->noteStructureChange();
            newParent->world_->noteInterfaceChangeUnder(*this);
        }
    } else {
        parent_ = nullptr;
        if (world_) {
            // A new root stays in the scene it was in, or goes to the main scene if it had none.
            SceneSlot* slot = scene_ ? scene_ : world_->mainScene();
            scene_ = slot;
            slot->roots.push_back(self);
        }
    }
    // Descendants follow the scene of their new root.
    std::vector<GameObject*> stack{this};
    while (!stack.empty()) {
        GameObject* o = stack.back();
        stack.pop_back();
        o->scene_ = scene_;
        for (const auto& k : o->children_) stack.push_back(k.get());
    }
    if (keepWorldPlacement) {
        transform.setPosition(pos);
        transform.setRotation(rot);
        Vec3 parentScale = newParent ? newParent->transform.lossyScale() : Vec3::one();
        // Divides the old overall scale by the new parent's: 6 under a parent of 2 gives 3.
        // Without keepWorldPlacement the local values stay, and the object shifts with its new
        // parent.
        transform.localScale = divideScale(scale, parentScale);
    }
    bool after = activeInHierarchy();
    if (!live(*this)) return;
    if (!before && after)
        activateWalk();
    else if (before && !after)
        deactivateWalk();
}

Component& GameObject::addComponent(std::shared_ptr<Component> c) {
    // Set first, since the world's index and the callbacks below may ask the component for its
    // object.
    c->object_ = this;
    if (!c->typeName_) {
        const Component& added = *c;  // typeid of a plain reference: the dynamic type, no call
        if (const TypeInfo* info = Registry::instance().find(std::type_index(typeid(added))))
            c->typeName_ = &info->name;
    }
    components_.push_back(c);
    if (indexed_ && world_) world_->index_.addComponent(*c);
    if (world_) {
        world_->noteStructureChange();
        world_->noteInterfaceChangeOn(*this);
    }
    // On an active object the component catches up at once; otherwise activateWalk() delivers both
    // callbacks when the object is shown.
    if (live(*this) && activeInHierarchy()) {
        if (!c->loaded_) {
            c->loaded_ = true;
            world_->noteActivityChange();
            c->onLoad();
        }
        // Activity is checked again because onLoad() may have hidden the object.
        if (c->enabled_ && !c->enableNotified_ && !c->destroyRequested_ && activeInHierarchy()) {
            c->enableNotified_ = true;
            c->onEnable();
        }
    }
    return *c;
}

int GameObject::sceneIndex() const {
    if (!world_ || !scene_) return -1;
    int i = 0;
    // Matches by address, not name, and gives the position in the world's scene list, or -1 when
    // there is no match.
    for (const auto& s : world_->scenes())
        if (&s == scene_)
            return i;
        else
            ++i;
    return -1;
}

const std::string& GameObject::sceneName() const {
    static const std::string none;
    return scene_ ? scene_->name : none;
}

std::string GameObject::path() const {
    std::string p = name;
    // Prepends each ancestor, so C under B under A reads "A/B/C".
    for (const GameObject* o = parent_; o; o = o->parent_) p = o->name + "/" + p;
    return p;
}

}  // namespace eng
