// Turns a shape definition in world units into pieces the physics library accepts, in its own
// (scaled) lengths: boxes, circles, convex polygons of at most 8 points, and chains. Anything the
// library would refuse (or abort on) is caught here with a readable reason instead.
#pragma once

#include <string>
#include <vector>

#include "engine/base/math.h"
#include "engine/physics/physics_types.h"

namespace eng::phys {

struct ShapePiece {
    enum class Kind { Box, Circle, Polygon, Chain } kind = Kind::Box;
    Vec2 center;               // Box, Circle
    Vec2 halfSize;             // Box
    float angle = 0;           // Box
    float radius = 0;          // Circle
    std::vector<Vec2> points;  // Polygon (counter-clockwise, 3 to 8), Chain
    bool loop = false;         // Chain
};

struct ShapeGeometry {
    std::vector<ShapePiece> pieces;
    std::string error;  // set (and pieces empty) when the definition cannot be used
};

inline constexpr int kMaxPolygonPoints = 8;

// `scale` converts world units to the library's lengths; `minLength` is the shortest edge the
// library keeps apart (shorter ones are merged away).
ShapeGeometry buildShapeGeometry(const ShapeDef& def, float scale, float minLength);

}  // namespace eng::phys
