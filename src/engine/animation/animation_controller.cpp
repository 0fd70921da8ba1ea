// Reading animation controller files: parameters, states, transitions and their conditions, each
// problem reported with its file and line. Parsed controllers are kept by file.
#include "engine/animation/animation_controller.h"

#include <cctype>
#include <cmath>
#include <map>

#include "engine/content/catalog.h"
#include "engine/scene/registry.h"

namespace eng {

namespace {

// A frame boundary reached by adding up 1/60 s frames still counts as reached.
constexpr double kFrameEpsilon = 1e-4;

// Turns one parsed document into an AnimationController in a single pass. Names are resolved to
// indices as they are met, so parameters and states must be read before the default and the
// transitions that refer to them. A problem is added to the error list and reading mostly goes on,
// so one run can report several mistakes.
class ControllerReader {
  public:
    ControllerReader(AnimationController& out, std::vector<std::string>& errors)
        : out_(out), errors_(errors) {}

    bool read(const ContentValue& doc) {
        // The caller's list may already hold messages from elsewhere, so success means that the
        // count did not grow, not that the list is empty.
        size_t before = errors_.size();
        out_.file = doc.file ? *doc.file : std::string("?");
        if (!doc.isMap()) {
            error(doc, "expected a map with parameters, default, states and transitions");
            return false;
        }
        // An unknown key does not stop the reading, but its error still makes the final result
        // false.
        for (const auto& [key, value] : doc.entries)
            if (key != "parameters" && key != "default" && key != "states" && key != "transitions")
                error(value, "unknown key '" + key +
                                 "' (expected parameters, default, states, transitions)");
        if (const auto* p = doc.get("parameters")) readParameters(*p);
        const auto* states = doc.get("states");
        if (!states || !states->isMap() || states->entries.empty()) {
            error(states ? *states : doc, "expected 'states:' with at least one state");
            return false;
        }
        // States get their indices in entry order; index 0 is the one used when no default is
        // given.
        for (const auto& [name, value] : states->entries) readState(name, value);
        readDefault(doc.get("default"));
        // One list per state has to exist before transitions are read, because readTransition
        // indexes this by state. The Animator does so too, even for a state that nothing leaves.
        out_.fromState.assign(out_.states.size(), {});
        if (const auto* t = doc.get("transitions")) readTransitions(*t);
        return errors_.size() == before;
    }

  private:
    void error(const ContentValue& at, const std::string& message) {
        errors_.push_back(at.where() + ": " + message);
    }

    void readParameters(const ContentValue& v) {
        if (v.isNull()) return;
        if (!v.isMap()) {
            error(v, "expected a map of parameter names to types (bool, float, trigger)");
            return;
        }
        for (const auto& [name, type] : v.entries) {
            AnimationParameter p{name, AnimationParameterType::Bool};
            if (type.isScalar() && type.scalar == "bool")
                p.type = AnimationParameterType::Bool;
            else if (type.isScalar() && type.scalar == "float")
                p.type = AnimationParameterType::Float;
            else if (type.isScalar() && type.scalar == "trigger")
                p.type = AnimationParameterType::Trigger;
            else {
                error(type, "parameter '" + name + "': unknown parameter type '" + type.scalar +
                                "' (expected bool, float, trigger)");
                // The parameter is left out, so a condition that names it will be reported as
                // well.
                continue;
            }
            // The position in this list is the index that conditions store and that the Animator
            // uses for its values.
            out_.parameters.push_back(std::move(p));
        }
    }

