#include "engine/input/pointer_feed.h"

namespace eng {

void PointerFeed::push(PointerEvent::Kind kind, float x, float y) {
    live_.push_back({kind, 0, x, y});
}

void PointerFeed::recordOwn(PointerEvent::Kind kind, Vec2 at) {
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
        switch (e.kind) {
            case PointerEvent::Kind::Down:
                input.pointerDown({e.x, e.y});
                break;
            case PointerEvent::Kind::Move:
                input.pointerMove({e.x, e.y});
                break;
            case PointerEvent::Kind::Up:
                input.pointerUp();
                break;
            case PointerEvent::Kind::Back:
                input.backAction();
                break;
        }
        if (recorder_) recorder_->record(e);
    }
    cancelsBefore(events.size());
    cancels_.clear();
}

}  // namespace eng
