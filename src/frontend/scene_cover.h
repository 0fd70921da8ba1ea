// The cover of the scene that is open: the FadePanel on the object named "FadePanel", looked up
// at the moment a control leaves the scene.
#pragma once

#include "core/fade_panel.h"
#include "engine/scene/ref.h"

namespace eng {
class Component;
}

namespace frontend {

// `who` is named in the log line when the scene has no cover.
eng::Ref<FadePanel> SceneCover(const eng::Component& who);

}  // namespace frontend
