#include "engine/input/pointer_feed.h"

namespace eng {

void PointerFeed::push(PointerEvent::Kind kind, float x, float y) {
    live_.push_back({kind, 0, x, y});
}

void PointerFeed::recordOwn(PointerEvent::Kind kind, Vec2 at) {
    if (!recorder_ || frames_ == 0) return;
    recorder_->record({kind, frames_ - 1, at.x, at.y});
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
    size_t cancelled = 0;
    auto cancelsBefore = [&](size_t i) {
        for (; cancelled < cancels_.size() && scripted + cancels_[cancelled] <= i; ++cancelled)
            input.pointerCancel();
    };
    for (size_t i = 0; i < events.size(); ++i) {
        cancelsBefore(i);
        PointerEvent& e = events[i];
        e.frame = frame;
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
