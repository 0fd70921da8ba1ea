#include "engine/render/camera.h"

#include "engine/render/design_frame.h"
#include "engine/scene/object.h"
#include "engine/scene/registry.h"

namespace eng {

CameraView Camera::view(int screenW, int screenH) const {
    CameraView v;
    if (gameObject()) v.center = gameObject()->transform.position().xy();
    // A size of zero (or less) would divide by zero in every conversion.
    v.halfHeight = orthographicSize > 1e-4f ? orthographicSize : 1e-4f;
    v.screenWidth = screenW > 0 ? screenW : 1;
    v.screenHeight = screenH > 0 ? screenH : 1;
    return v;
}

float Camera::halfViewWidth() const {
    return orthographicSize * kDesignAspect;
}

ENG_REGISTER(Camera, t) {
    t.field("orthographicSize", &Camera::orthographicSize)
        .field("backgroundColor", &Camera::backgroundColor);
}

}  // namespace eng
