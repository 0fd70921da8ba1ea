// The world: every open scene, the objects in them, and the frame that drives their components.
//
// One world is current at a time (the game's, or a test's). Its frame() is the single place that
// shows the order of a frame: input, physics steps with their contact reports, start, per-frame
// callbacks, sequences and delayed calls, tweens, after-update callbacks, end-of-frame
// destruction and scene loads, then drawing.
#pragma once

#include <cstdint>
#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <typeinfo>
#include <vector>

#include "engine/base/store.h"
#include "engine/input/input_source.h"
#include "engine/input/pointer.h"
#include "engine/scene/component.h"
#include "engine/scene/object.h"
#include "engine/scene/object_index.h"
#include "engine/scene/registry.h"
#include "engine/scene/tweens.h"
#include "engine/time/clock.h"

namespace eng {

class ContentLibrary;
class World;

// Services that plug into the frame without the core knowing them: the window and the pointer,
// physics, sound, drawing. Each is called at its fixed place in World::frame().
class WorldSystem {
  public:
    virtual ~WorldSystem() = default;
    // Step 1: feed this frame's pointer events (and any platform events) into the input.
    virtual void pollInput(World&) {}
    // Step 1, after the pointer states are fixed: interface controls under the pointer.
    virtual void routePointer(World&) {}
    // Step 2, once per physics step after the per-step callbacks: step the simulation, then
    // deliver the contact reports of that step.
    virtual void physicsStep(World&, float /*stepSeconds*/) {}
    // Step 8, after destruction and scene loads.
    virtual void endOfFrame(World&) {}
    // A scene load replaced the open scenes (their objects are gone; the new ones not yet in).
    virtual void scenesReplaced(World&) {}
    // Step 9.
    virtual void draw(World&) {}
};

struct SceneSlot {
    std::string name;
    std::vector<std::shared_ptr<GameObject>> roots;
    bool persistent = false;      // the home of objects that survive scene loads
    bool compactPending = false;  // roots left this frame are taken out in one pass
};

class World {
  public:
    World();
    ~World();
    World(const World&) = delete;
    World& operator=(const World&) = delete;

    // The world the game's components live in. Set by makeCurrent (the newest world by default).
    static World* current();
    void makeCurrent();

    Time& time() { return time_; }
    const Time& time() const { return time_; }
    Input& input() { return input_; }
    Tweens& tweens() { return tweens_; }

    // The save data; an in-memory store until one is given.
    Store& store() { return *store_; }
    void setStore(std::shared_ptr<Store> store) { store_ = std::move(store); }

    void setContent(std::shared_ptr<ContentLibrary> content);
    ContentLibrary* content() const { return content_.get(); }
    // The same, shared: for a second world on the same content (a run being checked).
    const std::shared_ptr<ContentLibrary>& sharedContent() const { return content_; }
    void addSystem(std::shared_ptr<WorldSystem> system);
    // An input source (input/input_source.h) fed in step 1, in its place among the systems.
    void addSystem(std::shared_ptr<InputSource> source);
    template <class S>
    S* system() const {
        for (const auto& s : systems_)
            if (auto* p = dynamic_cast<S*>(s.get())) return p;
        return nullptr;
    }

    // --- The frame ---------------------------------------------------------------------------
    // Runs one frame of exactly `unscaledSeconds` (1/60 s in the game, in a window too).
    void frame(float unscaledSeconds = 1.0f / 60.0f);
    uint64_t frameCount() const { return time_.frameCount; }
    // The game asks to end (the player quit from the title): the application stops after this
    // frame and ends as it always does, the saves flushed.
    void requestQuit() { quitRequested_ = true; }
    bool quitRequested() const { return quitRequested_; }

    // --- Scenes ------------------------------------------------------------------------------
    // Requests: carried out at the end of the frame, in the order asked.
    void loadScene(std::string_view name);
    void addScene(std::string_view name);
    // Loads now, replacing every open scene (start-up and tests). False (with log lines) when the
    // scene is unknown or its file has errors; the open scenes then stay.
    bool loadSceneNow(std::string_view name, bool additive = false);
    // An empty scene for objects made in code (tests); replaces nothing.
    SceneSlot& createScene(std::string_view name);
    const std::deque<SceneSlot>& scenes() const { return scenes_; }
    std::vector<std::string> openSceneNames() const;
    // Scenes loaded so far (each load, additive or not): a change means other scenes are open.
    uint64_t sceneLoads() const { return sceneLoads_; }
    bool isSceneOpen(std::string_view name) const;

    // --- Objects -----------------------------------------------------------------------------
    // A new empty object at the root of the newest open scene (or under `parent`).
    GameObject& createObject(std::string name, GameObject* parent = nullptr);
    // Adds a built object (with its subtree) to a scene or under a parent, then runs on-load
    // and activation callbacks for what is active.
    void adopt(const std::shared_ptr<GameObject>& root, GameObject* parent, SceneSlot* scene);