    // A problem inside a state does not drop it: the state is still added, so that later lookups
    // of its name don't raise misleading errors.
    void readState(const std::string& name, const ContentValue& v) {
        AnimationState s;
        s.name = name;
        const std::string where = "state '" + name + "': ";
        if (!v.isMap()) {
            error(v, where + "expected {frames: [...], fps: n, loop: true|false}");
            out_.states.push_back(std::move(s));  // kept so that transitions can still name it
            return;
        }
        for (const auto& [key, value] : v.entries) {
            if (key == "frames") {
                readFrames(where, value, s.frames);
            } else if (key == "fps") {
                // The finite test is needed besides the range test: NaN <= 0 is false, so NaN
                // would otherwise pass.
                auto n = value.asNumber();
                if (!n || !std::isfinite(*n) || *n <= 0)
                    error(value, where + "fps must be a number above 0");
                else
                    s.fps = static_cast<float>(*n);
            } else if (key == "loop" || key == "flipX") {
                // flipX is set only when written, so 'flipX: false' forces the sprite unflipped,
                // while leaving it out keeps the sprite's own setting.
                auto b = value.asBool();
                if (!b)
                    error(value, where + key + " must be true or false");
                else if (key == "loop")
                    s.loop = *b;
                else
                    s.flipX = *b;
            } else if (key == "tint") {
                // Read into a local first, so that a colour that fails to parse leaves the state
                // without a tint.
                Rgba c;
                std::string err;
                if (FieldCodec<Rgba>::read(c, value, kNoLinks, err))
                    s.tint = c;
                else
                    error(value, where + "tint: " + err);
            } else {
                error(value, where + "unknown key '" + key + "' (expected frames, fps, loop, " +
                                 "flipX, tint)");
            }
        }
        // Covers only a missing key; a key with an empty list is reported by readFrames.
        if (!v.get("frames")) error(v, where + "needs frames: [picture, ...]");
        out_.states.push_back(std::move(s));
    }

    // Accepts a list or a single picture written as a plain value. A map or an empty list leaves
    // nothing collected and is an error. Bad pictures are reported one by one and skipped.
    void readFrames(const std::string& where, const ContentValue& v,
                    std::vector<std::string>& frames) {
        std::vector<const ContentValue*> items;
        if (v.isScalar()) items.push_back(&v);
        if (v.isList())
            for (const auto& item : v.items) items.push_back(&item);
        if (items.empty()) {
            error(v, where + "frames must list at least one picture");
            return;
        }
        for (const auto* item : items) {
            AssetPath p;
            std::string err;
            // A path can be read without error and still be empty; err is then empty too, hence
            // the fallback message.
            if (!FieldCodec<AssetPath>::read(p, *item, kNoLinks, err) || p.empty())
                error(*item, where + "frame: " + (err.empty() ? "expected a content path" : err));
            else
                frames.push_back(p.path);
        }
    }

    void readDefault(const ContentValue* v) {
        if (!v) return;  // the first state listed
        // Anything but a plain value counts as unknown. On failure defaultState keeps its initial
        // 0.
        int index = v->isScalar() ? out_.findState(v->scalar) : -1;
        if (index < 0)
            error(*v, "default: unknown state '" + v->scalar + "'");
        else
            out_.defaultState = index;
    }

    void readTransitions(const ContentValue& v) {
        if (v.isNull()) return;
        if (!v.isList()) {
            error(v, "expected a list of {from, to, when, after} transitions");
            return;
        }
        for (const auto& item : v.items) readTransition(item);
    }

    // Gathers the problems of one transition and adds it to the controller only when there were
    // none.
    void readTransition(const ContentValue& v) {
        if (!v.isMap()) {
            error(v, "expected a transition {from: State, to: State, when: [...]}");
            return;
        }
        size_t before = errors_.size();
        AnimationTransition t;
        for (const auto& [key, value] : v.entries)
            if (key != "from" && key != "to" && key != "when" && key != "after")
                error(value, "unknown key '" + key + "' in a transition (expected from, to, " +
                                 "when, after)");
        const auto* from = v.get("from");
        const auto* to = v.get("to");
        if (!from || !to) {
            error(v, "a transition needs both from: and to:");
            return;
        }
        // Any is matched before the state names, so in 'from' it means every state even if a state
        // is called that. It needs its own branch because kAnyState is -1, the same value
        // stateIndex gives for an unknown name.
        if (from->isScalar() && from->scalar == "Any")
            t.from = AnimationTransition::kAnyState;
        else if ((t.from = stateIndex(*from)) < 0)
            error(*from, "unknown state '" + from->scalar + "'");
        if ((t.to = stateIndex(*to)) < 0)
            error(*to, to->scalar == "Any" ? std::string("a transition cannot go to Any")
                                           : "unknown state '" + to->scalar + "'");
        // A single condition may stand without a list. With no conditions the list stays empty,
        // which the Animator treats as fulfilled, so only 'after' holds the transition back.
        if (const auto* when = v.get("when")) {
            if (when->isScalar()) readCondition(*when, t.when);
            if (when->isList())
                for (const auto& c : when->items) readCondition(c, t.when);
            if (when->isMap()) error(*when, "when: expected a list of conditions");
        }
        if (const auto* after = v.get("after")) {
            auto n = after->asNumber();
            if (!n || !std::isfinite(*n) || *n < 0)
                error(*after, "after must be a number of seconds, 0 or more");
            else
                t.after = static_cast<float>(*n);
        }
        // A transition with an unknown 'from' must not get past here: its -1 would file it under
        // the Any-state ones.
        if (errors_.size() != before) return;
        // Taken before the push, so it is the position the new transition will have. The lists
        // below hold such indices in file order, and that order is the priority: the Animator
        // takes the first that fits, trying the state's own list before the Any one.
        int index = static_cast<int>(out_.transitions.size());
        out_.transitions.push_back(std::move(t));
        const auto& added = out_.transitions.back();
        if (added.from == AnimationTransition::kAnyState)
            out_.fromAny.push_back(index);
        else
            out_.fromState[added.from].push_back(index);
    }

