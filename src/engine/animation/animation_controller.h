// Animation controllers: the state machines that pick a character's picture, read from content
// files such as content/anim/player.yaml.
//
//   parameters:                 # what game code sets: bool, float or trigger
//     OnAir: bool
//     Mode: float
//     Kick: trigger
//   default: Rest               # the state an Animator starts in
//   states:
//     Rest:   {frames: [art/player/rest.svg], fps: 1, loop: true}
//     Charge: {frames: [art/player/charge1.svg, art/player/charge2.svg], fps: 8}
//     Hurt:   {frames: [art/player/hurt.svg], flipX: true, tint: "#ff8080"}
//   transitions:                # tried in file order; Any = from every state
//     - {from: Rest, to: Charge, when: [Charge == true]}
//     - {from: Any, to: Hurt, when: [Kick]}
//     - {from: Charge, to: Rest, when: [Mode > 0.5, OnAir == false], after: 0.2}
//
// A state plays its frames at `fps` (default 10); `loop` (default false) starts them over,
// otherwise the last frame stays. `flipX` and `tint` are optional; a state without them shows
// the sprite's own. Conditions: `Name == true|false` for bools, `Name > x` and `Name < x` for
// floats, a bare `Name` for triggers (consumed when the transition is taken). `after` is the
// least time in the current state before the transition may be taken.
//
// A file is parsed once; every Animator using it shares the result.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/base/math.h"
#include "engine/content/value.h"

namespace eng {

class ContentLibrary;

enum class AnimationParameterType { Bool, Float, Trigger };

struct AnimationParameter {
    std::string name;
    AnimationParameterType type = AnimationParameterType::Bool;
};

struct AnimationCondition {
    enum class Test { IsTrue, IsFalse, Greater, Less, Triggered };
    int parameter = 0;  // index into AnimationController::parameters
    Test test = Test::IsTrue;
    float threshold = 0;
};

struct AnimationState {
    std::string name;
    std::vector<std::string> frames;  // content paths of the pictures
    float fps = 10;
    bool loop = false;
    std::optional<bool> flipX;
    std::optional<Rgba> tint;

    // The frame shown `seconds` after entering the state.
    const std::string& frameAt(double seconds) const;
};

struct AnimationTransition {
    static constexpr int kAnyState = -1;
    int from = kAnyState;  // index into states, or kAnyState
    int to = 0;
    std::vector<AnimationCondition> when;
    float after = 0;  // least seconds in the current state
};

struct AnimationController {
    std::string file;  // for log lines
    std::vector<AnimationParameter> parameters;
    std::vector<AnimationState> states;
    int defaultState = 0;
    // Per state, the transitions leaving it in file order, then the Any-state ones.
    std::vector<std::vector<int>> fromState;
    std::vector<int> fromAny;
    std::vector<AnimationTransition> transitions;

    int findParameter(std::string_view name) const;  // -1 when unknown
    int findState(std::string_view name) const;      // -1 when unknown
};

// Builds a controller from a parsed document. False with every problem in `errors`
// ("file:line: message"); `out` is then unusable.
bool buildAnimationController(const ContentValue& doc, AnimationController& out,
                              std::vector<std::string>& errors);

// The controller in a content file, parsed on first use and shared afterwards. Null with the
// file's problems in `errors` the first time it is asked for; later requests for a broken file
// return null with no errors, so each problem is reported once.
std::shared_ptr<const AnimationController> loadAnimationController(
    ContentLibrary& content, const std::string& relativePath, std::vector<std::string>& errors);

}  // namespace eng
