// The game camera: an orthographic view centred on its object, `orthographicSize` world units
// from the centre to the top of the screen. The width follows the screen's proportions, so a
// wider screen shows more of the world rather than stretching it.
#pragma once

#include "engine/base/math.h"
#include "engine/render/drawable.h"
#include "engine/scene/viewpoint.h"

namespace eng {

class Camera : public Viewpoint {
  public:
    float orthographicSize = 5;                    // half the view height, world units
    Rgba backgroundColor{0.08f, 0.09f, 0.12f, 1};  // what the screen is cleared to

    CameraView view(int screenW, int screenH) const;
    // In the game's design frame: its half height times the frame's proportions.
    float halfViewWidth() const override;
};

}  // namespace eng
