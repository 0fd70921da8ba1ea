// The window and its renderer. Window frames are drawn straight into the window, in one pass;
// a screenshot reads the frame back before it is presented. Headless frames are drawn into a
// plain surface with no video device at all.
#include "engine/platform/display.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>

#include "engine/base/file_read.h"
#include "engine/base/log.h"
#include "engine/platform/browser.h"
#include "engine/platform/internal/sdl_event_translator.h"
#include "engine/platform/letterbox.h"
#include "engine/render/design_frame.h"
#include "engine/render/internal/renderer_impl.h"

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif

namespace eng::platform {

namespace {
#ifdef __EMSCRIPTEN__
// Deleting a WebGL context also takes every html5 event handler off its canvas, SDL's touch
// and mouse handlers among them: while the renderer is dropped with a lost context, that
// clean-up is held back, so the game keeps its input. (web/pre-runtime.js does it; the suite
// under node has no page and no canvas.)
EM_JS(void, holdCanvasHandlers, (bool hold), {
    if (Module['chargeballHoldCanvasHandlers']) Module['chargeballHoldCanvasHandlers'](hold);
});
#else
void holdCanvasHandlers(bool) {}
#endif
}  // namespace

struct Display::Impl {
    render::Renderer renderer;
    SdlEventTranslator translator;
    SDL_Window* window = nullptr;
    SDL_Renderer* sdl = nullptr;
    SDL_Surface* frame = nullptr;  // headless
    bool videoStarted = false;
    bool padsStarted = false;
    Failure failure = Failure::None;
    bool isFullscreen = false;
    float aspect = 0;
    bool dropped = false;  // the drawing context was taken away
    Uint32 rendererFlags = 0;
    int width = 0, height = 0;         // the game's frame inside the window
    int drawableW = 0, drawableH = 0;  // the whole window
    int windowedW = 0, windowedH = 0;  // the window's size to return to from fullscreen

    render::Renderer::Impl& drawing() { return render::RendererAccess::of(renderer); }
    bool fail(const std::string& what);
    bool openHeadless(const DisplayOptions& o);
    bool openWindow(const DisplayOptions& o);
    bool makeWindowRenderer();
    void updateGeometry();
    void take(const SDL_Event& e, std::vector<Event>& out);
    void setFullscreen(bool on);
    bool hidden() const;
};

bool Display::Impl::fail(const std::string& what) {
    log::error("display: " + what + ": " + SDL_GetError());
    return false;
}

bool Display::Impl::openHeadless(const DisplayOptions& o) {
    if (o.width <= 0 || o.height <= 0) {
        SDL_SetError("%dx%d is not a frame size", o.width, o.height);
        return fail("cannot make a headless frame");
    }
    frame = SDL_CreateRGBSurfaceWithFormat(0, o.width, o.height, 32, SDL_PIXELFORMAT_ARGB8888);
    if (!frame) return fail("cannot make a headless frame");
    sdl = SDL_CreateSoftwareRenderer(frame);
    if (!sdl) return fail("cannot make a headless renderer");
    aspect = o.aspect;
    FrameRect f = letterbox(o.width, o.height, aspect);
    width = f.w;
    height = f.h;
    drawing().attach(sdl, frame, width, height);
    drawing().resize(f.w, f.h, f.x, f.y);
    return true;
}

bool Display::Impl::openWindow(const DisplayOptions& o) {
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return fail("cannot start video");
    videoStarted = true;
    // With no X or Wayland display SDL picks a driver whose windows nobody sees; a game that
    // ran on in one would look hung. Tests and tools name such a driver when they want it.
    const char* driver = SDL_GetCurrentVideoDriver();
    const char* asked = SDL_GetHint(SDL_HINT_VIDEODRIVER);
    const std::string picked = driver ? driver : "";
    if ((picked == "offscreen" || picked == "dummy") && !(asked && *asked)) {
        failure = Failure::NoDisplay;
        return false;
    }
#ifndef __EMSCRIPTEN__
    // Gamepads through SDL's game-controller API: each is opened as SDL reports it plugged in
    // (those already there are reported at once). The page reads the browser's own.
    if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0)
        padsStarted = true;
    else
        log::warn(std::string("display: no gamepads: ") + SDL_GetError());
#endif
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");
    SDL_SetHint(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, "1");  // the first click on the window plays
    windowedW = o.width > 0 ? o.width : kDesignWidth;
    windowedH = o.height > 0 ? o.height : kDesignHeight;
    Uint32 flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI |
                   (o.fullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
#ifdef __EMSCRIPTEN__
    // The page's renderer draws with WebGL through OpenGL ES 2: a window made for it from the
    // start is never remade when a renderer is made on it (again after a lost context), which
    // would drop the page's input handlers with the old window. (The suite under node opens
    // windows of SDL's dummy driver, which has no OpenGL.)
    if (picked == "emscripten") {
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 2);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
        flags |= SDL_WINDOW_OPENGL;
    }
#endif
    window = SDL_CreateWindow(o.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                              windowedW, windowedH, flags);
    if (!window) return fail("cannot open the window");
    aspect = o.aspect;
    rendererFlags = o.vsync ? SDL_RENDERER_PRESENTVSYNC : 0;
    if (!makeWindowRenderer()) return fail("cannot make a renderer for the window");
    isFullscreen = o.fullscreen;
    return true;
}

