#include "engine/render/draw_system.h"

#include <algorithm>
#include <cstdio>
#include <optional>
#include <set>

#include "engine/base/log.h"
#include "engine/content/catalog.h"
#include "engine/render/camera.h"
#include "engine/render/pictures_ahead.h"
#include "engine/render/renderer.h"

namespace eng {

std::string contentFile(const Component& owner, const AssetPath& asset) {
    if (asset.empty()) return {};
    World* world = owner.world();
    ContentLibrary* content = world ? world->content() : nullptr;
    if (!content) return asset.path;
    std::string file = content->resolve(asset.path);
    if (file.empty()) {
        static std::set<std::string> reported;
        if (reported.insert(asset.path).second)
            log::error(owner.describe() + ": the picture '" + asset.path +
                       "' is outside the content folder; nothing is drawn");
    }
    return file;
}

struct DrawSystem::Impl {
    struct Drawn {
        int order;
        WorldDrawable* drawable;
    };
    std::vector<Drawn> drawn;  // kept between frames for its memory
    Camera* camera = nullptr;
    uint64_t sceneLoadsDrawn = 0;  // the world's scene loads as of the last frame drawn
    PicturesAhead ahead;

    // Every shown, enabled world drawable in scene order, and the first camera on the way.
    void collect(GameObject& obj) {
        if (obj.destroyRequested() || !obj.activeSelf()) return;
        for (const auto& sp : obj.components()) {
            Component* c = sp.get();
            if (!c->enabled() || c->destroyRequested()) continue;
            if (auto* d = dynamic_cast<WorldDrawable*>(c)) drawn.push_back({d->drawOrder(), d});
            if (!camera) camera = dynamic_cast<Camera*>(c);
        }
        for (const auto& child : obj.children()) collect(*child);
    }
};

DrawSystem::DrawSystem(render::Renderer* renderer, int screenWidth, int screenHeight)
    : impl_(std::make_unique<Impl>()), renderer_(renderer) {
    setScreenSize(screenWidth, screenHeight);
}

DrawSystem::~DrawSystem() = default;

void DrawSystem::setScreenSize(int width, int height) {
    if (width <= 0 || height <= 0) return;  // a minimised window keeps the last layout
    width_ = width;
    height_ = height;
}

void DrawSystem::followRenderer() {
    if (renderer_ && renderer_->width() > 0 && renderer_->height() > 0)
        setScreenSize(renderer_->width(), renderer_->height());
}

Camera* DrawSystem::gameCamera(const World& world) {
    return world.findObjectOfType<Camera>().get();
}

CameraView DrawSystem::currentView() const {
    const World* world = World::current();
    if (world) return currentView(*world);
    CameraView v;
    v.screenWidth = width_;
    v.screenHeight = height_;
    return v;
}

CameraView DrawSystem::currentView(const World& world) const {
    if (Camera* camera = gameCamera(world)) return camera->view(width_, height_);
    CameraView v;
    v.screenWidth = width_;
    v.screenHeight = height_;
    return v;
}

bool DrawSystem::holdScene(World& world, std::chrono::steady_clock::time_point until) {
    if (!holding_) return false;
    // The frame that takes the last pictures leaves the drawing to the next one.
    if (renderer_ && renderer_->takeMadePictures(until) > 0) return false;
    if (renderer_ && renderer_->picturesToShowBeingMade() > 0) return false;
    holding_ = false;
    draw(world);
    return true;
}

void DrawSystem::draw(World& world) {
    followRenderer();
    ScreenLayer* screen = world.system<ScreenLayer>();
    if (screen) screen->layOut(world, width_, height_);
    if (!renderer_) return;
    render::Renderer& r = *renderer_;

    // The world, through the game camera.
    impl_->drawn.clear();
    impl_->camera = nullptr;
    for (const auto& obj : world.allObjects())
        if (!obj->parent()) impl_->collect(*obj);
    CameraView view;
    view.screenWidth = width_;
    view.screenHeight = height_;
    if (impl_->camera) view = impl_->camera->view(width_, height_);
    // A scene's first frame, in a window: its pictures are made away from it, and it is shown
    // once they are.
    const bool opened = world.sceneLoads() != impl_->sceneLoadsDrawn;
    r.setDeferMisses(opened && picturesBefore_);
    if (picturesBefore_) view.aheadMargin = static_cast<float>(width_) / 2;
    r.setClip(std::nullopt);
    std::stable_sort(impl_->drawn.begin(), impl_->drawn.end(),
                     [](const Impl::Drawn& a, const Impl::Drawn& b) { return a.order < b.order; });
    // What lies wholly under an opaque picture over the whole screen is not drawn, nor the
    // clear under it (unless bars around the frame need their colour).
    size_t first = 0;
    bool covered = false;
    for (size_t i = impl_->drawn.size(); i-- > 0 && !covered;)
        if (impl_->drawn[i].drawable->coversScreen(r, view)) {
            first = i;
            covered = true;
        }
    if (!covered || r.framedInBars())
        r.clear(impl_->camera ? impl_->camera->backgroundColor : Rgba::black());
    for (size_t i = first; i < impl_->drawn.size(); ++i) impl_->drawn[i].drawable->draw(r, view);

    // The interface above it.
    if (screen) screen->drawScreen(r);

    // And whatever the app lays over everything.
    r.setClip(std::nullopt);
    for (const auto& overlay : overlays)
        if (overlay) overlay(r);
    r.setDeferMisses(false);
    if (opened && picturesBefore_ && r.picturesToShowBeingMade() > 0) holding_ = true;

    // The first frame of other scenes: what the scenes before them drew and this frame did not
    // goes now rather than waiting for the texture budget. Anything hidden for the moment is
    // rasterised again when it shows.
    if (world.sceneLoads() == impl_->sceneLoadsDrawn) {
        // Pictures made away for sprites coming into view become textures in the time the frame
        // spares, before the frame that shows them.
        if (picturesBefore_ && !holding_) r.takeMadePictures(frameDeadline_, /*atLeastOne=*/false);
        if (picturesBefore_)
            impl_->ahead.request(world, r, view);
        else if (aheadBudgetSeconds_ > 0)
            impl_->ahead.run(world, r, view, aheadBudgetSeconds_, frameDeadline_);
    } else {
        impl_->ahead.sceneOpened();
        impl_->sceneLoadsDrawn = world.sceneLoads();
        render::TextureStats before = r.textureStats();
        r.releaseUnusedTextures();
        render::TextureStats after = r.textureStats();
        char line[200];
        std::snprintf(line, sizeof line,
                      "textures: %zu held (%.1f Mpx, %.1f MB) when other scenes opened, "
                      "%zu (%.1f MB) kept",
                      before.textures, before.pixels / 1e6, before.bytes / 1e6, after.textures,
                      after.bytes / 1e6);
        log::debug(line);
    }
}

}  // namespace eng
