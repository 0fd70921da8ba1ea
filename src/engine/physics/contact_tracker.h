// Turns the physics library's touch-began and touch-ended callbacks into the game's contact
// reports. Two shapes may touch through several pieces (chains, split polygons), so a pair
// counts its touching pieces: one enter when the first begins, one exit when the last ends,
// and a trigger stay for every step in between.
#pragma once

#include <cstdint>
#include <map>
#include <utility>
#include <vector>

#include "engine/physics/physics_types.h"

namespace eng::phys {

// One callback from the library, already in world units.
struct TouchChange {
    bool begins = true;
    bool trigger = false;
    ShapeId a = 0, b = 0;
    uint64_t userA = 0, userB = 0;
    Vec2 normal, point, relativeVelocity;  // begins only; normal from a towards b
};

class ContactTracker {
  public:
    // Changes reported while the library steps are held back and settled together afterwards,
    // so a body sliding from one chain edge to the next does not flicker out and in.
    void beginStep();
    void record(const TouchChange& change) { stepChanges_.push_back(change); }
    void finishStep();

    // A change reported outside a step (the library ends contacts inside some calls).
    void applyNow(const TouchChange& change);
    // Ends every overlap of the shape at once, queuing its exits.
    void leaveAll(ShapeId shape);

    std::vector<ContactEvent> takeEvents();
    size_t overlapCount() const { return overlaps_.size(); }

  private:
    using PairKey = std::pair<ShapeId, ShapeId>;  // smaller id first
    struct Overlap {
        ContactEvent enter;  // the first touch, as reported
        int touchingPieces = 0;
        uint64_t enterStep = 0;
    };
    struct PairBefore {
        PairKey key;
        int touchingPieces;
    };

    void settle(const TouchChange* changes, size_t count);
    void apply(const TouchChange& change, std::vector<PairBefore>& seen);
    void emit(const Overlap& overlap, bool enters);

    std::map<PairKey, Overlap> overlaps_;
    std::vector<TouchChange> stepChanges_;
    std::vector<PairBefore> seen_;
    std::vector<ContactEvent> events_;
    uint64_t step_ = 0;
};

}  // namespace eng::phys
