// The advertising service. No ad network is reachable from this game's machines, so the service
// is our own stand-in that behaves as a network's SDK does: it initialises, creates interstitials
// for an ad-unit identifier, loads them after a short delay, reports loaded, failed-to-load,
// opening, closed and leaving-application events on the main thread, and shows a full-screen
// house advertisement with a close control. While one is showing the game waits behind it.
//
// Modes (--ads): "house" (default) loads and shows house ads; "fail" fails every load with a
// message; "off" never completes a load.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/base/math.h"

namespace eng {
namespace render {
class Renderer;
}

namespace ads {

enum class Mode { House, Fail, Off };

struct AdRequest {};  // no options, keywords or targeting

class Interstitial {
  public:
    explicit Interstitial(std::string adUnitId) : adUnitId_(std::move(adUnitId)) {}

    std::function<void()> onLoaded;
    std::function<void(const std::string& message)> onFailedToLoad;
    std::function<void()> onOpening;
    std::function<void()> onClosed;
    std::function<void()> onLeavingApplication;

    void load(const AdRequest& request);
    bool isLoaded() const { return state_ == State::Loaded; }
    void show();
    void destroy();
    const std::string& adUnitId() const { return adUnitId_; }
    bool destroyed() const { return state_ == State::Destroyed; }

  private:
    friend class Service;
    enum class State { Idle, Loading, Loaded, Failed, Shown, Destroyed };
    std::string adUnitId_;
    State state_ = State::Idle;
    double loadDoneAt_ = 0;
};

class Service {
  public:
    static Service& instance();

    void setMode(Mode m) { mode_ = m; }
    Mode mode() const { return mode_; }
    void setLoadDelay(double seconds) { loadDelay_ = seconds; }

    void initialize(std::function<void()> onComplete);
    bool initialized() const { return initialized_; }
    std::shared_ptr<Interstitial> createInterstitial(const std::string& adUnitId);

    // Advances the service's own clock (real seconds): loads complete, the shown ad counts down.
    void tick(double seconds);
    // A house ad is on screen; the game waits until it closes.
    bool showing() const { return showing_ != nullptr; }
    // The pointer while an ad is showing; a press and release on the close control closes it.
    void pointerDown(Vec2 px, int screenW, int screenH);
    void pointerUp(Vec2 px, int screenW, int screenH);
    void close();
    void draw(render::Renderer& r, int screenW, int screenH) const;
    // A shown ad closes by itself after this long (so unattended runs carry on).
    void setAutoClose(double seconds) { autoClose_ = seconds; }

    // The house ad's slogan: its key in the text tables, and where it is drawn on a screen of
    // that size (its middle, its size in pixels, and the width it has between the ball and the
    // card's right edge).
    static constexpr const char* kHouseAdLine = "ad.house.line";
    struct SloganPlace {
        float x, y, sizePx, width;
    };
    static SloganPlace sloganPlace(int screenW, int screenH);
    // The size the slogan is drawn at: its place's, or smaller where the words would not fit
    // between the ball and the card's edge.
    static float sloganSize(render::Renderer& r, const std::string& words, int screenW,
                            int screenH);

    int shownCount() const { return shownCount_; }
    void reset();  // tests

  private:
    friend class Interstitial;
    void startLoad(Interstitial& ad);
    void startShow(Interstitial& ad);
    struct CloseBox {
        float x, y, size;
    };
    static CloseBox closeBox(int screenW, int screenH);

    Mode mode_ = Mode::House;
    double loadDelay_ = 0.5;
    double autoClose_ = 5.0;
    double clock_ = 0;
    double shownAt_ = 0;
    bool initialized_ = false;
    bool pressedClose_ = false;
    std::vector<std::weak_ptr<Interstitial>> ads_;
    std::function<void()> pendingInit_;
    std::shared_ptr<Interstitial> showing_;
    int shownCount_ = 0;
};

}  // namespace ads
}  // namespace eng
