// Pictures made ahead: a scene holds sprites it does not show yet (hidden, scaled to nothing,
// transparent or switched off: the title's badges before they pop in, the meadow before the
// flash). Their textures are made a few at a time after frames are drawn, in time the frame
// can spare, so that the frame a sprite first shows in does not also pay for rasterising it.
// Nothing is made in the first frame of a scene, whose own pictures come first.
#pragma once

#include <chrono>
#include <cstddef>
#include <vector>

#include "engine/scene/ref.h"

namespace eng {

namespace render {
class Renderer;
}
class SpriteRenderer;
class World;
struct CameraView;

class PicturesAhead {
  public:
    using Clock = std::chrono::steady_clock;

    // Another scene has opened: what is waiting now is looked for again, from the next frame.
    void sceneOpened();
    // Makes pictures ahead whose expected cost fits: within `budgetSeconds` of this call, or
    // one picture more costly than that when it fits before `frameDeadline` (the moment this
    // frame must be done by) and nothing else was made in this call. A picture that does not
    // fit is left to the frame it first shows in. Nothing when the deadline has passed, and
    // nothing while the renderer holds more than half its texture budget, which is kept for
    // the pictures being drawn.
    void run(World& world, render::Renderer& renderer, const CameraView& view, double budgetSeconds,
             Clock::time_point frameDeadline);

  private:
    void collect(World& world);

    std::vector<Ref<SpriteRenderer>> waiting_;
    size_t next_ = 0;
    bool collected_ = false;
    // Seconds a pixel of a raster has taken here, from the pictures made so far; a careful
    // guess before the first.
    double secondsPerPixel_ = 1e-7;
};

}  // namespace eng
