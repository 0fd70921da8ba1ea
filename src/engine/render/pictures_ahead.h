// Pictures made ahead: a scene holds sprites it does not show yet (hidden, scaled to nothing,
// transparent or switched off: the title's badges before they pop in, the meadow before the
// flash). Their textures are made a few at a time after frames are drawn, within a time budget,
// so that the frame a sprite first shows in does not also pay for rasterising it. Nothing is
// made in the first frame of a scene, whose own pictures come first.
#pragma once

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
    // Another scene has opened: what is waiting now is looked for again, from the next frame.
    void sceneOpened();
    // Makes pictures ahead until `budgetSeconds` of this call have gone or nothing waits.
    // Stops early while the renderer holds more than half its texture budget, which is kept
    // for the pictures being drawn.
    void run(World& world, render::Renderer& renderer, const CameraView& view,
             double budgetSeconds);

  private:
    void collect(World& world);

    std::vector<Ref<SpriteRenderer>> waiting_;
    size_t next_ = 0;
    bool collected_ = false;
};

}  // namespace eng
