// The Animator: runs an animation controller (see animation_controller.h) on an object. Game
// code sets its parameters; each frame it takes at most one transition, advances the state's
// frames on scaled time (a paused game holds the picture) and shows the current frame on the
// target's SpriteRenderer.
//
//   components:
//     - SpriteRenderer: {sprite: art/player/rest.svg}
//     - Animator: {controller: anim/player.yaml}     # target: an object; empty = this one
//
// A controller file with problems is reported once (file:line) and the Animator does nothing.
// Naming a parameter the controller lacks logs one line per name and is otherwise ignored.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "engine/scene/component.h"
#include "engine/scene/registry.h"

namespace eng {

struct AnimationController;

class Animator : public Component {
  public:
    Animator();
    ~Animator() override;

    AssetPath controller;  // e.g. "anim/player.yaml"
    ObjectRef target;      // whose SpriteRenderer shows the frames; empty = own object

    void setBool(std::string_view name, bool value);
    bool getBool(std::string_view name) const;
    void setFloat(std::string_view name, float value);
    float getFloat(std::string_view name) const;
    // Set until a transition that tests it is taken.
    void setTrigger(std::string_view name);
    void resetTrigger(std::string_view name);

    // Empty until a controller is running.
    const std::string& currentState() const;
    // Scaled seconds since the current state was entered.
    float stateTime() const;
    // The controller in use, null when there is none (or its file is broken).
    const AnimationController* definition() const;

    void onLoad() override;
    void start() override;
    void update() override;

  private:
    struct Runtime;
    class Logic;
    std::unique_ptr<Runtime> rt_;  // behind a pointer: const getters may load and log
};

}  // namespace eng