bool Display::Impl::makeWindowRenderer() {
    sdl = SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED | rendererFlags);
    if (!sdl) sdl = SDL_CreateRenderer(window, -1, rendererFlags);  // any, even in software
    if (!sdl) return false;
    drawing().attach(sdl, nullptr, 0, 0);
    updateGeometry();
    return true;
}

void Display::Impl::updateGeometry() {
    if (!window) return;
    // The window's own idea of its pixel size: the renderer's output can lag behind it (X
    // resizes a window leaving fullscreen only after SDL has told us the new size).
    int ww = 0, wh = 0, dw = 0, dh = 0;
    SDL_GetWindowSize(window, &ww, &wh);
    SDL_GetWindowSizeInPixels(window, &dw, &dh);
    if (dw <= 0 || dh <= 0) return;  // minimised: the last layout stays
    drawableW = dw;
    drawableH = dh;
    FrameRect f = letterbox(dw, dh, aspect);
    width = f.w;
    height = f.h;
    translator.setGeometry(ww, wh, dw, dh, f);
    drawing().resize(f.w, f.h, f.x, f.y);
}

Display::Display() : impl_(std::make_unique<Impl>()) {}
Display::~Display() {
    close();
}

bool Display::open(const DisplayOptions& options) {
    close();
    impl_->failure = Failure::None;
    bool ok = options.headless ? impl_->openHeadless(options) : impl_->openWindow(options);
    if (!ok) {
        if (impl_->failure == Failure::None) impl_->failure = Failure::Other;
        close();
    }
    return ok;
}

Display::Failure Display::failure() const {
    return impl_->failure;
}

void Display::close() {
    Impl& d = *impl_;
    d.drawing().detach();  // its textures go before the SDL renderer that made them
    if (d.sdl) SDL_DestroyRenderer(d.sdl);
    if (d.window) SDL_DestroyWindow(d.window);
    if (d.frame) SDL_FreeSurface(d.frame);
    d.translator.closePads();
    if (d.padsStarted) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
    d.padsStarted = false;
    if (d.videoStarted) SDL_QuitSubSystem(SDL_INIT_VIDEO);
    d.sdl = nullptr;
    d.window = nullptr;
    d.frame = nullptr;
    d.videoStarted = false;
    d.isFullscreen = false;
    d.dropped = false;
    d.width = d.height = 0;
    d.drawableW = d.drawableH = 0;
    d.aspect = 0;
    d.translator.reset();
}

bool Display::isOpen() const {
    return impl_->sdl != nullptr || impl_->dropped;
}
bool Display::headless() const {
    return impl_->frame != nullptr;
}
int Display::width() const {
    return impl_->width;
}
int Display::height() const {
    return impl_->height;
}
render::Renderer& Display::renderer() {
    return impl_->renderer;
}

void Display::Impl::take(const SDL_Event& e, std::vector<Event>& out) {
    if (e.type == SDL_KEYDOWN && isFullscreenToggle(e.key)) {
        setFullscreen(!isFullscreen);
        return;
    }
    if (e.type == SDL_WINDOWEVENT && e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED)
        updateGeometry();
    translator.translate(e, out);
}

bool Display::Impl::hidden() const {
    return window && (SDL_GetWindowFlags(window) & (SDL_WINDOW_MINIMIZED | SDL_WINDOW_HIDDEN));
}

void Display::waitWhileHidden(std::vector<Event>& out, const std::function<bool()>& stop) {
    Impl& d = *impl_;
    if (!d.window || inBrowser()) return;
    // Woken by the window's events, else four times a second to hear a stop request: next to
    // nothing of the processor while out of sight.
    while (d.hidden() && !(stop && stop())) {
        SDL_Event e;
        if (SDL_WaitEventTimeout(&e, 250)) d.take(e, out);
    }
}

bool Display::setIcon(const std::string& picturePath) {
    Impl& d = *impl_;
    if (!d.window) return false;
    FileRead file = readFile(picturePath, FileKind::Picture);
    if (!file.ok()) {
        log::warn("display: no window icon from " + file.error);
        return false;
    }
    SDL_RWops* rw = SDL_RWFromConstMem(file.bytes.data(), static_cast<int>(file.bytes.size()));
    SDL_Surface* icon = rw ? IMG_Load_RW(rw, /*freesrc=*/1) : nullptr;
    if (!icon) {
        log::warn("display: no window icon from " + picturePath + ": " + SDL_GetError());
        return false;
    }
    SDL_SetWindowIcon(d.window, icon);
    SDL_FreeSurface(icon);
    return true;
}

