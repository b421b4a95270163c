// Building blocks for the shop's code-made models: a vertex/triangle accumulator with a few
// shapes (surfaces of revolution, chamfered boxes, tubes along a path, lofts, discs, flat grids).
//
// Conventions, shared with engine::Mesh: left-handed, y up, z forward, game units (about metres).
// A triangle is wound clockwise seen from the side its normal faces, so that
// cross(b - a, c - a) points along the normal. The builder enforces that itself: every triangle is
// wound to agree with the normals of its corners, and triangles that collapse to a line are left
// out. Every shape writes positions, unit normals, UVs and one colour per vertex, so the four arrays
// always have the same length. UVs are in 0..1 within the rectangle a shape is given.
//
// A builder is a short-lived value: fill it, then Build() hands the mesh over (bounds computed).
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Math.h"
#include "platform/render/Mesh.h"

namespace models {

using engine::Color;
using engine::Vec2;
using engine::Vec3;

// A rectangle of UV space a shape maps its own 0..1 coordinates into.
struct UvRect {
    float u0 = 0.0f, v0 = 0.0f, u1 = 1.0f, v1 = 1.0f;
    Vec2 Map(float u, float v) const { return {u0 + (u1 - u0) * u, v0 + (v1 - v0) * v}; }
};

// The cross-section of a surface of revolution about the y axis: points (radius, height), traced
// counter-clockwise around the solid's section (up the outside, inward across a top, down an inside),
// which makes the normals face out of the solid. A point is a crease unless marked smooth; each
// segment takes the colour of the point it starts from.
class Profile {
public:
    struct Point {
        Vec2 p;  // x: radius (0 or more), y: height
        bool smooth;
        Color color;
    };

    // Sets the colour of the points that follow.
    Profile& Paint(const Color& color);
    Profile& Line(float radius, float y);
    Profile& Smooth(float radius, float y);
    // An arc about `centre` from `fromDeg` to `toDeg` (0 = +radius, 90 = +y) in `steps` pieces; the
    // end points are creases, the points between are smooth.
    Profile& Arc(const Vec2& centre, float radius, float fromDeg, float toDeg, int steps);

    const std::vector<Point>& points() const { return points_; }

private:
    std::vector<Point> points_;
    Color color_ = Color::White();
};

class MeshBuilder {
public:
    size_t vertexCount() const { return mesh_.vertices.size(); }

    uint32_t AddVertex(const Vec3& position, const Vec3& normal, const Vec2& uv, const Color& color);
    // Wound to agree with the corners' normals; skipped when it has no area.
    void AddTriangle(uint32_t a, uint32_t b, uint32_t c);
    // The corners in order around the quad; a half that collapses is skipped.
    void AddQuad(uint32_t a, uint32_t b, uint32_t c, uint32_t d);

    // Moves the vertices from `firstVertex` on by `m` (normals by its inverse transpose).
    void Transform(size_t firstVertex, const engine::Mat4& m);

    // The profile revolved about the y axis in `segments` steps; u runs around, v along the profile.
    void Lathe(const Profile& profile, int segments, const UvRect& uv = {});
    // A box of `size` centred on `centre` whose twelve edges are cut at 45 degrees by `bevel`
    // (clamped below half the smallest side), each face flat-shaded.
    void ChamferBox(const Vec3& centre, const Vec3& size, float bevel, const Color& color, const UvRect& uv = {});
    // A round tube of `radius` along the polyline `path`, closed at both ends when `caps`.
    void Tube(const std::vector<Vec3>& path, float radius, int sides, const Color& color, bool caps = true,
              const UvRect& uv = {});
    // A surface through horizontal rings (each a closed outline, all with the same point count and
    // direction, bottom to top), smooth around and along; flat caps close the bottom and the top.
    void Loft(const std::vector<std::vector<Vec3>>& rings, const Color& color, bool capBottom, bool capTop,
              const UvRect& uv = {});
    // A flat disc at height y in the x-z plane, facing up or down, in `rings` concentric bands.
    void Disc(float y, float radius, int segments, int rings, bool facingUp, const Color& color,
              const UvRect& uv = {});
    // A flat grid from `corner` spanning `uAxis` and `vAxis` (full lengths), facing `normal`.
    void Grid(const Vec3& corner, const Vec3& uAxis, const Vec3& vAxis, int columns, int rows, const Vec3& normal,
              const Color& color, const UvRect& uv = {});

    // Closes a sub-mesh: the triangles added since the last one (drawn with their own material).
    void EndSubMesh();

    // Hands the mesh over with its bounds computed; the builder is empty afterwards.
    std::shared_ptr<engine::Mesh> Build(std::string name);

private:
    engine::Mesh mesh_;
};

// A size parameter made safe: `fallback` when not positive or not finite, `minimum` when below it,
// each with a log line naming `what`.
float CheckedSize(float value, float fallback, float minimum, const char* what);

// Points of a Catmull-Rom curve through `points`, `perSpan` per span, ends included.
std::vector<Vec3> SmoothPath(const std::vector<Vec3>& points, int perSpan);

}  // namespace models
