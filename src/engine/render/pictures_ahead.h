// Pictures made ahead: a scene holds sprites it does not show yet (hidden, scaled to nothing,
// transparent or switched off: the title's badges before they pop in, the meadow before the
// flash). Their textures are made a few at a time after frames are drawn, in time the frame
// can spare, so that the frame a sprite first shows in does not also pay for rasterising it.
// Nothing is made in the first frame of a scene, whose own pictures come first.
#pragma once

#include <chrono>
#include <deque>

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
    // Makes pictures ahead whose expected cost (their pixels at what the pictures made so far
    // took a pixel) fits: within `budgetSeconds` of this call, or one picture more costly than
    // that when it fits before `frameDeadline` (the moment this frame must be done by) and
    // nothing else was made in this call. One that does not fit waits for a later frame; one
    // that shows first is drawn as any other. Nothing when the deadline has passed, and
    // nothing while the renderer holds more than half its texture budget, which is kept for
    // the pictures being drawn.
    void run(World& world, render::Renderer& renderer, const CameraView& view, double budgetSeconds,
             Clock::time_point frameDeadline);

    // Where a picture maker runs away from the drawing: hands it every waiting sprite's picture
    // at once (each once), rather than making them here in the frames' spare time.
    void request(World& world, render::Renderer& renderer, const CameraView& view);

  private:
    void collect(World& world);

    std::deque<Ref<SpriteRenderer>> waiting_;
    bool collected_ = false;
};

}  // namespace eng