void Display::pollEvents(std::vector<Event>& out) {
    Impl& d = *impl_;
    if (!d.window) return;
    SDL_Event e;
    while (SDL_PollEvent(&e)) d.take(e, out);
    // A size that changed with no event of its own (a fullscreen switch settling) still counts.
    int dw = 0, dh = 0;
    SDL_GetWindowSizeInPixels(d.window, &dw, &dh);
    if (dw > 0 && dh > 0 && (dw != d.drawableW || dh != d.drawableH)) {
        d.updateGeometry();
        out.push_back(
            {Event::Kind::Resized, static_cast<float>(d.width), static_cast<float>(d.height)});
    }
}

void Display::present() {
    Impl& d = *impl_;
    if (!d.sdl || d.dropped) return;
    SDL_RenderPresent(d.sdl);
    d.drawing().endFrame();
}

bool Display::screenshot(const std::string& pngPath) {
    Impl& d = *impl_;
    if (!d.sdl) {
        log::error(pngPath + ": no screenshot, the display is not open");
        return false;
    }
    SDL_Surface* shot = nullptr;
    if (d.frame) {
        SDL_RenderFlush(d.sdl);
        shot = SDL_ConvertSurfaceFormat(d.frame, SDL_PIXELFORMAT_RGB24, 0);
    } else {
        // The frame not yet presented, read back from the window at the size the renderer
        // draws it (just after a resize that can still differ from the window's).
        int w = d.drawableW, h = d.drawableH;
        if (SDL_GetRendererOutputSize(d.sdl, &w, &h) != 0 || w <= 0 || h <= 0) {
            w = d.drawableW;
            h = d.drawableH;
        }
        if (SDL_Surface* read =
                SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888)) {
            if (SDL_RenderReadPixels(d.sdl, nullptr, SDL_PIXELFORMAT_ARGB8888, read->pixels,
                                     read->pitch) == 0)
                shot = SDL_ConvertSurfaceFormat(read, SDL_PIXELFORMAT_RGB24, 0);
            SDL_FreeSurface(read);
        }
    }
    bool ok = shot && IMG_SavePNG(shot, pngPath.c_str()) == 0;
    if (!ok) log::error(pngPath + ": cannot save the screenshot: " + SDL_GetError());
    if (shot) SDL_FreeSurface(shot);
    return ok;
}

void Display::setFullscreen(bool on) {
    impl_->setFullscreen(on);
}

void Display::Impl::setFullscreen(bool on) {
    if (!window || on == isFullscreen) return;
    if (on) SDL_GetWindowSize(window, &windowedW, &windowedH);
    if (SDL_SetWindowFullscreen(window, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) != 0) {
        log::error(std::string("display: cannot switch fullscreen: ") + SDL_GetError());
        return;
    }
    // Not every desktop gives the window its size back (plain X without a window manager
    // keeps it screen-sized), so ask for it.
    if (!on && windowedW > 0) SDL_SetWindowSize(window, windowedW, windowedH);
    isFullscreen = on;
    updateGeometry();
}

bool Display::fullscreen() const {
    return impl_->isFullscreen;
}

// The renderer goes with the context, while it is still lost: a lost context takes every call
// and deletes nothing, whereas once given back it has none of the old objects, and deleting
// them then would only be refused, one console warning each.
void Display::dropGraphics() {
    Impl& d = *impl_;
    if (!d.sdl || d.dropped) return;
    d.drawing().detach();  // the renderer now draws nothing, and asks for no texture
    holdCanvasHandlers(true);
    SDL_DestroyRenderer(d.sdl);
    holdCanvasHandlers(false);
    d.sdl = nullptr;
    d.dropped = true;
}

bool Display::restoreGraphics() {
    Impl& d = *impl_;
    if (!d.dropped) return d.sdl != nullptr;
    d.dropped = false;
    bool ok = false;
    if (!d.frame) {
        ok = d.makeWindowRenderer();
    } else if ((d.sdl = SDL_CreateSoftwareRenderer(d.frame))) {
        d.drawing().attach(d.sdl, d.frame, d.width, d.height);
        FrameRect f = letterbox(d.frame->w, d.frame->h, d.aspect);
        d.drawing().resize(f.w, f.h, f.x, f.y);
        ok = true;
    }
    if (!ok) return d.fail("cannot make the renderer again after the graphics came back");
    log::info("display: the graphics are back; pictures and text are made again");
    return true;
}

bool Display::graphicsDropped() const {
    return impl_->dropped;
}

}  // namespace eng::platform
