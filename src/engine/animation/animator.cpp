// The Animator's run time: parameter values, the current state and its clock, and the sprite
// it drives. The controller itself is shared and never changed here.
#include "engine/animation/animator.h"

#include <set>
#include <vector>

#include "engine/animation/animation_controller.h"
#include "engine/base/log.h"
#include "engine/content/catalog.h"
#include "engine/render/sprite_renderer.h"
#include "engine/scene/world.h"

namespace eng {

ENG_REGISTER(Animator, t) {
    t.field("controller", &Animator::controller);
    t.field("target", &Animator::target);
}

namespace {

// Matches the world's own tolerance, so "after: 0.2" holds after twelve 1/60 s frames.
constexpr double kTimeEpsilon = 1e-5;

const char* parameterTypeName(AnimationParameterType t) {
    switch (t) {
        case AnimationParameterType::Bool:
            return "bool";
        case AnimationParameterType::Float:
            return "float";
        case AnimationParameterType::Trigger:
            return "trigger";
    }
    return "?";
}

// True for a link never set, as opposed to one whose object has been destroyed.
bool neverSet(const ObjectRef& r) {
    std::weak_ptr<GameObject> none;
    return !r.weak().owner_before(none) && !none.owner_before(r.weak());
}

}  // namespace

struct Animator::Runtime {
    // The controller.
    std::string loadedPath;
    bool loadAttempted = false;
    bool reportedNoController = false;
    std::shared_ptr<const AnimationController> def;
    std::vector<float> values;  // per parameter: bools and triggers as 0 or 1

    // Where the state machine is.
    int state = -1;
    double stateTime = 0;

    // The sprite shown, and what it looked like before a state overrode it.
    std::weak_ptr<SpriteRenderer> sprite;
    bool reportedNoSprite = false;
    bool flipOverridden = false;
    bool baseFlipX = false;
    bool tintOverridden = false;
    Rgba baseColor;

    std::set<std::string, std::less<>> reportedNames;
};

Animator::Animator() : rt_(std::make_unique<Runtime>()) {}
Animator::~Animator() = default;

// The steps of the state machine over the run-time state. It works on a const Animator, so that
// the const getters can load the controller on first use too.
class Animator::Logic {
  public:
    Logic(const Animator& a, Runtime& r) : a_(a), r_(r) {}

    // Loads the controller named by the field, again when the field changed. False when there
    // is none to run.
    bool ensureLoaded(bool reportMissing) {
        if (r_.loadAttempted && r_.loadedPath == a_.controller.path) return r_.def != nullptr;
        if (a_.controller.empty()) {
            if (reportMissing && !r_.reportedNoController) {
                r_.reportedNoController = true;
                log::error(a_.describe() + ": no controller file set");
            }
            return false;
        }
        r_.loadAttempted = true;
        r_.loadedPath = a_.controller.path;
        r_.def.reset();
        r_.state = -1;
        World* w = a_.world();
        if (!w || !w->content()) {
            log::error(a_.describe() + ": no content folder to read '" + a_.controller.path +
                       "' from");
            return false;
        }
        std::vector<std::string> errors;
        r_.def = loadAnimationController(*w->content(), a_.controller.path, errors);
        for (const auto& e : errors) log::error(e);
        if (!r_.def) return false;
        r_.values.assign(r_.def->parameters.size(), 0.0f);
        r_.reportedNames.clear();
        enter(r_.def->defaultState);
        return true;
    }

    // The parameter's index when it exists with this type; otherwise one log line per name.
    int parameter(std::string_view name, AnimationParameterType type) {
        if (!ensureLoaded(false)) return -1;
        int index = r_.def->findParameter(name);
        if (index >= 0 && r_.def->parameters[index].type == type) return index;
        if (r_.reportedNames.count(name)) return -1;
        r_.reportedNames.emplace(name);
        std::string what = index < 0 ? "unknown parameter '" + std::string(name) + "'"
                                     : "parameter '" + std::string(name) + "' is a " +
                                           parameterTypeName(r_.def->parameters[index].type) +
                                           ", not a " + parameterTypeName(type);
        log::error(r_.def->file + ": " + a_.describe() + ": " + what);
        return -1;
    }

    void step(double dt) {
        takeTransition();
        r_.stateTime += dt;
        showFrame();
    }

    void showFrame() {
        SpriteRenderer* sr = boundSprite();
        if (!sr || r_.state < 0) return;
        const std::string& frame = r_.def->states[r_.state].frameAt(r_.stateTime);
        if (sr->sprite.path != frame) sr->sprite.path = frame;
    }

  private:
    void takeTransition() {
        const AnimationController& def = *r_.def;
        auto tryList = [&](const std::vector<int>& list) {
            for (int index : list) {
                const AnimationTransition& t = def.transitions[index];
                if (t.from == AnimationTransition::kAnyState && t.to == r_.state) continue;
                if (r_.stateTime + kTimeEpsilon < t.after || !holds(t)) continue;
                for (const auto& c : t.when)
                    if (c.test == AnimationCondition::Test::Triggered) r_.values[c.parameter] = 0;
                enter(t.to);
                return true;
            }
            return false;
        };
        if (!tryList(def.fromState[r_.state])) tryList(def.fromAny);
    }

