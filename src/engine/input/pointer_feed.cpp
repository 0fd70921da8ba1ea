#include "engine/input/pointer_feed.h"

namespace eng {

void PointerFeed::push(PointerEvent::Kind kind, float x, float y) {
    live_.push_back({kind, 0, x, y});
}

void PointerFeed::pushAction(Action a, Device from, bool down) {
    PointerEvent e{down ? PointerEvent::Kind::ActionDown : PointerEvent::Kind::ActionUp, 0};
    e.action = a;
    e.device = from;
    live_.push_back(e);
}

void PointerFeed::pushActionsCancel() {
    std::erase_if(live_, [](const PointerEvent& e) {
        return e.kind == PointerEvent::Kind::ActionUp && e.device == Device::Gamepad;
    });
    actionCancels_ = true;
}

void PointerFeed::pushStick(Vec2 at) {
    live_.push_back({PointerEvent::Kind::Stick, 0, at.x, at.y});
}

void PointerFeed::recordOwnAction(const PointerEvent& e) {
    if (!recorder_ || frames_ == 0) return;
    PointerEvent own = e;
    own.frame = frames_ - 1;
    recorder_->record(own);
}

void PointerFeed::recordOwn(PointerEvent::Kind kind, Vec2 at) {
    // pollInput has already advanced frames_: during frame 0 it is 1, so the event is written as
    // 0.
    if (!recorder_ || frames_ == 0) return;
    recorder_->record({kind, frames_ - 1, at.x, at.y});
}

std::vector<PointerEvent> PointerFeed::serveCovered() {
    const uint64_t frame = frames_++;
    std::vector<PointerEvent> events;
    if (script_) events = script_->eventsFor(frame);
    for (auto e : live_) events.push_back(e);
    live_.clear();
    cancels_.clear();  // nothing of the game is held behind the cover
    for (auto& e : events) {
        e.frame = frame;
        if (recorder_) recorder_->record(e);
        if (e.kind == PointerEvent::Kind::Down) coverHoldsPress_ = true;
        if (e.kind == PointerEvent::Kind::Up) coverHoldsPress_ = false;
    }
    return events;
}

void PointerFeed::feed(Input& input) {
    // Frames count from 0 in scripts: the first frame this feed serves is frame 0.
    uint64_t frame = frames_++;
    std::vector<PointerEvent> events;
    if (script_) events = script_->eventsFor(frame);
    const size_t scripted = events.size();
    for (auto e : live_) {
        e.frame = frame;
        events.push_back(e);
    }
    live_.clear();
    // A press the covering screen took is its own to the end: its moves and its release, after
    // the cover has gone, are not the game's (a release alone would tap what lies beneath).
    auto ownedByCover = [this](const PointerEvent& e) {
        if (!coverHoldsPress_ || e.kind == PointerEvent::Kind::Back) return false;
        if (e.kind == PointerEvent::Kind::Down) {
            coverHoldsPress_ = false;
            return false;
        }
        if (e.kind == PointerEvent::Kind::Up) coverHoldsPress_ = false;
        return true;
    };
    size_t cancelled = 0;
    auto cancelsBefore = [&](size_t i) {
        for (; cancelled < cancels_.size() && scripted + cancels_[cancelled] <= i; ++cancelled)
            input.pointerCancel();
    };
    for (size_t i = 0; i < events.size(); ++i) {
        cancelsBefore(i);
        PointerEvent& e = events[i];
        e.frame = frame;
        if (ownedByCover(e)) {
            if (recorder_) recorder_->record(e);
            continue;
        }
        input.take(e);
        if (recorder_) recorder_->record(e);
    }
    cancelsBefore(events.size());
    cancels_.clear();
    if (actionCancels_) input.actionsCancel();
    actionCancels_ = false;
}

}  // namespace eng
