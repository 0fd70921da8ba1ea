// Pair bookkeeping for contact reports; see contact_tracker.h.
#include "engine/physics/contact_tracker.h"

#include <algorithm>

namespace eng::phys {
namespace {

// Puts the older shape first, turning the direction-dependent fields with it.
TouchChange ordered(TouchChange c) {
    // Both orders of a pair must give one key, or an end could miss its begin. Shapes 7 and 3 with
    // normal (0, 1) become 3 and 7 with (0, -1), still pointing from the first to the second.
    if (c.a > c.b) {
        std::swap(c.a, c.b);
        std::swap(c.userA, c.userB);
        c.normal = -c.normal;
        c.relativeVelocity = -c.relativeVelocity;
    }
    return c;
}

ContactEvent::Kind enterKind(bool trigger) {
    return trigger ? ContactEvent::Kind::TriggerEnter : ContactEvent::Kind::CollisionEnter;
}

bool isTrigger(const ContactEvent& enter) {
    return enter.kind == ContactEvent::Kind::TriggerEnter;
}

}  // namespace

void ContactTracker::beginStep() {
    // Raised before any change is settled, so that enters of this step carry its number.
    ++step_;
    stepChanges_.clear();
}

void ContactTracker::finishStep() {
    settle(stepChanges_.data(), stepChanges_.size());
    stepChanges_.clear();
    for (const auto& [key, overlap] : overlaps_) {
        // A pair that entered in step 4 gets its first stay in step 5, also when it entered
        // through applyNow between the two.
        if (!isTrigger(overlap.enter) || overlap.enterStep >= step_) continue;
        ContactEvent stay = overlap.enter;
        stay.kind = ContactEvent::Kind::TriggerStay;
        // The ids and user values come from the enter, but its contact details describe the first
        // touch alone.
        stay.normal = stay.point = stay.relativeVelocity = Vec2{};
        events_.push_back(stay);
    }
}

void ContactTracker::applyNow(const TouchChange& change) {
    settle(&change, 1);
}

// Ends pairs whatever their piece count. Ends the library reports for them later find no entry and
// are ignored.
void ContactTracker::leaveAll(ShapeId shape) {
    for (auto it = overlaps_.begin(); it != overlaps_.end();) {
        if (it->first.first == shape || it->first.second == shape) {
            emit(it->second, false);
            it = overlaps_.erase(it);
        } else {
            ++it;
        }
    }
}

std::vector<ContactEvent> ContactTracker::takeEvents() {
    std::vector<ContactEvent> out;
    // The swap empties the queue, so no event is handed out twice.
    out.swap(events_);
    return out;
}

// Applies the changes in order, then compares each pair touched with how it stood before: a pair
// that went from no pieces to some enters, one that went to none exits, and one that began and
// ended within the same batch reports both.
void ContactTracker::settle(const TouchChange* changes, size_t count) {
    seen_.clear();
    for (size_t i = 0; i < count; ++i) apply(changes[i], seen_);
    for (const PairBefore& pair : seen_) {
        auto it = overlaps_.find(pair.key);
        // An end for a pair that was not tracked leaves no entry to compare.
        if (it == overlaps_.end()) continue;
        Overlap& overlap = it->second;
        // Sliding between chain edges goes from 1 piece to 0 and back to 1 within the batch:
        // neither test holds and nothing is reported. A count of 0, 1, 0 passes both, enter first.
        if (pair.touchingPieces == 0) {
            emit(overlap, true);
            overlap.enterStep = step_;
        }
        if (overlap.touchingPieces == 0) {
            emit(overlap, false);
            overlaps_.erase(it);
        }
    }
}

void ContactTracker::apply(const TouchChange& raw, std::vector<PairBefore>& seen) {
    TouchChange c = ordered(raw);
    PairKey key{c.a, c.b};
    auto found = overlaps_.find(key);
    // Only a pair's first change in the batch notes its count, taken before that change is
    // applied.
    if (std::none_of(seen.begin(), seen.end(), [&](const PairBefore& p) { return p.key == key; })) {
        seen.push_back({key, found == overlaps_.end() ? 0 : found->second.touchingPieces});
    }
    if (!c.begins) {
        // Unmatched ends are ignored, so the count cannot fall below zero.
        if (found != overlaps_.end() && found->second.touchingPieces > 0) {
            --found->second.touchingPieces;
        }
        // A pair at zero stays in the map until settle, so a later begin in the batch revives it
        // with its first enter.
        return;
    }
    if (found == overlaps_.end()) {
        Overlap overlap;
        overlap.enter = {enterKind(c.trigger), c.a, c.b, c.userA, c.userB, c.normal, c.point,
                         c.relativeVelocity};
        found = overlaps_.emplace(key, overlap).first;
    }
    ++found->second.touchingPieces;
}

void ContactTracker::emit(const Overlap& overlap, bool enters) {
    if (enters) {
        events_.push_back(overlap.enter);
        return;
    }
    ContactEvent exit = overlap.enter;
    // The kind follows the enter, so a pair that entered as a trigger also exits as one, even if
    // the shape's setting has changed since.
    exit.kind = isTrigger(overlap.enter) ? ContactEvent::Kind::TriggerExit
                                         : ContactEvent::Kind::CollisionExit;
    exit.normal = exit.point = exit.relativeVelocity = Vec2{};
    events_.push_back(exit);
}

}  // namespace eng::phys
