// Shape checks and splitting. Chains come out twice, once in each direction: the physics library
// only lets chain edges collide from one side, and the game's terrain must hold from both.
#include "engine/physics/shape_geometry.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdio>

namespace eng::phys {
namespace {

bool finite(float v) {
    return std::isfinite(v);
}
bool finite(Vec2 v) {
    return finite(v.x) && finite(v.y);
}

// Positive when b points counter-clockwise of a, zero when the two are parallel: (1,0) with (0,1)
// gives 1.
float cross(Vec2 a, Vec2 b) {
    return a.x * b.y - a.y * b.x;
}

// Shoelace sum over the edges, the last one closing back to the first point. Counter-clockwise
// outlines come out positive: the square (0,0), (1,0), (1,1), (0,1) sums to 2 and gives 1, and in
// reverse order -1.
float signedArea(const std::vector<Vec2>& p) {
    float twice = 0;
    for (size_t i = 0; i < p.size(); ++i) twice += cross(p[i], p[(i + 1) % p.size()]);
    return twice * 0.5f;
}

// Drops points closer than `minLength` to the one before (and, when closed, the last to the first).
std::vector<Vec2> withoutNearDuplicates(const std::vector<Vec2>& in, float minLength, bool closed) {
    std::vector<Vec2> out;
    for (Vec2 p : in) {
        // Measured from the last point kept, not the last one read, so a run of tiny steps does
        // not vanish altogether: with minLength 1, points at 0, 0.4, 0.8 and 1.2 leave 0 and 1.2.
        if (out.empty() || Vec2::distance(out.back(), p) > minLength) out.push_back(p);
    }
    // Taking one point off the end may expose another that is also too near the first, hence the
    // loop.
    while (closed && out.size() > 1 && Vec2::distance(out.back(), out.front()) <= minLength) {
        out.pop_back();
    }
    return out;
}

// Drops points lying on the straight line between their neighbours.
std::vector<Vec2> withoutStraightCorners(std::vector<Vec2> p) {
    bool removed = true;
    // A removal gives the corners beside it new neighbours, so the scan starts again. Three points
    // are left alone even when they lie in line; polygon() refuses those by their area.
    while (removed && p.size() > 3) {
        removed = false;
        for (size_t i = 0; i < p.size(); ++i) {
            Vec2 prev = p[(i + p.size() - 1) % p.size()], next = p[(i + 1) % p.size()];
            Vec2 in = p[i] - prev, out = next - p[i];
            // The cross product is both lengths times the sine of the turn, so the limit is on the
            // angle and holds alike for big and small outlines.
            if (std::fabs(cross(in, out)) <= 1e-6f * in.length() * out.length()) {
                p.erase(p.begin() + static_cast<std::ptrdiff_t>(i));
                removed = true;
                break;
            }
        }
    }
    return p;
}

bool convexCounterClockwise(const std::vector<Vec2>& p) {
    for (size_t i = 0; i < p.size(); ++i) {
        Vec2 a = p[i], b = p[(i + 1) % p.size()], c = p[(i + 2) % p.size()];
        // No turn fails just like a right turn, so the outline must already be counter-clockwise
        // and free of straight corners.
        if (cross(b - a, c - b) <= 0) return false;
    }
    return true;
}

ShapeGeometry failure(std::string reason) {
    return {{}, std::move(reason)};
}

ShapeGeometry box(const ShapeDef& def, float scale, float minLength) {
    // This has to come before the size check: comparisons with NaN are false, so a NaN width would
    // pass as large enough.
    if (!finite(def.size) || !finite(def.offset) || !finite(def.angle)) {
        return failure("box has a non-finite size, offset or angle");
    }
    Vec2 half = def.size * (0.5f * scale);
    if (half.x < minLength || half.y < minLength) {
        char limit[32];
        // The limit is turned back into world units for whoever wrote the shape: with minLength
        // 0.01 and scale 0.5, the smallest side is 0.04.
        std::snprintf(limit, sizeof limit, "%g", 2 * minLength / scale);
        return failure(std::string("box needs a width and height of at least ") + limit);
    }
    ShapePiece piece;
    piece.kind = ShapePiece::Kind::Box;
    piece.center = def.offset * scale;
    piece.halfSize = half;
    piece.angle = def.angle;
    return {{piece}, {}};
}

ShapeGeometry circle(const ShapeDef& def, float scale) {
    if (!finite(def.radius) || !finite(def.offset) || def.radius <= 0) {
        return failure("circle needs a positive radius and a finite offset");
    }
    ShapePiece piece;
    piece.kind = ShapePiece::Kind::Circle;
    piece.center = def.offset * scale;
    piece.radius = def.radius * scale;
    return {{piece}, {}};
}

std::vector<Vec2> scaledPoints(const ShapeDef& def, float scale) {
    std::vector<Vec2> out;
    out.reserve(def.points.size());
    // The offset is in world units too, so it is added before scaling. It ends up inside the
    // points, and the piece's center stays unused.
    for (Vec2 p : def.points) out.push_back((p + def.offset) * scale);
    return out;
}

bool allFinite(const ShapeDef& def) {
    return finite(def.offset) &&
           std::all_of(def.points.begin(), def.points.end(), [](Vec2 p) { return finite(p); });
}

// A convex outline cut into fans around its first point, 8 points at most per piece; neighbouring
// pieces share an edge.
std::vector<ShapePiece> fan(const std::vector<Vec2>& p) {
    std::vector<ShapePiece> pieces;
    // Each piece starts on the point the last one ended on, so no gap opens between them. With 10
    // points the first piece is p0 and p1 to p7, the second p0 and p7 to p9.
    for (size_t first = 1; first + 1 < p.size(); first += kMaxPolygonPoints - 2) {
        ShapePiece piece;
        piece.kind = ShapePiece::Kind::Polygon;
        piece.points.push_back(p[0]);
        size_t last = std::min(p.size() - 1, first + kMaxPolygonPoints - 2);
        for (size_t i = first; i <= last; ++i) piece.points.push_back(p[i]);
        pieces.push_back(std::move(piece));
    }
    return pieces;
}

ShapeGeometry polygon(const ShapeDef& def, float scale, float minLength) {
    if (!allFinite(def)) return failure("polygon has a non-finite point or offset");
    std::vector<Vec2> p = withoutNearDuplicates(scaledPoints(def, scale), minLength, true);
    if (p.size() >= 3) p = withoutStraightCorners(std::move(p));
    if (p.size() < 3) return failure("polygon needs at least 3 distinct points");
    float area = signedArea(p);
    if (std::fabs(area) < minLength * minLength) return failure("polygon has no area");
    // Either winding is accepted; the convexity test and the area filter below both count on
    // counter-clockwise order.
    if (area < 0) std::reverse(p.begin(), p.end());
    if (!convexCounterClockwise(p)) return failure("polygon is not convex");
    std::vector<ShapePiece> pieces = fan(p);
    // A sliver at the end of the fan adds nothing the library could handle.
    std::erase_if(pieces, [&](const ShapePiece& piece) {
        return signedArea(piece.points) < minLength * minLength;
    });
    return {std::move(pieces), {}};
}

ShapeGeometry chain(const ShapeDef& def, float scale, float minLength) {
    if (!allFinite(def)) return failure("chain has a non-finite point or offset");
    // The library needs consecutive points strictly further apart than minLength.
    std::vector<Vec2> p = withoutNearDuplicates(scaledPoints(def, scale), 2 * minLength, def.loop);
    // The world's createChain reads the second and the second-last point to place its ghost
    // points, so an open chain must never get there with fewer than two.
    size_t needed = def.loop ? 3 : 2;
    if (p.size() < needed) {
        return failure(def.loop ? "closed chain needs at least 3 distinct points"
                                : "chain needs at least 2 distinct points");
    }
    ShapePiece forward;
    forward.kind = ShapePiece::Kind::Chain;
    forward.loop = def.loop;
    forward.points = p;
    ShapePiece backward = forward;
    std::reverse(backward.points.begin(), backward.points.end());
    return {{std::move(forward), std::move(backward)}, {}};
}

}  // namespace

ShapeGeometry buildShapeGeometry(const ShapeDef& def, float scale, float minLength) {
    switch (def.kind) {
        case ShapeDef::Kind::Box:
            return box(def, scale, minLength);
        case ShapeDef::Kind::Circle:
            return circle(def, scale);
        case ShapeDef::Kind::Polygon:
            return polygon(def, scale, minLength);
        case ShapeDef::Kind::Chain:
            return chain(def, scale, minLength);
    }
    // Reached only when kind holds a value outside the enum.
    return failure("unknown shape kind");
}

}  // namespace eng::phys