    // The first active object with this name in scene order (see allObjects); the world's index
    // (scene/object_index.h) finds the candidates, so the cost is that of the answer.
    ObjectRef find(std::string_view name) const;
    // Every active object with this tag, in scene order.
    std::vector<ObjectRef> findWithTag(std::string_view tag) const;
    // The first enabled component of type T (or of a type derived from it) on an active object,
    // in scene order and then in the order of the object's components.
    template <class T>
    Ref<T> findObjectOfType() const;

    // A copy of a template from the content catalogue, at a position, in the main scene (or
    // under `parent`). Empty (with a log line) when the template is unknown or broken.
    ObjectRef instantiate(const TemplateRef& tmpl, Vec3 position, Quat rotation = {},
                          GameObject* parent = nullptr);
    // A copy of a live object: its components' configured fields as they are now, links inside
    // the copied subtree pointing into the copy. Run-time state starts afresh.
    ObjectRef instantiate(const GameObject& original, Vec3 position, Quat rotation,
                          GameObject* parent = nullptr);

    // Destruction takes effect at the end of the frame (or after `delay` scaled seconds); the
    // object is gone for every lookup from now, gets no further per-frame callbacks, and its
    // sequences stop. On-deactivation and on-destroy run at the end of the frame.
    void destroy(GameObject& obj, float delay = 0);
    void destroy(Component& c, float delay = 0);
    void dontDestroyOnLoad(GameObject& obj);

    // The scene new top-level objects go to: the first open non-persistent scene.
    SceneSlot* mainScene();

    // Every object of every open scene, depth-first in scene order (snapshot).
    std::vector<std::shared_ptr<GameObject>> allObjects() const;

    // Counts every change to which objects and components the world holds and where they hang
    // (added, removed, re-parented, destroyed, scenes opened and closed). Systems that keep a
    // plan of the hierarchy (the interface layout) rebuild it only when this moves.
    uint64_t structureVersion() const { return structureVersion_; }
    // Moves only when such a change touches a part of the interface (Component::isInterfacePart)
    // or the object of one; unique across worlds, so a kept plan of one world never passes for
    // another's.
    uint64_t interfaceVersion() const { return interfaceVersion_; }

    // --- Used by components and sequences ----------------------------------------------------
    SequenceHandle startSequence(Component& owner, Sequence seq);
    void stopSequences(const Component& owner);
    void invoke(Component& owner, std::string_view op, float seconds);
    void cancelInvoke(const Component& owner, std::string_view op);  // empty op: all
    bool isInvoking(const Component& owner, std::string_view op) const;

    // A missing object is reported once per (what, who) until the next scene load.
    void reportMissing(const std::string& what, const std::string& who);

  private:
    friend class GameObject;
    friend class Component;
    friend class ObjectLabel;

    struct SequenceEntry {
        std::weak_ptr<Component> owner;
        const Component* ownerRaw = nullptr;
        std::shared_ptr<SequenceState> state;
        Sequence::Handle root;
    };
    struct InvokeEntry {
        std::weak_ptr<Component> owner;
        const Component* ownerRaw = nullptr;
        std::string op;
        double dueAt = 0;
        uint64_t createdFrame = 0;
        bool cancelled = false;
    };
    struct PendingDestroy {
        std::weak_ptr<GameObject> object;
        std::weak_ptr<Component> component;
        double dueAt = 0;  // scaled time; 0 = end of this frame
    };
    struct SceneRequest {
        std::string name;
        bool additive;
    };

