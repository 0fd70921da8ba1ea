/*
 * Runs interstitial ads on a local clock, through one shared Service that loads, shows, draws and
 * closes them. Time moves only in tick(), which finishes initialisation and loads and closes an ad
 * whose time is up, so it must be called regularly with the seconds passed. An ad has to be loaded
 * before show() does anything, and one ad at most is on screen. Callers own their ads; the service
 * holds only the one showing. Drawing and pointer handling work out the same layout from w and h,
 * so both need the same values.
 */
#include "engine/platform/ads.h"

#include <cmath>

#include "engine/base/log.h"
#include "engine/content/text_table.h"
#include "engine/render/renderer.h"

namespace eng::ads {

void Interstitial::load(const AdRequest&) {
    Service::instance().startLoad(*this);
}

void Interstitial::show() {
    // Showing too early is ignored without a callback. A shown ad is no longer Loaded, so it needs
    // another load() before it can show again.
    if (state_ == State::Loaded) Service::instance().startShow(*this);
}

void Interstitial::destroy() {
    // This is final: startLoad() refuses a destroyed ad, and tick() passes over it, so a load
    // under way never reports.
    state_ = State::Destroyed;
}

Service& Service::instance() {
    static Service s;
    return s;
}

void Service::reset() {
    mode_ = Mode::House;
    loadDelay_ = 0.5;
    autoClose_ = 5.0;
    clock_ = 0;
    initialized_ = false;
    // Ads made earlier are forgotten. One that a caller still holds can no longer finish loading
    // or be shown, as both look it up in this list.
    ads_.clear();
    pendingInit_ = nullptr;
    showing_.reset();
    shownCount_ = 0;
}

void Service::initialize(std::function<void()> onComplete) {
    // Completes on the next tick, on the main thread, as a network's SDK reports it later.
    pendingInit_ = std::move(onComplete);
    // A non-empty pendingInit_ is what tells tick() to finish initialising, so a missing callback
    // is replaced by one that does nothing.
    if (!pendingInit_) pendingInit_ = [] {};
}

std::shared_ptr<Interstitial> Service::createInterstitial(const std::string& adUnitId) {
    auto ad = std::make_shared<Interstitial>(adUnitId);
    ads_.push_back(ad);
    return ad;
}

void Service::startLoad(Interstitial& ad) {
    if (ad.state_ == Interstitial::State::Destroyed) return;
    ad.state_ = Interstitial::State::Loading;
    // Loading again while still loading starts the wait anew: at clock 2.0 with a delay of 0.5,
    // the ad is due at 2.5.
    ad.loadDoneAt_ = clock_ + loadDelay_;
}

void Service::startShow(Interstitial& ad) {
    if (showing_) return;
    // Finds the shared pointer behind the reference, so the ad stays alive on screen even if its
    // caller lets go of it.
    for (auto& w : ads_)
        if (auto p = w.lock(); p.get() == &ad) showing_ = p;
    if (!showing_) return;
    ad.state_ = Interstitial::State::Shown;
    shownAt_ = clock_;
    // A press that began before the ad opened must not count towards closing it.
    pressedClose_ = false;
    ++shownCount_;
    if (ad.onOpening) ad.onOpening();
}

void Service::close() {
    if (!showing_) return;
    // The local pointer keeps the ad alive through its handler. showing_ is emptied first, so
    // onClosed can show another ad at once.
    auto ad = std::move(showing_);
    showing_.reset();
    if (ad->onClosed) ad->onClosed();
}

void Service::tick(double seconds) {
    clock_ += seconds;
    if (pendingInit_) {
        // Moved out and cleared before the call, so a callback that calls initialize() again does
        // not have its new request wiped.
        auto f = std::move(pendingInit_);
        pendingInit_ = nullptr;
        initialized_ = true;
        f();
    }
    // Snapshot: a handler may create or load another ad.
    auto ads = ads_;
    for (auto& w : ads) {
        auto ad = w.lock();
        if (!ad || ad->state_ != Interstitial::State::Loading || clock_ < ad->loadDoneAt_) continue;
        switch (mode_) {
            case Mode::House:
                // The state is set before the handler runs, so onLoaded may call show() directly.
                ad->state_ = Interstitial::State::Loaded;
                if (ad->onLoaded) ad->onLoaded();
                break;
            case Mode::Fail:
                ad->state_ = Interstitial::State::Failed;
                if (ad->onFailedToLoad)
                    ad->onFailedToLoad("No fill: the ad stand-in is set to fail");
                break;
            case Mode::Off:
                break;  // never answers
        }
    }
    std::erase_if(ads_, [](const auto& w) { return w.expired(); });
    // An autoClose_ of zero or less leaves the ad up until it is closed by hand. Shown at 3.0 with
    // 5 seconds set, it closes on the first tick at 8.0 or later.
    if (showing_ && autoClose_ > 0 && clock_ - shownAt_ >= autoClose_) close();
}

Service::CloseBox Service::closeBox(int w, int h) {
    // On a 1000 by 500 screen, 9% of the short side is 45, so the minimum of 48 applies and the
    // centre lies 43.2 pixels in from both edges.
    float size = std::max(48.0f, std::min(w, h) * 0.09f);
    return {w - size * 0.9f, h - size * 0.9f, size};
}

void Service::pointerDown(Vec2 px, int w, int h) {
    CloseBox b = closeBox(w, h);
    // The area that takes a press reaches 0.6 of the size each way, a little past the drawn
    // circle's 0.5.
    pressedClose_ = std::abs(px.x - b.x) <= b.size * 0.6f && std::abs(px.y - b.y) <= b.size * 0.6f;
}

void Service::pointerUp(Vec2 px, int w, int h) {
    CloseBox b = closeBox(w, h);
    bool over = std::abs(px.x - b.x) <= b.size * 0.6f && std::abs(px.y - b.y) <= b.size * 0.6f;
    // Press and release must both land on the box, so sliding onto it or off it does not close the
    // ad.
    if (pressedClose_ && over) close();
    pressedClose_ = false;
}

namespace {
struct Card {
    float w, h;
};
Card cardOn(float fw, float fh) {
    return {std::min(fw * 0.8f, fh * 1.2f), fh * 0.6f};
}
constexpr float kBallAt = -0.3f, kBallRadius = 0.28f;  // of the card's width, of its height
}  // namespace

Service::SloganPlace Service::sloganPlace(int w, int h) {
    float fw = static_cast<float>(w), fh = static_cast<float>(h);
    Card card = cardOn(fw, fh);
    // The text gets the room between the ball's edge and the card's: at 1000 by 500 the card is
    // 600 by 300, the room runs from 404 to 800, and margins of 15 leave 366.
    float left = fw / 2 + card.w * kBallAt + card.h * kBallRadius;
    float right = fw / 2 + card.w / 2;
    float margin = card.h * 0.05f;
    return {(left + right) / 2, fh / 2, card.h * 0.09f, right - left - 2 * margin};
}

float Service::sloganSize(render::Renderer& r, const std::string& words, int w, int h) {
    const SloganPlace place = sloganPlace(w, h);
    // Measured at full size, then shrunk in proportion: 400 pixels of text at size 27 in a room of
    // 366 gives 24.7, floored to 24.
    const float wide = r.measureText(words, place.sizePx).x;
    // Text sizes round to whole pixels: a step down keeps a rounded-up size inside.
    return wide > place.width ? std::floor(place.sizePx * place.width / wide) : place.sizePx;
}

void Service::draw(render::Renderer& r, int w, int h) const {
    if (!showing_) return;
    float fw = static_cast<float>(w), fh = static_cast<float>(h);
    render::DrawQuad back;
    back.cx = fw / 2;
    back.cy = fh / 2;
    back.w = fw;
    back.h = fh;
    back.tint = Rgba(0.08f, 0.1f, 0.2f, 0.96f);
    r.drawRect(back);
    Card c = cardOn(fw, fh);
    float cardW = c.w, cardH = c.h;
    render::DrawQuad card = back;
    card.w = cardW;
    card.h = cardH;
    card.tint = Rgba(1.0f, 0.78f, 0.25f, 1);
    r.drawRect(card);
    r.drawCircle(fw / 2 + cardW * kBallAt, fh / 2, cardH * kBallRadius, Rgba(1, 0.45f, 0.3f, 1));
    SloganPlace slogan = sloganPlace(w, h);
    r.drawText("chargeball", slogan.sizePx * 1.4f, slogan.x, fh / 2 + cardH * 0.18f,
               Rgba(0.15f, 0.12f, 0.3f, 1));
    const std::string words = TextTable::instance().text(kHouseAdLine);
    r.drawText(words, sloganSize(r, words, w, h), slogan.x, slogan.y, Rgba(0.15f, 0.12f, 0.3f, 1));
    r.drawText("ADVERTISEMENT", slogan.sizePx * 0.5f, fw / 2, fh / 2 - cardH * 0.4f,
               Rgba(0.3f, 0.3f, 0.4f, 1));
    CloseBox b = closeBox(w, h);
    r.drawCircle(b.x, b.y, b.size * 0.5f, Rgba(1, 1, 1, 0.95f));
    r.drawText("×", b.size * 0.7f, b.x, b.y, Rgba(0.1f, 0.1f, 0.15f, 1));
}

}  // namespace eng::ads
