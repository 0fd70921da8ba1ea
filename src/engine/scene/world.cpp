/*
 * Runs a world of objects: it owns the scenes, steps each frame in a fixed order, and handles
 * sequences, delayed calls, finding, spawning, destruction and scene loads. Changes to the tree
 * raise version numbers, by which the list of active components and the scene order know when to
 * be rebuilt. Destruction comes in two stages: a request marks things at once, so that loops and
 * searches pass over them, and the end of the frame takes them out. Callbacks may change the world
 * while it is iterated, so loops work on snapshots, counts taken beforehand or copies.
 */
#include "engine/scene/world.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <map>

#include "engine/base/log.h"
#include "engine/content/catalog.h"
#include "engine/scene/scene_builder.h"

namespace eng {

namespace {
// The world that callbacks and sequences reach without being handed one. Code that runs a world
// sets this for the length of the work and puts the former one back.
World* g_current = nullptr;
uint64_t g_interfaceStamp = 0;  // shared by every world: see World::interfaceVersion
// Slack for rounding in summed frame times: a call due at 2.0 runs when the clock says 1.999995,
// not a frame later.
constexpr double kTimeEpsilon = 1e-5;
}  // namespace

World* World::current() {
    return g_current;
}

namespace {
// What sequences wait on (time/clock.h): the clock of the current world.
const Time* currentClock() {
    return g_current ? &g_current->time() : nullptr;
}
}  // namespace

World& detail::noCurrentWorld() {
    if (stopsOnProgrammerErrors()) {
        std::fprintf(stderr, "eng::world() was called with no world current\n");
        std::abort();
    }
    // Logged once for the whole run, as a caller in a frame loop would otherwise repeat it each
    // frame.
    static bool reported = false;
    if (!reported) log::error("eng::world() was called with no world current; the call is ignored");
    reported = true;
    // Each call gets a world of its own, so nothing written through one is read by another.
    // They are kept (this is an error path, not a running game's) and are never made current.
    static std::vector<std::unique_ptr<World>> standIns;
    standIns.push_back(std::make_unique<World>());
    g_current = nullptr;
    return *standIns.back();
}
void World::makeCurrent() {
    g_current = this;
}

// A new world takes over as current and remembers the one before it, which the destructor may put
// back. It also takes a fresh interface stamp, so a version number remembered from another world
// does not match this one's.
World::World() : previous_(g_current) {
    g_current = this;
    setClockSource(&currentClock);
    interfaceVersion_ = ++g_interfaceStamp;
    persistent_.name = "DontDestroyOnLoad";
    persistent_.persistent = true;
}

World::~World() {
    World* before = g_current;
    // The callbacks below may ask for the current world, and must get the one that is going.
    g_current = this;
    // Every object goes, with its on-deactivation and on-destroy callbacks, so that components
    // can let go of what they hold.
    for (const auto& obj : allObjects())
        if (!obj->parent()) markDestroyRequested(*obj);
    // The batch leaves the lists of roots and children in place until the last object has been
    // dealt with, instead of searching and shifting them for each one.
    beginDetachBatch();
    for (const auto& obj : allObjects())
        if (!obj->parent() && obj->world_ == this) destroyNow(*obj);
    endDetachBatch();
    // Sequences go after the objects, whose callbacks may still stop them or start new ones.
    for (auto& e : sequences_) destroySequence(e);
    sequences_.clear();
    tweens_.clear();
    // If this world was the current one, the world before it returns; otherwise whichever was
    // current stays so.
    g_current = before == this ? previous_ : before;
}

void World::setContent(std::shared_ptr<ContentLibrary> content) {
    content_ = std::move(content);
}

// Systems are called in the order they were added, in every step of the frame that calls them.
void World::addSystem(std::shared_ptr<WorldSystem> system) {
    systems_.push_back(std::move(system));
}

namespace {
// An input source in the frame's first step: the input layer knows no world.
class InputStep : public WorldSystem {
  public:
    explicit InputStep(std::shared_ptr<InputSource> source) : source_(std::move(source)) {}
    void pollInput(World& world) override { source_->feed(world.input()); }