    // Gives -1 for an unknown name and also for a list or map, so callers need one test only.
    int stateIndex(const ContentValue& v) const {
        return v.isScalar() ? out_.findState(v.scalar) : -1;
    }

    // Splits the text into name, operator and operand, then checks them against the parameter's
    // type. For 'Mode > 0.5' the name ends at 4, the operator is at 5 and the operand '0.5' starts
    // at 7. Nothing is added to out when a check fails.
    void readCondition(const ContentValue& v, std::vector<AnimationCondition>& out) {
        static const std::string kForms =
            " (expected 'Name == true', 'Name == false', 'Name > x', 'Name < x' or a trigger "
            "'Name')";
        if (!v.isScalar()) {
            error(v, "bad condition" + kForms);
            return;
        }
        const std::string& text = v.scalar;
        size_t i = 0;
        auto skipSpaces = [&] {
            while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i]))) ++i;
        };
        skipSpaces();
        size_t nameStart = i;
        while (i < text.size() &&
               (std::isalnum(static_cast<unsigned char>(text[i])) || text[i] == '_'))
            ++i;
        std::string name = text.substr(nameStart, i - nameStart);
        skipSpaces();
        std::string op;
        // At the end of the text i equals its size, which compare allows; it then finds no match
        // and op stays empty, as for a bare trigger name.
        if (text.compare(i, 2, "==") == 0)
            op = "==";
        else if (i < text.size() && (text[i] == '>' || text[i] == '<'))
            op = text.substr(i, 1);
        i += op.size();
        skipSpaces();
        std::string operand = text.substr(i);
        while (!operand.empty() && std::isspace(static_cast<unsigned char>(operand.back())))
            operand.pop_back();
        // Three cases fail: no name, text left over without an operator, and an operator without
        // an operand. 'OnAir = true' is the second: a single = is no operator, so '= true' is left
        // over.
        if (name.empty() || (op.empty() && !operand.empty()) || (!op.empty() && operand.empty())) {
            error(v, "bad condition '" + text + "'" + kForms);
            return;
        }
        int index = out_.findParameter(name);
        if (index < 0) {
            error(v, "unknown parameter '" + name + "' in condition '" + text + "'");
            return;
        }
        AnimationCondition c;
        c.parameter = index;
        const auto type = out_.parameters[index].type;
        if (op.empty()) {
            // The message suggests the form that suits the parameter: a comparison with true for a
            // bool, with a number for a float.
            if (type != AnimationParameterType::Trigger) {
                error(v, "condition '" + text + "': '" + name + "' is not a trigger; write '" +
                             name + (type == AnimationParameterType::Bool ? " == true'" : " > x'"));
                return;
            }
            c.test = AnimationCondition::Test::Triggered;
        } else if (op == "==") {
            // Wrapped as a content value so that true and false are read by the same rules as
            // elsewhere in the file.
            ContentValue operandValue = ContentValue::makeScalar(operand);
            auto b = operandValue.asBool();
            if (type != AnimationParameterType::Bool || !b) {
                error(v, "condition '" + text + "': == compares a bool parameter with true or " +
                             "false");
                return;
            }
            c.test = *b ? AnimationCondition::Test::IsTrue : AnimationCondition::Test::IsFalse;
        } else {
            auto n = ContentValue::makeScalar(operand).asNumber();
            if (type != AnimationParameterType::Float || !n || !std::isfinite(*n)) {
                error(v, "condition '" + text + "': " + op + " compares a float parameter with " +
                             "a number");
                return;
            }
            // Both comparisons are strict: 'Mode > 0.5' does not hold at exactly 0.5.
            c.test = op == ">" ? AnimationCondition::Test::Greater : AnimationCondition::Test::Less;
            c.threshold = static_cast<float>(*n);
        }
        // All conditions in this list must hold together for the transition to be taken.
        out.push_back(c);
    }

    // Colours and paths need no links to other objects.
    struct NoLinks : LinkResolver {
        // The field readers require a resolver; this one refuses each object link with a message
        // that ends up in the error line.
        bool object(const std::string&, std::shared_ptr<GameObject>&,
                    std::string& err) const override {
            err = "no links in an animation controller";
            return false;
        }
        bool templateExists(const std::string&) const override { return false; }
    };
    static inline const NoLinks kNoLinks{};

    // Both are borrowed and must outlive the reader.
    AnimationController& out_;
    std::vector<std::string>& errors_;
};