    // Plain pointers: a component lives as long as its object holds it, and what a callback
    // destroys while a list is being gone through is kept until that is over (graveyard_).
    using ComponentList = std::vector<Component*>;
    void runPendingStarts();
    // `leftAsIs`: the mark of components whose type has no such callback (Component::leftAsIs_).
    void forEachActiveComponent(void (Component::*callback)(), uint8_t leftAsIs);
    // The active components in scene order, as they are now: kept between calls and made again
    // only after something changed which components are active (see noteActivityChange).
    std::shared_ptr<const ComponentList> activeComponents();
    void collectActive(const GameObject& obj, ComponentList& out, bool& allLive) const;
    std::vector<Component*> activeComponentsWalked() const;
    // Keeps `what` alive until no list of active components is being gone through.
    void keepWhileIterating(std::shared_ptr<const void> what);
    void endIteration();
    // True while nothing has changed since the list of `version` was made and every member was
    // active and enabled then: each member is then still active and enabled.
    bool snapshotUnchanged(uint64_t version) const {
        return version == activeVersion_ && activeAllLive_;
    }
    // Called wherever a component may become or stop being active, or the order of objects may
    // change: the kept list of active components is then made again when next needed.
    void noteActivityChange() { ++activeVersion_; }
    void noteStructureChange() {
        ++structureVersion_;
        ++activeVersion_;
    }
    void noteInterfaceChange();
    // The interface changes when `obj`'s subtree (or, for a component, its object) holds a part.
    void noteInterfaceChangeUnder(const GameObject& obj);
    void noteInterfaceChangeOn(const GameObject& obj);
    void runPhysicsSteps();
    void resumeSequences();
    void runInvokes();
    void endOfFrame();
    void destroyNow(GameObject& obj);
    void destroyComponentNow(Component& c);
    void markDestroyRequested(GameObject& obj);
    void processSceneRequests();
    void unloadNonPersistentScenes();
    void destroySequence(SequenceEntry& e);
    void detachFromParentOrScene(GameObject& obj);
    // Many objects destroyed together leave their parents and scenes in one pass per parent or
    // scene, instead of one pass each: between these two, a destroyed object is taken out of
    // its parent's list (or its scene's) only at the end.
    void beginDetachBatch() { ++detachBatch_; }
    void endDetachBatch();
    SceneSlot* sceneOf(const GameObject& obj);

    // The index of objects by name and tag and of components by type.
    void indexSubtree(GameObject& root);
    void unindexSubtree(GameObject& root);
    void relabelled(GameObject& obj, bool isTag);
    bool findable(const GameObject& obj) const {
        return obj.world_ == this && !obj.destroyRequested_ && obj.activeInHierarchy();
    }
    Component* firstOfType(std::type_index type, ObjectIndex::TypeTest test) const;
    // Scene order (the order of allObjects) between two objects of this world.
    bool comesBefore(const GameObject& a, const GameObject& b) const;
    // Orders many candidates at once: each object's place in scene order, numbered again
    // after the structure changed.
    void numberInSceneOrder() const;
    void sortInSceneOrder(std::vector<GameObject*>& objects) const;
    // The lookups as a walk of the whole world finds them: what Debug builds hold the index to.
    ObjectRef findWalked(std::string_view name) const;
    std::vector<ObjectRef> findWithTagWalked(std::string_view tag) const;
    Component* firstOfTypeWalked(ObjectIndex::TypeTest test) const;

    Time time_;
    Input input_;
    Tweens tweens_;
    std::shared_ptr<ContentLibrary> content_;
    std::shared_ptr<Store> store_ = std::make_shared<Store>();
    std::vector<std::shared_ptr<WorldSystem>> systems_;
    mutable ObjectIndex index_;
    int detachBatch_ = 0;
    std::vector<std::shared_ptr<GameObject>> parentsToCompact_;
    std::vector<SceneSlot*> scenesToCompact_;
    mutable uint64_t numberedVersion_ = 0;
    std::deque<SceneSlot> scenes_;  // deque: slots stay put while scenes come and go
    SceneSlot persistent_;
    uint64_t sceneLoads_ = 0;
    bool quitRequested_ = false;
    double physicsAccumulator_ = 0;
    std::vector<SequenceEntry> sequences_;
    std::vector<InvokeEntry> invokes_;
    std::vector<PendingDestroy> destroys_;
    std::vector<SceneRequest> sceneRequests_;
    std::vector<std::pair<std::string, std::string>> reported_;
    World* previous_ = nullptr;

    uint64_t activeVersion_ = 1;
    uint64_t structureVersion_ = 1;
    uint64_t interfaceVersion_ = 0;
    std::shared_ptr<ComponentList> active_;  // the kept list, made at activeListVersion_
    uint64_t activeListVersion_ = 0;
    bool activeAllLive_ = false;
    uint64_t startsCheckedVersion_ = 0;  // nothing was left to start at this version
    int iterating_ = 0;                  // lists of active components being gone through
    std::vector<std::shared_ptr<const void>> graveyard_;
};

template <class T>
Ref<T> World::findObjectOfType() const {
    Component* c = firstOfType(std::type_index(typeid(T)), [](const Component& c) {
        return dynamic_cast<const T*>(&c) != nullptr;
    });
    if (!c) return Ref<T>();
    return Ref<T>(std::static_pointer_cast<T>(c->shared_from_this()));
}

namespace detail {
// The world asked for when none is current: a programmer error (game code runs inside a world's
// frame). A Debug build stops; a Release build logs it once and hands out a fresh, empty world.
World& noCurrentWorld();
}  // namespace detail

// Shorthands for game code: the current world's services.
inline World& world() {
    World* w = World::current();
    return w ? *w : detail::noCurrentWorld();
}
inline Time& time() {
    return world().time();
}
inline Input& input() {
    return world().input();
}
inline Store& store() {
    return world().store();
}

}  // namespace eng