  private:
    std::shared_ptr<InputSource> source_;
};
}  // namespace

void World::addSystem(std::shared_ptr<InputSource> source) {
    addSystem(std::make_shared<InputStep>(std::move(source)));
}

// --- The frame -------------------------------------------------------------------------------

void World::frame(float unscaledSeconds) {
    World* before = g_current;
    g_current = this;

    // The clocks move before anything else, so the whole frame sees one time. With a timeScale of
    // 0.5, a frame of 0.02 s adds 0.01 to time and 0.02 to unscaledTime; a timeScale of 0 stops
    // the scaled clock and with it the physics steps.
    time_.frameCount += 1;
    time_.unscaledDeltaTime = unscaledSeconds;
    time_.frameDeltaTime = unscaledSeconds * time_.timeScale;
    time_.unscaledTime += unscaledSeconds;
    time_.time += time_.frameDeltaTime;
    tweens_.beginFrame(time_.frameCount);

    // 1. Input: this frame's pointer states, then the interface controls under the pointer.
    for (const auto& s : systems_) s->pollInput(*this);
    // Comes after every source has fed its input and before the pointer is routed, so that routing
    // works on this frame's states.
    input_.beginFrame();
    for (const auto& s : systems_) s->routePointer(*this);

    // 2. Physics steps, each with its per-step callbacks, the simulation and its reports.
    runPhysicsSteps();

    // 3. Start, for whatever has not started yet.
    runPendingStarts();

    // 4. Per-frame callbacks.
    forEachActiveComponent(&Component::update, Component::kNoUpdate);

    // 5. Sequences whose wait is over, then delayed calls whose time has come.
    resumeSequences();
    // Runs after the sequences, so a delayed call made by a sequence in this frame is already in
    // the list; its creation frame still holds it back until the next.
    runInvokes();

    // 6. Tweens and the tweening service's delayed calls.
    tweens_.advance(time_.frameDeltaTime, unscaledSeconds, time_.frameCount);

    // 7. After-update callbacks.
    forEachActiveComponent(&Component::lateUpdate, Component::kNoLateUpdate);

    // 8. End of frame: destruction, then scene loads.
    endOfFrame();
    // Systems hear of the end of the frame after destruction and loads, so they see the objects
    // that are about to be drawn.
    for (const auto& s : systems_) s->endOfFrame(*this);

    // 9. Draw.
    for (const auto& s : systems_) s->draw(*this);

    // A world run with none current stays current afterwards.
    g_current = before ? before : this;
}

// Turns frames of any length into steps of one fixed length and carries the remainder over. Were
// the step 0.02, a frame of 0.05 would run two steps and leave 0.01 for the next frame. The time
// is scaled, so slow motion gives fewer steps, not shorter ones.
void World::runPhysicsSteps() {
    physicsAccumulator_ += time_.frameDeltaTime;
    int steps = 0;
    while (physicsAccumulator_ >= Time::kFixedStep - kTimeEpsilon) {
        if (steps == Time::kMaxStepsPerFrame) {
            // Far behind: drop the backlog so the game slows down instead of spiralling.
            physicsAccumulator_ = 0;
            break;
        }
        physicsAccumulator_ -= Time::kFixedStep;
        ++steps;
        // Repeated before each step, so that what the previous step's callbacks created is started
        // before its first fixedUpdate.
        runPendingStarts();
        // Set for both the callbacks and the simulation, so code called from either can tell it is
        // inside a step.
        time_.inFixedStep = true;
        forEachActiveComponent(&Component::fixedUpdate, Component::kNoFixedUpdate);
        for (const auto& s : systems_) s->physicsStep(*this, Time::kFixedStep);
        time_.inFixedStep = false;
    }
    // The slack in the loop's test can let a step run slightly early, which leaves a tiny negative
    // remainder.
    if (physicsAccumulator_ < 0) physicsAccumulator_ = 0;
}

// Lists the world depth first: a parent before its children, siblings in order, the persistent
// scene last. The stack gives back the last one pushed, so siblings are pushed in reverse.
// Inactive objects and those marked for destruction are included. The result shares ownership, so
// a caller may destroy objects while going through it.
std::vector<std::shared_ptr<GameObject>> World::allObjects() const {
    std::vector<std::shared_ptr<GameObject>> out;
    std::vector<std::shared_ptr<GameObject>> stack;
    auto walkScene = [&](const SceneSlot& s) {
        for (auto it = s.roots.rbegin(); it != s.roots.rend(); ++it) stack.push_back(*it);
        while (!stack.empty()) {
            auto o = stack.back();
            stack.pop_back();
            out.push_back(o);
            const auto& kids = o->children();
            for (auto it = kids.rbegin(); it != kids.rend(); ++it) stack.push_back(*it);
        }
    };
    for (const auto& s : scenes_) walkScene(s);
    walkScene(persistent_);
    return out;
}

// Appends the active components under an object, in the order of allObjects. A component whose
// object or world pointer does not match its place in the tree is still listed but clears allLive.
void World::collectActive(const GameObject& obj, ComponentList& out, bool& allLive) const {
    // An object hidden itself hides everything under it; a destroyed one only itself, as its
    // children are marked as it is.
    if (!obj.activeSelf_) return;
    if (!obj.destroyRequested_) {
        for (const auto& c : obj.components_) {
            if (!c->enabled_ || c->destroyRequested_) continue;
            out.push_back(c.get());
            if (c->object_ != &obj || obj.world_ != this) allLive = false;
        }
    }
    for (const auto& k : obj.children_) collectActive(*k, out, allLive);
}

// The same list found the slow way. It must keep the order of collectActive, since the two are
// compared element by element.
std::vector<Component*> World::activeComponentsWalked() const {
    std::vector<Component*> out;
    for (const auto& obj : allObjects()) {
        if (obj->destroyRequested() || !obj->activeInHierarchy()) continue;
        for (const auto& c : obj->components())
            if (c->enabled_ && !c->destroyRequested_) out.push_back(c.get());
    }
    return out;
}

// Snapshots hold raw pointers, so something destroyed in the middle of an iteration is kept in
// memory until the outermost one ends. Outside an iteration nothing is kept.
void World::keepWhileIterating(std::shared_ptr<const void> what) {
    if (iterating_ > 0) graveyard_.push_back(std::move(what));
}

void World::endIteration() {
    if (--iterating_ == 0) graveyard_.clear();
}

// Returns the kept list while the active version is unchanged and rebuilds it otherwise. Any
// change to what is active must therefore raise that version, or the loops go on with a stale
// list.
std::shared_ptr<const World::ComponentList> World::activeComponents() {
    if (active_ && activeListVersion_ == activeVersion_) {
#ifndef NDEBUG
        // Debug builds hold the kept list to what a walk of the whole world finds, so that a
        // change that forgot to say so is caught by any test that meets it.
        if (*active_ != activeComponentsWalked()) {
            log::error("the kept list of active components is out of date");
            std::abort();
        }
#endif
        return active_;
    }
    // A list still iterated by a callback further up is left to it; otherwise its memory is
    // used again.
    if (!active_ || active_.use_count() > 1) active_ = std::make_shared<ComponentList>();
    active_->clear();
    bool allLive = true;
    for (const auto& s : scenes_)
        for (const auto& r : s.roots) collectActive(*r, *active_, allLive);
    for (const auto& r : persistent_.roots) collectActive(*r, *active_, allLive);
    // Recorded after the walk, so the next call compares against the state this list was built
    // from.
    activeListVersion_ = activeVersion_;
    activeAllLive_ = allLive;
    return active_;
}

void World::noteInterfaceChange() {
    interfaceVersion_ = ++g_interfaceStamp;
}

// One interface part is enough to raise the version, so the search stops at the first.
void World::noteInterfaceChangeOn(const GameObject& obj) {
    for (const auto& c : obj.components_)
        if (c->isInterfacePart()) {
            noteInterfaceChange();
            return;
        }
}

// Like noteInterfaceChangeOn, but for a whole subtree. A subtree with no interface part leaves the
// version alone, so things built from it need not be redone.
void World::noteInterfaceChangeUnder(const GameObject& obj) {
    std::vector<const GameObject*> stack{&obj};
    while (!stack.empty()) {
        const GameObject* o = stack.back();
        stack.pop_back();
        for (const auto& c : o->components_)
            if (c->isInterfacePart()) {
                noteInterfaceChange();
                return;
            }
        for (const auto& k : o->children_) stack.push_back(k.get());
    }
}

void World::runPendingStarts() {
    // Nothing became active, enabled or loaded since a pass found nothing to start.
    if (startsCheckedVersion_ == activeVersion_) return;
    // A start may switch on further objects (a stage card showing its record panel): they
    // start in the same pass of the frame, so they take part in its updates too. The passes
    // are bounded in case starts keep switching each other on.
    constexpr int kMaxPasses = 16;
    for (int pass = 0; pass < kMaxPasses; ++pass) {
        bool startedAny = false;
        auto list = activeComponents();
        // Taken together with the list: while the version stays the same, the list is known to be
        // right and the check of each component can be skipped.
        const uint64_t version = activeVersion_;
        ++iterating_;
        for (Component* c : *list) {
            if (c->started_ || !c->loaded_) continue;
            if (!snapshotUnchanged(version) && !c->isActiveAndEnabled()) continue;
            // Set before the call, so that a pass entered from within start() does not start the
            // component again.
            c->started_ = true;
            c->start();
            startedAny = true;
        }
        endIteration();
        if (!startedAny) {
            // Recorded when a pass started nothing. If the passes run out first, it is left as it
            // was and the next call carries on.
            startsCheckedVersion_ = activeVersion_;
            return;
        }
    }
}

// Calls one callback on the started, active components. leftAsIs is the bit for that callback: a
// component that has it set in leftAsIs_ is passed over without a call.
void World::forEachActiveComponent(void (Component::*callback)(), uint8_t leftAsIs) {
    // The list as it is now: what a callback switches on or adds waits for the next pass, what
    // it switches off or destroys is skipped when its turn comes.
    auto list = activeComponents();
    const uint64_t version = activeVersion_;
    ++iterating_;
    for (Component* c : *list) {
        if (!c->started_ || (c->leftAsIs_ & leftAsIs)) continue;
        if (!snapshotUnchanged(version) && !c->isActiveAndEnabled()) continue;
        (c->*callback)();
    }
    endIteration();
}

// --- Sequences -------------------------------------------------------------------------------

SequenceHandle World::startSequence(Component& owner, Sequence seq) {
    // Runs a coroutine up to its first wait and keeps it for resumeSequences if it is still
    // unfinished. An invalid sequence gives an empty handle, and so does one that finishes or is
    // stopped in its first steps.
    if (!seq.valid()) return {};
    auto state = std::make_shared<SequenceState>();
    // The entry takes over the coroutine, which from here on is freed by destroySequence.
    Sequence::Handle root = seq.release();
    root.promise().state = state.get();
    state->leaf = root;
    state->running = true;
    // Entered before the first steps run, so that a stopSequences call made from inside them finds
    // it.
    sequences_.push_back({owner.weak_from_this(), &owner, state, root});
    // The first steps run at once, up to the first wait.
    auto keepOwner = owner.shared_from_this();
    root.resume();
    state->running = false;
    if (state->finished || state->cancelled) {
        // Looked up again by its state, because the first steps may have started other sequences
        // and moved the entries.
        auto it = std::find_if(sequences_.begin(), sequences_.end(),
                               [&](const SequenceEntry& e) { return e.state == state; });
        if (it != sequences_.end()) {
            destroySequence(*it);
            sequences_.erase(it);
        }
        return SequenceHandle(std::weak_ptr<SequenceState>());
    }
    return SequenceHandle(state);
}

// Frees the coroutine and clears the handle, which makes a second call harmless and marks the
// entry for removal. One cut short counts as cancelled; one that ran to its end stays finished.
void World::destroySequence(SequenceEntry& e) {
    if (e.root) {
        e.root.destroy();
        e.root = nullptr;
    }
    if (e.state && !e.state->finished) e.state->cancelled = true;
}

// Marks the sequences without freeing them, since the caller may be one of them and still running.
// The coroutines are freed later, at the end of resumeSequences or of startSequence. The owner is
// compared by address and not read.
void World::stopSequences(const Component& owner) {
    for (auto& e : sequences_)
        if (e.ownerRaw == &owner) e.state->cancelled = true;
}

void World::resumeSequences() {
    const size_t count = sequences_.size();  // sequences started now wait for the next frame
    for (size_t i = 0; i < count && i < sequences_.size(); ++i) {
        // A copy of the pointer, because code resumed below may start sequences and move the
        // entries.
        auto state = sequences_[i].state;
        if (state->finished || state->cancelled) continue;
        auto owner = sequences_[i].owner.lock();
        // Hiding the owner's object ends the sequence for good; it does not resume when the object
        // is shown again. Disabling the component alone is not tested for here.
        if (!owner || !detail::isAlive(owner.get()) || !owner->gameObject()->activeInHierarchy()) {
            state->cancelled = true;
            continue;
        }
        // The frame in startedFrame must be over, so even a wait of no length takes until a later
        // frame.
        if (time_.frameCount <= state->startedFrame) continue;
        bool ready = false;
        switch (state->wait) {
            case SequenceState::Wait::Scaled:
                ready = time_.time >= state->wakeAt - kTimeEpsilon;
                break;
            case SequenceState::Wait::Unscaled:
                ready = time_.unscaledTime >= state->wakeAt - kTimeEpsilon;
                break;
            case SequenceState::Wait::Frame:
            case SequenceState::Wait::None:
                ready = true;
                break;
            case SequenceState::Wait::Until:
                // A missing condition counts as met, so such a wait ends at the next chance.
                ready = !state->until || state->until();
                break;
        }
        if (!ready) continue;
        // Cleared before resuming, so the coroutine can set its next wait; without a new one it is
        // ready again in a later frame.
        state->wait = SequenceState::Wait::None;
        state->running = true;
        state->leaf.resume();
        state->running = false;
    }
    // Freed after the loop, when the code resumed by it has returned, as a coroutine must not be
    // destroyed while it is running.
    for (auto& e : sequences_)
        if (e.state->finished || e.state->cancelled) destroySequence(e);
    std::erase_if(sequences_, [](const SequenceEntry& e) { return !e.root; });
}

// --- Delayed calls by name -------------------------------------------------------------------

void World::invoke(Component& owner, std::string_view op, float seconds) {
    // The due time is in scaled time, so a paused game holds the call back. The creation frame is
    // kept so that a delay of 0 runs in a later frame, not in this one.
    invokes_.push_back({owner.weak_from_this(), &owner, std::string(op), time_.time + seconds,
                        time_.frameCount, false});
}

// Marks entries and leaves the erasing to runInvokes, which may be going through the list at this
// moment. An empty name matches every call of the owner.
void World::cancelInvoke(const Component& owner, std::string_view op) {
    for (auto& e : invokes_)
        if (e.ownerRaw == &owner && (op.empty() || e.op == op)) e.cancelled = true;
}

bool World::isInvoking(const Component& owner, std::string_view op) const {
    for (const auto& e : invokes_)
        if (!e.cancelled && e.ownerRaw == &owner && (op.empty() || e.op == op)) return true;
    return false;
}

void World::runInvokes() {
    // Calls added by the operations below lie beyond this count and are first looked at in the
    // next frame.
    const size_t count = invokes_.size();
    for (size_t i = 0; i < count && i < invokes_.size(); ++i) {
        if (invokes_[i].cancelled) continue;
        auto owner = invokes_[i].owner.lock();
        if (!owner || !detail::isAlive(owner.get())) {
            invokes_[i].cancelled = true;  // dies with its component
            continue;
        }
        if (invokes_[i].createdFrame >= time_.frameCount ||
            time_.time < invokes_[i].dueAt - kTimeEpsilon)
            continue;
        // Marked as done before the call, so isInvoking no longer counts it, and an operation that
        // schedules itself again adds a new entry that outlives this one.
        invokes_[i].cancelled = true;
        // Copied, because the operation may add calls and so move the entries this name is stored
        // in.
        std::string op = invokes_[i].op;
        // typeid on a reference gives the component's actual class, which is what the registry is
        // asked for.
        const Component& target = *owner;
        const TypeInfo* info = Registry::instance().find(std::type_index(typeid(target)));
        const OperationInfo* opInfo = info ? info->op(op) : nullptr;
        if (!opInfo) {
            log::error("delayed call '" + op + "' on " + owner->describe() + ": no such operation");
            continue;
        }
        opInfo->call(*owner, nullptr);
    }
    std::erase_if(invokes_, [](const InvokeEntry& e) { return e.cancelled; });
}

// --- Objects ---------------------------------------------------------------------------------

SceneSlot* World::mainScene() {
    // The first scene that is not persistent. With none open, an empty one is made, so objects
    // created before any scene is loaded have a home.
    for (auto& s : scenes_)
        if (!s.persistent) return &s;
    return &createScene("Untitled");
}

SceneSlot& World::createScene(std::string_view name) {
    noteStructureChange();
    noteInterfaceChange();
    // scenes_ is a deque: adding at its end moves no slot, so the slot pointers that objects hold
    // stay good.
    scenes_.push_back({});
    scenes_.back().name = std::string(name);
    return scenes_.back();
}

std::vector<std::string> World::openSceneNames() const {
    std::vector<std::string> out;
    for (const auto& s : scenes_) out.push_back(s.name);
    return out;
}

bool World::isSceneOpen(std::string_view name) const {
    for (const auto& s : scenes_)
        if (s.name == name) return true;
    return false;
}

SceneSlot* World::sceneOf(const GameObject& obj) {
    return obj.scene_;
}

GameObject& World::createObject(std::string name, GameObject* parent) {
    auto obj = std::make_shared<GameObject>(std::move(name));
    adopt(obj, parent, nullptr);
    return *obj;
}

// Hangs a finished tree under a parent, or makes it a root of a scene, and brings it to life. A
// parent decides the scene and overrides the one given; with neither, the tree goes to the main
// scene.
void World::adopt(const std::shared_ptr<GameObject>& root, GameObject* parent, SceneSlot* scene) {
    SceneSlot* slot = parent ? parent->scene_ : (scene ? scene : mainScene());
    noteStructureChange();
    if (parent) {
        root->parent_ = parent;
        parent->children_.push_back(root);
    } else {
        root->parent_ = nullptr;
        slot->roots.push_back(root);
    }
    std::vector<GameObject*> stack{root.get()};
    while (!stack.empty()) {
        GameObject* o = stack.back();
        stack.pop_back();
        o->world_ = this;
        o->scene_ = slot;
        for (const auto& k : o->children_) stack.push_back(k.get());
    }
    indexSubtree(*root);
    noteInterfaceChangeUnder(*root);
    // Last, because the callbacks this sets off may search the world and must find the whole tree
    // linked and indexed.
    if (root->activeInHierarchy()) root->activateWalk();
}

// Takes an object out of the list it hangs in. That list may hold the last reference, so callers
// that go on using the object hold one of their own.
void World::detachFromParentOrScene(GameObject& obj) {
    noteStructureChange();
    noteInterfaceChangeUnder(obj);
    // Inside a batch the object is marked and its list noted once for clean-up. Removing 100 of
    // 1,000 siblings then takes one pass over the list instead of 100.
    if (detachBatch_ > 0 && obj.destroyRequested_) {
        obj.detachPending_ = true;
        if (GameObject* p = obj.parent_) {
            if (!p->compactPending_) parentsToCompact_.push_back(p->shared_from_this());
            p->compactPending_ = true;
        } else if (SceneSlot* s = obj.scene_) {
            if (!s->compactPending) scenesToCompact_.push_back(s);
            s->compactPending = true;
        }
        return;
    }
    auto remove = [&](std::vector<std::shared_ptr<GameObject>>& v) {
        std::erase_if(v, [&](const auto& p) { return p.get() == &obj; });
    };
    if (obj.parent_)
        remove(obj.parent_->children_);
    else if (obj.scene_)
        remove(obj.scene_->roots);
}

// Batches may nest; the outermost one does the clean-up. Each noted list is gone through once,
// dropping the marked objects and clearing their marks.
void World::endDetachBatch() {
    if (--detachBatch_ > 0) return;
    auto leaving = [](const std::shared_ptr<GameObject>& o) {
        if (!o->detachPending_) return false;
        o->detachPending_ = false;
        return true;
    };
    // Parents first (what leaves is kept alive by the list of roots or children it is in).
    if (parentsToCompact_.empty() && scenesToCompact_.empty()) return;
    // Moved to a local list first, so the member is empty and ready for new entries while objects
    // are being released.
    auto parents = std::move(parentsToCompact_);
    parentsToCompact_.clear();
    for (const auto& p : parents) {
        p->compactPending_ = false;
        std::erase_if(p->children_, leaving);
    }
    auto scenes = std::move(scenesToCompact_);
    scenesToCompact_.clear();
    for (SceneSlot* s : scenes) {
        s->compactPending = false;
        std::erase_if(s->roots, leaving);
    }
    noteStructureChange();
}

// --- Finding ---------------------------------------------------------------------------------

void World::indexSubtree(GameObject& root) {
    std::vector<GameObject*> stack{&root};
    while (!stack.empty()) {
        GameObject* o = stack.back();
        stack.pop_back();
        index_.add(*o);
        for (const auto& k : o->children_) stack.push_back(k.get());
    }
}

// The counterpart of indexSubtree: it takes a whole tree out of the index without changing its
// links.
void World::unindexSubtree(GameObject& root) {
    std::vector<GameObject*> stack{&root};
    while (!stack.empty()) {
        GameObject* o = stack.back();
        stack.pop_back();
        index_.remove(*o);
        for (const auto& k : o->children_) stack.push_back(k.get());
    }
}

void World::relabelled(GameObject& obj, bool isTag) {
    if (isTag)
        index_.retagged(obj);
    else
        index_.renamed(obj);
}

namespace {
// The persistent scene is not in the deque, so its rank is the number of scenes: with three open
// it gets 3, after 0, 1 and 2.
int sceneRank(const std::deque<SceneSlot>& scenes, const SceneSlot* slot) {
    int i = 0;
    for (const auto& s : scenes) {
        if (&s == slot) return i;
        ++i;
    }
    return i;  // the home of what survives scene loads comes last
}
}  // namespace

// Orders two objects as allObjects would list them, without walking the world. It compares the
// paths from their roots: for A/B/C and A/D they part at B and D, so whichever comes first among
// A's children decides. An object does not come before itself, which std::sort requires.
bool World::comesBefore(const GameObject& a, const GameObject& b) const {
    std::vector<const GameObject*> ca, cb;  // root first
    for (const GameObject* o = &a; o; o = o->parent_) ca.push_back(o);
    for (const GameObject* o = &b; o; o = o->parent_) cb.push_back(o);
    std::reverse(ca.begin(), ca.end());
    std::reverse(cb.begin(), cb.end());
    if (ca[0]->scene_ != cb[0]->scene_)
        return sceneRank(scenes_, ca[0]->scene_) < sceneRank(scenes_, cb[0]->scene_);
    size_t i = 0;
    while (i < ca.size() && i < cb.size() && ca[i] == cb[i]) ++i;
    if (i == ca.size()) return i != cb.size();  // an ancestor comes before what is under it
    if (i == cb.size()) return false;
    static const std::vector<std::shared_ptr<GameObject>> kNoSiblings;
    // The list both paths branch from: the children of the last common ancestor, or the scene's
    // roots when the paths differ from the start.
    const auto& siblings =
        i > 0 ? ca[i - 1]->children_ : (ca[0]->scene_ ? ca[0]->scene_->roots : kNoSiblings);
    for (const auto& s : siblings) {
        if (s.get() == ca[i]) return true;
        if (s.get() == cb[i]) return false;
    }
    return false;
}

// Gives each object its place in the walk of the world, as allObjects orders it. The numbers hold
// until the structure changes, so any edit to the tree must raise the structure version or later
// sorts use old places.
void World::numberInSceneOrder() const {
    if (numberedVersion_ == structureVersion_) return;
    size_t next = 0;
    std::vector<const GameObject*> stack;
    auto walk = [&](const SceneSlot& s) {
        for (auto it = s.roots.rbegin(); it != s.roots.rend(); ++it) stack.push_back(it->get());
        while (!stack.empty()) {
            const GameObject* o = stack.back();
            stack.pop_back();
            o->sceneOrder_ = next++;
            for (auto it = o->children_.rbegin(); it != o->children_.rend(); ++it)
                stack.push_back(it->get());
        }
    };
    for (const auto& s : scenes_) walk(s);
    walk(persistent_);
    numberedVersion_ = structureVersion_;
}

void World::sortInSceneOrder(std::vector<GameObject*>& objects) const {
    // A few are placed by their paths; many by numbering the world once.
    constexpr size_t kFew = 4;
    // Comparing paths costs time for each pair but leaves the rest of the world alone, which pays
    // for a handful of objects.
    if (objects.size() <= kFew) {
        std::sort(objects.begin(), objects.end(),
                  [&](const GameObject* a, const GameObject* b) { return comesBefore(*a, *b); });
        return;
    }
    numberInSceneOrder();
    std::sort(objects.begin(), objects.end(), [](const GameObject* a, const GameObject* b) {
        return a->sceneOrder_ < b->sceneOrder_;
    });
}

// The index hands out objects of that name in no order relied on here, so the earliest in scene
// order is picked among the findable ones. Duplicate names thus give the same answer as a walk of
// the world; no match gives an empty reference.
ObjectRef World::find(std::string_view name) const {
    const GameObject* best = nullptr;
    for (const GameObject* o : index_.named(name))
        if (findable(*o) && (!best || comesBefore(*o, *best))) best = o;
    ObjectRef found =
        best ? ObjectRef(const_cast<GameObject*>(best)->shared_from_this()) : ObjectRef();
#ifndef NDEBUG
    // The walk is the reference. A mismatch means some change to the tree or a name did not reach
    // the index.
    if (found.get() != findWalked(name).get()) {
        log::error("the index of objects by name disagrees with the world for '" +
                   std::string(name) + "'");
        std::abort();
    }
#endif
    return found;
}

// Returns the findable objects with the tag in scene order, so the result does not depend on the
// order in which they were indexed.
std::vector<ObjectRef> World::findWithTag(std::string_view tag) const {
    std::vector<GameObject*> hits;
    for (GameObject* o : index_.tagged(tag))
        if (findable(*o)) hits.push_back(o);
    sortInSceneOrder(hits);
    std::vector<ObjectRef> out;
    out.reserve(hits.size());
    for (GameObject* o : hits) out.emplace_back(o->shared_from_this());
#ifndef NDEBUG
    auto walked = findWithTagWalked(tag);
    bool same = walked.size() == out.size();
    for (size_t i = 0; same && i < out.size(); ++i) same = walked[i].get() == out[i].get();
    if (!same) {
        log::error("the index of objects by tag disagrees with the world for '" + std::string(tag) +
                   "'");
        std::abort();
    }
#endif
    return out;
}

// The first enabled component that passes the type test. Between objects the scene order decides,
// and within one object the order of its components. A null result means there is none.
Component* World::firstOfType(std::type_index type, ObjectIndex::TypeTest test) const {
    Component* best = nullptr;
    auto placeOf = [](const Component* c) {
        const auto& list = c->object_->components_;
        for (size_t i = 0; i < list.size(); ++i)
            if (list[i].get() == c) return i;
        return list.size();
    };
    index_.forEachOfType(type, test, [&](Component* c) {
        if (!c->enabled_ || c->destroyRequested_ || !c->object_ || !findable(*c->object_)) return;
        if (!best) {
            best = c;
        } else if (c->object_ == best->object_) {
            if (placeOf(c) < placeOf(best)) best = c;
        } else if (comesBefore(*c->object_, *best->object_)) {
            best = c;
        }
    });
#ifndef NDEBUG
    if (best != firstOfTypeWalked(test)) {
        log::error("the index of components by type disagrees with the world");
        std::abort();
    }
#endif
    return best;
}

ObjectRef World::findWalked(std::string_view name) const {
    for (const auto& obj : allObjects())
        if (obj->name == name && !obj->destroyRequested() && obj->activeInHierarchy())
            return ObjectRef(obj);
    return ObjectRef();
}

std::vector<ObjectRef> World::findWithTagWalked(std::string_view tag) const {
    std::vector<ObjectRef> out;
    for (const auto& obj : allObjects())
        if (obj->tag == tag && !obj->destroyRequested() && obj->activeInHierarchy())
            out.emplace_back(obj);
    return out;
}

Component* World::firstOfTypeWalked(ObjectIndex::TypeTest test) const {
    for (const auto& obj : allObjects()) {
        if (!obj->activeInHierarchy() || obj->destroyRequested()) continue;
        for (const auto& c : obj->components())
            if (test(*c) && c->enabled() && detail::isAlive(c.get())) return c.get();
    }
    return nullptr;
}

// Moves the whole tree the object belongs to, not just the object, since the persistent scene
// keeps complete trees from their roots. Calling it again changes nothing.
void World::dontDestroyOnLoad(GameObject& obj) {
    GameObject* root = &obj;
    while (root->parent_) root = root->parent_;
    if (root->scene_ == &persistent_) return;
    noteStructureChange();
    // Holds the root while it is in no list, between leaving its scene and joining the persistent
    // one.
    auto self = root->shared_from_this();
    detachFromParentOrScene(*root);  // which notes the interface change too
    persistent_.roots.push_back(self);
    std::vector<GameObject*> stack{root};
    while (!stack.empty()) {
        GameObject* o = stack.back();
        stack.pop_back();
        o->scene_ = &persistent_;
        o->dontDestroyOnLoad_ = true;
        for (const auto& k : o->children_) stack.push_back(k.get());
    }
}

// A spawned copy's placement: `position` and `rotation` are in the world, also when the copy
// will hang under `parent`.
void placeSpawned(GameObject& root, Vec3 position, Quat rotation, GameObject* parent) {
    root.transform.localPosition = position;
    root.transform.localRotation = rotation;
    if (!parent) return;
    // Linked for a moment, so that the setters turn the world placement into a local one. Under an
    // unrotated, unscaled parent at x 10, a position of x 12 becomes a local x of 2. The link is
    // then undone, because adopt makes the real one and adds the copy to the parent's children.
    root.parent_ = parent;
    root.transform.setPosition(position);
    root.transform.setRotation(rotation);
    root.parent_ = nullptr;
}

ObjectRef World::instantiate(const TemplateRef& tmpl, Vec3 position, Quat rotation,
                             GameObject* parent) {
    std::vector<std::string> errors;
    std::shared_ptr<GameObject> root;
    if (!content_) {
        log::error("cannot spawn template '" + tmpl.name + "': no content is open");
        return ObjectRef();
    }
    // On failure nothing has been adopted: the errors are logged and the caller gets an empty
    // reference.
    if (!buildTemplate(*this, *content_, tmpl.name, root, errors)) {
        for (const auto& e : errors) log::error(e);
        log::error("cannot spawn template '" + tmpl.name + "'");
        return ObjectRef();
    }
    placeSpawned(*root, position, rotation, parent);
    adopt(root, parent, nullptr);
    return ObjectRef(root);
}

namespace {

// Maps the objects of a copied subtree to their copies, so links inside it follow the copy.
class CopyResolver : public LinkResolver {
  public:
    std::map<const GameObject*, std::shared_ptr<GameObject>> map;
    // Links are followed through remap while copying, so a lookup by name is refused.
    bool object(const std::string&, std::shared_ptr<GameObject>&, std::string& err) const override {
        err = "not available while copying";
        return false;
    }
    bool templateExists(const std::string&) const override { return true; }
    // An object inside the copied tree gives its copy. One outside is returned as it is, so a link
    // to a shared manager, say, still leads to the same manager.
    std::shared_ptr<GameObject> remap(const std::shared_ptr<GameObject>& o) const override {
        auto it = map.find(o.get());
        return it == map.end() ? o : it->second;
    }
};

// Copies the objects without their components and notes each pair in the resolver. Children
// already marked for destruction are left out, along with what is under them.
std::shared_ptr<GameObject> copyShape(const GameObject& src, CopyResolver& r, World* world) {
    auto dst = std::make_shared<GameObject>(src.name);
    dst->tag = src.tag;
    dst->transform.localPosition = src.transform.localPosition;
    dst->transform.localRotation = src.transform.localRotation;
    dst->transform.localScale = src.transform.localScale;
    if (!src.activeSelf()) dst->setActive(false);
    r.map[&src] = dst;
    for (const auto& k : src.children()) {
        if (k->destroyRequested()) continue;
        auto kc = copyShape(*k, r, world);
        kc->setParent(dst.get(), false);
    }
    (void)world;
    return dst;
}

}  // namespace

// Copies a live tree in two rounds, first the objects and then their components, and adopts it
// when it is complete. The copy does not take part in the world until then.
ObjectRef World::instantiate(const GameObject& original, Vec3 position, Quat rotation,
                             GameObject* parent) {
    CopyResolver r;
    auto root = copyShape(original, r, this);
    // Components second, so that links to any object of the copy can be followed.
    for (const auto& [src, dst] : r.map) {
        for (const auto& c : src->components()) {
            if (c->destroyRequested()) continue;
            const Component& original = *c;
            const TypeInfo* info = Registry::instance().find(std::type_index(typeid(original)));
            if (!info) {
                log::error("cannot copy " + c->describe() + ": its type is not registered");
                continue;
            }
            auto copy = Registry::instance().create(*info);
            for (const auto& f : info->fields) f.copy(*copy, *c, r);
            // Written straight to the field: the copy is in no world yet, and its activation is
            // left to adopt.
            copy->enabled_ = c->enabled_;
            copy->object_ = dst.get();
            dst->components_.push_back(copy);
        }
    }
    placeSpawned(*root, position, rotation, parent);
    // Without a parent the copy joins the original's scene. If that is the persistent one, the
    // copy goes to the main scene, so it does not outlive scene loads by accident.
    adopt(root, parent,
          parent ? nullptr
                 : (original.scene_ && !original.scene_->persistent ? original.scene_ : nullptr));
    return ObjectRef(root);
}

// The first stage of destruction: the tree is marked and its sequences stopped, but it stays
// linked and no callback runs yet. Loops and searches pass over it from now on.
void World::markDestroyRequested(GameObject& obj) {
    noteStructureChange();
    noteInterfaceChangeUnder(obj);
    std::vector<GameObject*> stack{&obj};
    while (!stack.empty()) {
        GameObject* o = stack.back();
        stack.pop_back();
        o->destroyRequested_ = true;
        for (const auto& c : o->components_) stopSequences(*c);
        for (const auto& k : o->children_) stack.push_back(k.get());
    }
}

// Requests destruction. A second request, or one for another world's object, does nothing. With a
// delay the object lives on unmarked: a delay of 2 at time 5 is due at 7, in scaled time.
void World::destroy(GameObject& obj, float delay) {
    if (obj.destroyRequested_ || obj.world_ != this) return;
    if (delay > 0) {
        destroys_.push_back({obj.weak_from_this(), {}, time_.time + delay});
        return;
    }
    markDestroyRequested(obj);
    // A due time of 0 means due at the end of this frame, whatever the clock says.
    destroys_.push_back({obj.weak_from_this(), {}, 0});
}

void World::destroy(Component& c, float delay) {
    if (c.destroyRequested_) return;
    if (delay > 0) {
        destroys_.push_back({{}, c.weak_from_this(), time_.time + delay});
        return;
    }
    // The component's object lives on, so its interface is noted as changed but its other
    // components are untouched.
    c.destroyRequested_ = true;
    noteStructureChange();
    if (c.object_) noteInterfaceChangeOn(*c.object_);
    stopSequences(c);
    destroys_.push_back({{}, c.weak_from_this(), 0});
}

void World::destroyComponentNow(Component& c) {
    // Leaving the object's list may drop the last reference, and the component is still used after
    // that.
    auto keep = c.shared_from_this();
    keepWhileIterating(keep);
    noteStructureChange();
    // onDisable answers an earlier notice of being enabled, and onDestroy an earlier load. A
    // component that had neither gets neither.
    if (c.enableNotified_) {
        c.enableNotified_ = false;
        c.onDisable();
    }
    if (c.loaded_) c.onDestroy();
    cancelInvoke(c, "");
    index_.removeComponent(c);
    if (GameObject* o = c.object_) {
        noteInterfaceChangeOn(*o);
        std::erase_if(o->components_, [&](const auto& p) { return p.get() == &c; });
    }
    c.object_ = nullptr;
    noteStructureChange();
}

// The second stage of destruction: runs the callbacks for a whole tree, unlinks it and clears its
// world pointers. The objects are listed beforehand, parents first, so both rounds of callbacks
// follow the same order.
void World::destroyNow(GameObject& obj) {
    auto keep = obj.shared_from_this();
    keepWhileIterating(keep);
    noteStructureChange();
    // Deactivation callbacks first, for everything that was active; then on-destroy.
    std::vector<GameObject*> order;
    std::vector<GameObject*> stack{&obj};
    while (!stack.empty()) {
        GameObject* o = stack.back();
        stack.pop_back();
        order.push_back(o);
        for (auto it = o->children_.rbegin(); it != o->children_.rend(); ++it)
            if (!(*it)->detachPending_) stack.push_back(it->get());  // gone already
    }
    for (GameObject* o : order) {
        // Goes through a copy of the list, as a callback may add or remove components.
        for (const auto& c : std::vector(o->components_)) {
            if (c->enableNotified_) {
                c->enableNotified_ = false;
                c->onDisable();
            }
        }
    }
    for (GameObject* o : order) {
        for (const auto& c : std::vector(o->components_)) {
            if (c->loaded_) c->onDestroy();
            cancelInvoke(*c, "");
            c->destroyRequested_ = true;
        }
    }
    // Must come before the scene pointers are cleared, since a root is found through its scene's
    // list.
    detachFromParentOrScene(obj);
    for (GameObject* o : order) {
        index_.remove(*o);
        // Callers compare this pointer with the world before destroying, so an object that went
        // with its parent is not destroyed twice.
        o->world_ = nullptr;
        o->scene_ = nullptr;
    }
    obj.parent_ = nullptr;
    noteStructureChange();
}

void World::endOfFrame() {
    // Delayed destroys whose time has come are requested now and go with the rest.
    for (auto& d : destroys_) {
        if (d.dueAt <= 0 || time_.time < d.dueAt - kTimeEpsilon) continue;
        if (auto o = d.object.lock()) {
            if (!o->destroyRequested_ && o->world_ == this) markDestroyRequested(*o);
        } else if (auto c = d.component.lock()) {
            c->destroyRequested_ = true;
            noteStructureChange();
            if (c->object_) noteInterfaceChangeOn(*c->object_);
            stopSequences(*c);
        }
        // Puts it among those due now when the list is split below.
        d.dueAt = 0;
    }
    std::vector<PendingDestroy> now;
    std::vector<PendingDestroy> later;
    for (auto& d : destroys_) (d.dueAt <= 0 ? now : later).push_back(d);
    // The list is replaced before any callback runs, so a destruction requested by one is added to
    // it and carried out at the end of the next frame.
    destroys_ = std::move(later);
    beginDetachBatch();
    for (auto& d : now) {
        if (auto o = d.object.lock()) {
            if (o->world_ == this) destroyNow(*o);
        } else if (auto c = d.component.lock()) {
            if (c->object_) destroyComponentNow(*c);
        }
    }
    endDetachBatch();
    // After the destructions, so a scene load requested by an on-destroy callback is still carried
    // out in this frame.
    processSceneRequests();
}

// --- Scenes ----------------------------------------------------------------------------------

void World::loadScene(std::string_view name) {
    // Queued, not carried out here: the caller may belong to the scene that is to be replaced, and
    // has to return first.
    sceneRequests_.push_back({std::string(name), false});
}
void World::addScene(std::string_view name) {
    sceneRequests_.push_back({std::string(name), true});
}

void World::processSceneRequests() {
    // Taken out before loading, so a request made by an on-load callback waits for the next frame
    // instead of growing the list under the loop.
    auto requests = std::move(sceneRequests_);
    sceneRequests_.clear();
    for (const auto& r : requests) loadSceneNow(r.name, r.additive);
}

// Marks every scene's objects before the first callback runs, so the callbacks find none of those
// going. The persistent scene is a separate slot and is not touched.
void World::unloadNonPersistentScenes() {
    for (auto& s : scenes_)
        for (const auto& root : s.roots) markDestroyRequested(*root);
    beginDetachBatch();
    for (auto& s : scenes_)
        for (const auto& root : std::vector(s.roots))
            if (root->world_ == this) destroyNow(*root);
    endDetachBatch();
    // After the batch has ended, because its clean-up list holds pointers to these slots.
    scenes_.clear();
    noteStructureChange();
    noteInterfaceChange();
}

// Builds the new scene completely before unloading anything, so one that cannot be built leaves
// the running scenes as they were and returns false. An additive load keeps the open scenes, the
// systems' state and the physics remainder.
bool World::loadSceneNow(std::string_view name, bool additive) {
    World* before = g_current;
    g_current = this;
    std::vector<std::string> errors;
    std::vector<std::shared_ptr<GameObject>> roots;
    bool ok = false;
    if (!content_) {
        log::error("cannot load scene '" + std::string(name) + "': no content is open");
    } else if (!buildScene(*this, *content_, std::string(name), roots, errors)) {
        for (const auto& e : errors) log::error(e);
        log::error("scene '" + std::string(name) + "' was not loaded");
    } else {
        if (!additive) {
            unloadNonPersistentScenes();
            for (const auto& s : systems_) s->scenesReplaced(*this);
            // A new scene starts its physics steps on its own first frame, whatever was left
            // over from the last: a stage then plays the same however the player came to it.
            physicsAccumulator_ = 0;
        }
        // Things reported missing earlier may be reported again in the new scene.
        reported_.clear();
        ++sceneLoads_;
        SceneSlot& slot = createScene(name);  // which also notes the change of structure
        // Every object of the scene exists before the first on-load callback runs.
        for (const auto& r : roots) {
            r->parent_ = nullptr;
            slot.roots.push_back(r);
            std::vector<GameObject*> stack{r.get()};
            while (!stack.empty()) {
                GameObject* o = stack.back();
                stack.pop_back();
                o->world_ = this;
                o->scene_ = &slot;
                for (const auto& k : o->children_) stack.push_back(k.get());
            }
            // Every root is linked and indexed before the loop below activates any, so an on-load
            // callback can find objects that come later in the scene.
            indexSubtree(*r);
        }
        // The test is made at each root's turn, as the callbacks of an earlier one may have hidden
        // or destroyed it.
        for (const auto& r : roots)
            if (r->world_ == this && !r->destroyRequested_ && r->activeInHierarchy())
                r->activateWalk();
        ok = true;
    }
    g_current = before ? before : this;
    return ok;
}

// Logs each pair of thing and seeker once until the next scene load, so a search that fails in
// every frame does not fill the log.
void World::reportMissing(const std::string& what, const std::string& who) {
    for (const auto& [w, b] : reported_)
        if (w == what && b == who) return;
    reported_.emplace_back(what, who);
    log::error("missing " + what + (who.empty() ? "" : " (looked for by " + who + ")"));
}

}  // namespace eng
