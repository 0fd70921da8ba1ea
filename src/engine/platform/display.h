// The game's window (or, headless, an invisible frame of the same kind): opening it, its
// events, drawing into it through its renderer, showing each frame and saving screenshots.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/platform/event.h"
#include "engine/render/design_frame.h"
#include "engine/render/renderer.h"

namespace eng::platform {

struct DisplayOptions {
    // The window's size (HiDPI screens draw more pixels than this).
    int width = kDesignWidth, height = kDesignHeight;
    bool fullscreen = false;  // borderless, the desktop's size
    bool headless = false;    // no window and no video device: frames in memory
    bool vsync = true;
    // The proportions (width / height) the game's frame keeps inside a window of any shape,
    // with bars in the clear colour around it; 0 fills the window.
    float aspect = 0;
    std::string title = "chargeball";
};

class Display {
  public:
    Display();
    ~Display();
    Display(const Display&) = delete;
    Display& operator=(const Display&) = delete;

    // A resizable, HiDPI-aware window, or headless a width x height frame drawn in memory that
    // needs no display at all. Opening again closes first. On failure logs one line with SDL's
    // error and returns false.
    bool open(const DisplayOptions& options);
    void close();
    // Why the last open failed. NoDisplay: there is no screen to show a window on (SDL fell
    // back to a driver that shows nothing, and nobody asked for it by SDL_VIDEODRIVER).
    enum class Failure { None, NoDisplay, Other };
    Failure failure() const;
    bool isOpen() const;
    bool headless() const;
    // The game's frame in drawable pixels: the window's drawable size, or the part of it the
    // frame's proportions take (DisplayOptions::aspect). Pointer events are in the frame's
    // pixels; screenshots show the whole window, bars and all.
    int width() const;
    int height() const;

    // Appends this frame's events (none headless). F11 and Alt+Enter switch fullscreen here.
    void pollEvents(std::vector<Event>& out);
    // While the window is minimised or hidden: sleeps until it shows again (or `stop` says so,
    // asked a few times a second), appending the events that came meanwhile. Returns at once
    // when the window is in sight, and headless. Native windows only: a page cannot block.
    void waitWhileHidden(std::vector<Event>& out, const std::function<bool()>& stop);
    // The window's own icon (the taskbar's, the window list's): a picture file, as SDL_image
    // reads it. False, with one log line, when it cannot be read.
    bool setIcon(const std::string& picturePath);

    // Valid whether open or not; draws nothing while closed.
    render::Renderer& renderer();
    // Shows the frame drawn; the next frame starts from nothing in particular, so draw it whole.
    void present();
    // Saves what this frame has drawn so far (opaque, as on the screen) as a PNG: call it after
    // drawing and before present(). Only the frames saved are read back from the window.
    bool screenshot(const std::string& pngPath);

    void setFullscreen(bool on);
    bool fullscreen() const;

    // The browser took the drawing context away (a GPU reset, too many tabs): the textures went
    // with it, so the renderer lets them go, and goes itself (while the context is lost, when
    // that deletes nothing); nothing is drawn or shown until restoreGraphics.
    void dropGraphics();
    // The context is back: a new renderer is made on it, and every picture and text is made
    // again as it is next drawn. False, logged, when no renderer can be made (nothing is drawn
    // then, and the game goes on).
    bool restoreGraphics();
    bool graphicsDropped() const;

  private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace eng::platform