// A null controller is stored as well, so that a broken file is remembered and not built again for
// the same document.
struct CachedController {
    const ContentValue* document = nullptr;  // what it was built from; null for unreadable
    std::shared_ptr<const AnimationController> controller;
};

// By absolute file path. A different library (or a reparsed file) gives a different document,
// which is built again.
std::map<std::string, CachedController, std::less<>>& controllerCache() {
    static std::map<std::string, CachedController, std::less<>> cache;
    return cache;
}

}  // namespace

// Turns the time in the state into a frame index by rate, then wraps or clamps it. The result
// refers to the state's own string, or to a static empty one when there are no frames, so it is
// valid only as long as the controller.
const std::string& AnimationState::frameAt(double seconds) const {
    static const std::string kNone;
    if (frames.empty()) return kNone;
    const double n = static_cast<double>(frames.size());
    // Negative time counts as 0. The epsilon is in frames: at 8 fps a sum that falls just short of
    // 0.125 s gives about 0.9999999, which plain floor would turn into frame 0 instead of 1.
    double index = std::floor(std::max(0.0, seconds) * fps + kFrameEpsilon);
    // With two frames at 8 fps, 0.25 s gives index 2: looping wraps it to 0, otherwise it stays at
    // 1, the last frame.
    if (loop)
        index = std::fmod(index, n);
    else if (index > n - 1)
        index = n - 1;
    return frames[static_cast<size_t>(index)];
}

// The first match wins if a name occurs twice.
int AnimationController::findParameter(std::string_view name) const {
    for (size_t i = 0; i < parameters.size(); ++i)
        if (parameters[i].name == name) return static_cast<int>(i);
    return -1;
}

// Searches the states read so far, so while a file is being read it is useful only after the last
// state is in.
int AnimationController::findState(std::string_view name) const {
    for (size_t i = 0; i < states.size(); ++i)
        if (states[i].name == name) return static_cast<int>(i);
    return -1;
}

// The reader appends to out without clearing it, so pass a newly made controller.
bool buildAnimationController(const ContentValue& doc, AnimationController& out,
                              std::vector<std::string>& errors) {
    ControllerReader reader(out, errors);
    return reader.read(doc);
}

std::shared_ptr<const AnimationController> loadAnimationController(
    ContentLibrary& content, const std::string& relativePath, std::vector<std::string>& errors) {
    // Kept apart from the caller's list, so that a cache hit on an unreadable file can drop them
    // instead of reporting them again.
    std::vector<std::string> readErrors;
    const ContentValue* doc = content.document(relativePath, readErrors);
    const std::string key = content.resolve(relativePath);
    auto& cache = controllerCache();
    auto it = key.empty() ? cache.end() : cache.find(key);
    // The document's address serves as its version. For an unreadable file both pointers are null,
    // which is also a hit and returns the stored null.
    if (it != cache.end() && it->second.document == doc) return it->second.controller;

    std::shared_ptr<AnimationController> built;
    if (doc) {
        built = std::make_shared<AnimationController>();
        // A controller with errors may be half filled, so it is discarded and null is cached and
        // returned.
        if (!buildAnimationController(*doc, *built, errors)) built.reset();
    } else {
        errors.insert(errors.end(), readErrors.begin(), readErrors.end());
    }
    // Replacing an entry does not disturb Animators that still share the old controller. A path
    // that resolves to nothing is not stored, as all such paths would share one entry.
    if (!key.empty()) cache[key] = {doc, built};
    return built;
}

}  // namespace eng
