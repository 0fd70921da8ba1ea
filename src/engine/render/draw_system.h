// Drawing a frame of the world: the game camera's background, every world drawable (sprites,
// world texts, particles) in drawing order, then the screen layer (the interface, which is
// ui/interface_system.h's: the renderer knows nothing of it), then overlays that the app adds
// above everything.
//
// It owns no window: it is given a renderer (none: every pass lays out the screen layer and
// draws nothing, as tests and the headless game need) and the screen size in pixels. A
// renderer with a size of its own decides the screen size.
#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/render/design_frame.h"
#include "engine/render/drawable.h"
#include "engine/scene/world.h"

namespace eng {

namespace render {
class Renderer;
}

class Camera;
class GameObject;

// The file a picture drawn by `owner` loads: the content path resolved against its world's
// content folder (as given when the world has none). Empty for an empty path, and for a path
// that leaves the content folder, which is reported once.
std::string contentFile(const Component& owner, const AssetPath& asset);

// What is drawn over the world in screen pixels, before the overlays: a system of the world
// (the first one that is a ScreenLayer). Laid out in every drawing pass, drawn when there is a
// renderer.
class ScreenLayer {
  public:
    virtual ~ScreenLayer() = default;
    virtual void layOut(World& world, int screenWidth, int screenHeight) = 0;
    virtual void drawScreen(render::Renderer& renderer) = 0;
};

class DrawSystem : public WorldSystem {
  public:
    explicit DrawSystem(render::Renderer* renderer = nullptr, int screenWidth = kDesignWidth,
                        int screenHeight = kDesignHeight);
    ~DrawSystem() override;

    void setRenderer(render::Renderer* renderer) { renderer_ = renderer; }
    render::Renderer* renderer() const { return renderer_; }
    void setScreenSize(int width, int height);
    int screenWidth() const { return width_; }
    int screenHeight() const { return height_; }

    // The first active, enabled Camera's view of the current world (a default view without one).
    CameraView currentView() const;
    CameraView currentView(const World& world) const;
    // The camera that draws the world, or nullptr.
    static Camera* gameCamera(const World& world);

    // Takes the renderer's size as the screen's, when it has one.
    void followRenderer();

    // After each drawn frame but a scene's first, spend up to this long making the pictures of
    // sprites not shown yet (pictures_ahead.h). 0, the default, makes nothing ahead: each
    // picture is made in the frame that first draws it.
    void setPicturesAheadBudget(double seconds) { aheadBudgetSeconds_ = seconds; }
    // When the frame being run must be done by, for one picture more costly than the budget
    // made in the time the frame has to spare (none for a frame that is late). Unset: a frame
    // has no deadline.
    void setFrameDeadline(std::chrono::steady_clock::time_point t) { frameDeadline_ = t; }

    // On: a scene's pictures are made away from its first frame (natively by the renderer's
    // worker, in a browser in slices of the frames' time), and the scene is held, unshown,
    // until they are: holdingScene() says so, and holdScene() is run in place of the frames
    // meanwhile. Off (the default, and headless): each picture is made in the frame that
    // first draws it. Pictures near the screen are then made ahead the same way.
    void setPicturesBeforeShowing(bool on) { picturesBefore_ = on; }
    bool holdingScene() const { return holding_; }
    // A frame's time while the scene is held: takes the pictures made by `until`; once all
    // are, draws the scene (the frame to present) and returns true.
    bool holdScene(World& world, std::chrono::steady_clock::time_point until);

    // Drawn last, above the interface, in the order added.
    std::vector<std::function<void(render::Renderer&)>> overlays;

    void draw(World& world) override;

  private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
    render::Renderer* renderer_ = nullptr;
    int width_ = kDesignWidth, height_ = kDesignHeight;
    double aheadBudgetSeconds_ = 0;
    bool picturesBefore_ = false;
    bool holding_ = false;
    std::chrono::steady_clock::time_point frameDeadline_ =
        std::chrono::steady_clock::time_point::max();
};

}  // namespace eng
