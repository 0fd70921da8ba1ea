// The game's window (or, headless, an invisible frame of the same kind): opening it, its
// events, drawing into it through its renderer, showing each frame and saving screenshots.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/platform/event.h"
#include "engine/render/renderer.h"

namespace eng::platform {

struct DisplayOptions {
    int width = 1280, height = 720;  // window size (HiDPI screens draw more pixels than this)
    bool fullscreen = false;         // borderless, the desktop's size
    bool headless = false;           // no window and no video device: frames in memory
    bool vsync = true;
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
    bool isOpen() const;
    bool headless() const;
    int width() const;  // drawable pixels
    int height() const;

    // Appends this frame's events (none headless). F11 and Alt+Enter switch fullscreen here.
    void pollEvents(std::vector<Event>& out);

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
    // with it, so the renderer lets them go and nothing is drawn or shown until restoreGraphics.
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
