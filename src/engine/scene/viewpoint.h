// Where the player looks at the world from: a component whose object's position is the centre
// of the view, and which knows how wide the view is. The game camera is one (render/camera.h);
// a sound pans by where its object stands across this view (audio/audio_source.h), so the
// sound needs the scene alone, not the renderer.
#pragma once

#include "engine/scene/component.h"

namespace eng {

class Viewpoint : public Component {
  public:
    // Half the width of the world in view, in world units (none: nothing pans).
    virtual float halfViewWidth() const { return 0; }
};

}  // namespace eng