    bool holds(const AnimationTransition& t) const {
        for (const auto& c : t.when) {
            float v = r_.values[c.parameter];
            bool ok = false;
            switch (c.test) {
                case AnimationCondition::Test::IsTrue:
                case AnimationCondition::Test::Triggered:
                    ok = v != 0;
                    break;
                case AnimationCondition::Test::IsFalse:
                    ok = v == 0;
                    break;
                case AnimationCondition::Test::Greater:
                    ok = v > c.threshold;
                    break;
                case AnimationCondition::Test::Less:
                    ok = v < c.threshold;
                    break;
            }
            if (!ok) return false;
        }
        return true;
    }

    void enter(int state) {
        r_.state = state;
        r_.stateTime = 0;
        if (SpriteRenderer* sr = boundSprite()) applyLook(*sr);
    }

    // A state's flip and tint hold while it runs; leaving it gives the sprite its own back, so
    // that game code may still turn the sprite in states that say nothing.
    void applyLook(SpriteRenderer& sr) {
        if (r_.state < 0) return;
        const AnimationState& s = r_.def->states[r_.state];
        if (s.flipX) {
            if (!r_.flipOverridden) r_.baseFlipX = sr.flipX;
            r_.flipOverridden = true;
            sr.flipX = *s.flipX;
        } else if (r_.flipOverridden) {
            r_.flipOverridden = false;
            sr.flipX = r_.baseFlipX;
        }
        if (s.tint) {
            if (!r_.tintOverridden) r_.baseColor = sr.color;
            r_.tintOverridden = true;
            sr.color = *s.tint;
        } else if (r_.tintOverridden) {
            r_.tintOverridden = false;
            sr.color = r_.baseColor;
        }
    }

    SpriteRenderer* boundSprite() {
        if (auto sr = r_.sprite.lock(); sr && detail::isAlive(sr.get())) return sr.get();
        GameObject* owner = neverSet(a_.target) ? a_.gameObject() : a_.target.get();
        if (!owner) return nullptr;  // the target was destroyed: nothing left to show
        for (const auto& c : owner->components()) {
            auto sr = std::dynamic_pointer_cast<SpriteRenderer>(c);
            if (!sr || !detail::isAlive(sr.get())) continue;
            r_.sprite = sr;
            r_.flipOverridden = r_.tintOverridden = false;
            applyLook(*sr);
            return sr.get();
        }
        if (!r_.reportedNoSprite) {
            r_.reportedNoSprite = true;
            log::error(a_.describe() + ": no SpriteRenderer on '" + owner->path() +
                       "' to show the frames of '" + a_.controller.path + "'");
        }
        return nullptr;
    }

    const Animator& a_;
    Runtime& r_;
};

void Animator::onLoad() {
    // Fields set in content are in place; shows the first frame before the first update.
    Logic logic(*this, *rt_);
    if (logic.ensureLoaded(false)) logic.showFrame();
}

void Animator::start() {
    Logic(*this, *rt_).ensureLoaded(true);
}

void Animator::update() {
    Logic logic(*this, *rt_);
    if (!logic.ensureLoaded(true)) return;
    World* w = world();
    logic.step(w ? w->time().deltaTime() : 0.0);
}

void Animator::setBool(std::string_view name, bool value) {
    int i = Logic(*this, *rt_).parameter(name, AnimationParameterType::Bool);
    if (i >= 0) rt_->values[i] = value ? 1.0f : 0.0f;
}

bool Animator::getBool(std::string_view name) const {
    int i = Logic(*this, *rt_).parameter(name, AnimationParameterType::Bool);
    return i >= 0 && rt_->values[i] != 0;
}

void Animator::setFloat(std::string_view name, float value) {
    int i = Logic(*this, *rt_).parameter(name, AnimationParameterType::Float);
    if (i >= 0) rt_->values[i] = value;
}

float Animator::getFloat(std::string_view name) const {
    int i = Logic(*this, *rt_).parameter(name, AnimationParameterType::Float);
    return i >= 0 ? rt_->values[i] : 0.0f;
}

void Animator::setTrigger(std::string_view name) {
    int i = Logic(*this, *rt_).parameter(name, AnimationParameterType::Trigger);
    if (i >= 0) rt_->values[i] = 1.0f;
}

void Animator::resetTrigger(std::string_view name) {
    int i = Logic(*this, *rt_).parameter(name, AnimationParameterType::Trigger);
    if (i >= 0) rt_->values[i] = 0.0f;
}

const std::string& Animator::currentState() const {
    static const std::string kNone;
    const Runtime& r = *rt_;
    return r.def && r.state >= 0 ? r.def->states[r.state].name : kNone;
}

float Animator::stateTime() const {
    return rt_->def && rt_->state >= 0 ? static_cast<float>(rt_->stateTime) : 0.0f;
}

const AnimationController* Animator::definition() const {
    return rt_->def.get();
}

}  // namespace eng
