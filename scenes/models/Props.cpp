#include "scenes/models/Props.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include <glm/gtc/matrix_transform.hpp>

#include "scenes/models/MeshBuilder.h"

namespace models {

using engine::Mat4;

namespace {

constexpr int kRoundSegments = 48;  // around a bucket, a can, a stamper

// Tints.
constexpr Color kEnamel{0.93f, 0.93f, 0.9f, 1.0f};
constexpr Color kNavy{0.26f, 0.34f, 0.5f, 1.0f};
constexpr Color kEnamelInside{0.8f, 0.81f, 0.8f, 1.0f};
constexpr Color kHandleGrey{0.3f, 0.3f, 0.32f, 1.0f};
constexpr Color kSteel{0.8f, 0.82f, 0.85f, 1.0f};
constexpr Color kIronBody{0.22f, 0.68f, 0.74f, 1.0f};
constexpr Color kDarkPlastic{0.16f, 0.17f, 0.2f, 1.0f};
constexpr Color kDial{0.86f, 0.3f, 0.25f, 1.0f};
constexpr Color kCanMetal{0.78f, 0.8f, 0.83f, 1.0f};
constexpr Color kCapWhite{0.95f, 0.95f, 0.95f, 1.0f};
constexpr Color kNozzle{0.12f, 0.12f, 0.14f, 1.0f};
constexpr Color kBirch{0.86f, 0.74f, 0.56f, 1.0f};
constexpr Color kRubber{0.32f, 0.1f, 0.12f, 1.0f};
constexpr Color kStampWood{0.74f, 0.54f, 0.34f, 1.0f};
constexpr Color kShaftWood{0.62f, 0.44f, 0.28f, 1.0f};
constexpr Color kKnobRed{0.86f, 0.26f, 0.24f, 1.0f};
constexpr Color kHangerWood{0.72f, 0.5f, 0.3f, 1.0f};
constexpr Color kWire{0.78f, 0.79f, 0.82f, 1.0f};

// Bucket proportions, shared by Bucket and BucketDyeRadius.
float BucketWall(float radius) { return engine::Clamp(0.05f * radius, 0.03f, 0.12f); }

Mat4 Translation(const Vec3& v) { return glm::translate(Mat4(1.0f), v); }

}  // namespace

std::shared_ptr<engine::Mesh> Bucket(float radius, float height) {
    const float r = CheckedSize(radius, 1.6f, 0.2f, "Bucket radius");
    const float h = CheckedSize(height, 2.2f, 0.3f, "Bucket height");
    const float wall = BucketWall(r), lip = 0.6f * wall;
    const float round = 0.5f * (wall + lip);  // the lip's rounded top: a half circle over wall and lip
    const float bottom = 0.88f * r, bevel = std::min(0.06f, 0.1f * h), floor = std::max(0.05f, 0.03f * h);
    Profile p;
    p.Paint(kEnamel).Line(0, -h).Line(bottom - bevel, -h).Line(bottom, -h + bevel);
    p.Paint(kNavy).Line(r, -round - 0.1f).Line(r + lip, -round - 0.05f);
    p.Arc({r + 0.5f * (lip - wall), -round}, round, 0.0f, 180.0f, 12);
    p.Paint(kEnamelInside).Line(r - wall, -round - 0.05f);
    p.Line(bottom - wall, -h + floor + 0.04f).Line(bottom - wall - 0.04f, -h + floor).Line(0, -h + floor);
    MeshBuilder b;
    b.Lathe(p, kRoundSegments);
    // The handle, folded down over the front, between two lugs under the lip.
    const float reach = r + 0.07f, lugY = -round - 0.22f;
    std::vector<Vec3> handle;
    for (int i = 0; i <= 24; ++i) {
        float a = engine::kPi * static_cast<float>(i) / 24;
        handle.push_back({reach * std::cos(a), lugY - 0.25f * h * std::sin(a), -reach * std::sin(a)});
    }
    b.Tube(handle, 0.03f, 8, kHandleGrey);
    for (float side : {-1.0f, 1.0f}) b.ChamferBox({side * (r + 0.02f), lugY, 0}, {0.1f, 0.16f, 0.14f}, 0.02f, kNavy);
    return b.Build("Bucket");
}

float BucketDyeRadius(float radius) {
    const float r = CheckedSize(radius, 1.6f, 0.2f, "Bucket radius");
    return r - BucketWall(r);
}

std::shared_ptr<engine::Mesh> DyeSurface(float radius) {
    const float r = CheckedSize(radius, 1.6f, 0.01f, "DyeSurface radius");
    MeshBuilder b;
    b.Disc(0.0f, r, kRoundSegments, 8, true, Color::White());
    return b.Build("DyeSurface");
}

namespace {

// The iron's footprint in x-z: a straight back with rounded corners and sides that close in a
// parabola to the nose at +z.
std::vector<Vec2> IronFootprint() {
    const float back = -0.55f, nose = 0.65f, half = 0.36f, corner = 0.12f;
    const float sideStart = back + corner, sideLength = nose - sideStart;
    std::vector<Vec2> right;  // from the back-right corner round to the nose
    for (int i = 0; i <= 6; ++i) {
        float a = (-90.0f + 90.0f * i / 6) * engine::kDeg2Rad;
        right.push_back({half - corner + corner * std::cos(a), sideStart + corner * std::sin(a)});
    }
    for (int i = 1; i < 16; ++i) {
        float z = sideStart + sideLength * static_cast<float>(i) / 16;
        right.push_back({half * std::sqrt((nose - z) / sideLength), z});
    }
    std::vector<Vec2> outline{{0.0f, nose}};
    for (auto it = right.rbegin(); it != right.rend(); ++it) outline.push_back(*it);
    for (const Vec2& p : right) outline.push_back({-p.x, p.y});
    return outline;
}

// The footprint scaled about a point towards the back, at height y.
std::vector<Vec3> IronRing(const std::vector<Vec2>& outline, float y, float scale) {
    const Vec2 about{0.0f, -0.15f};
    std::vector<Vec3> ring;
    for (const Vec2& p : outline) {
        Vec2 q = about + (p - about) * scale;
        ring.push_back({q.x, y, q.y});
    }
    return ring;
}

}  // namespace

std::shared_ptr<engine::Mesh> Iron() {
    const std::vector<Vec2> outline = IronFootprint();
    MeshBuilder b;
    b.Loft({IronRing(outline, 0.0f, 0.975f), IronRing(outline, 0.015f, 1.0f), IronRing(outline, 0.06f, 1.0f)}, kSteel,
           true, true);
    b.Loft({IronRing(outline, 0.06f, 0.96f), IronRing(outline, 0.16f, 0.95f), IronRing(outline, 0.28f, 0.86f),
            IronRing(outline, 0.34f, 0.76f), IronRing(outline, 0.36f, 0.68f)},
           kIronBody, false, true);
    const std::vector<Vec3> handle{{0, 0.3f, -0.42f},  {0, 0.52f, -0.44f}, {0, 0.7f, -0.32f}, {0, 0.74f, -0.08f},
                                   {0, 0.72f, 0.14f},  {0, 0.56f, 0.3f},   {0, 0.32f, 0.36f}};
    b.Tube(SmoothPath(handle, 4), 0.05f, 12, kDarkPlastic);
    Profile dial;
    dial.Paint(kDial).Line(0.07f, 0.0f).Line(0.07f, 0.03f).Line(0.05f, 0.045f).Line(0.0f, 0.045f);
    size_t mark = b.vertexCount();
    b.Lathe(dial, 20);
    b.Transform(mark, Translation({0.0f, 0.355f, -0.24f}));
    return b.Build("Iron");
}

std::shared_ptr<engine::Mesh> SprayCan() {
    MeshBuilder b;
    Profile body;
    body.Paint(kCanMetal).Line(0, 0).Line(0.24f, 0).Line(0.28f, 0.04f).Line(0.28f, 0.93f);
    body.Arc({0.2f, 0.93f}, 0.08f, 0.0f, 90.0f, 6).Smooth(0.12f, 1.03f).Line(0.0f, 1.04f);
    b.Lathe(body, kRoundSegments);
    // The nozzle is made upright and then laid along +z, coming out of the cap's front.
    Profile nozzle;
    nozzle.Paint(kNozzle).Line(0, 0).Line(0.035f, 0).Line(0.035f, 0.06f).Line(0.02f, 0.07f).Line(0.0f, 0.07f);
    size_t mark = b.vertexCount();
    b.Lathe(nozzle, 16);
    b.Transform(mark, Translation({0.0f, 1.2f, 0.23f}) * glm::mat4_cast(engine::Euler(90.0f, 0.0f, 0.0f)));
    b.EndSubMesh();  // sub-mesh 0: the metal
    // The cap sits on the shoulders, a little narrower than the body, its top edge rounded. It is
    // sub-mesh 1, in the can's own colour.
    Profile cap;
    cap.Paint(kCapWhite).Line(0.0f, 0.98f).Line(0.25f, 0.98f).Line(0.25f, 1.25f);
    cap.Arc({0.2f, 1.25f}, 0.05f, 0.0f, 90.0f, 6).Line(0.0f, 1.3f);
    b.Lathe(cap, kRoundSegments);
    b.EndSubMesh();
    return b.Build("SprayCan");
}

engine::Vec3 SprayCanNozzle() { return {0.0f, 1.2f, 0.3f}; }

std::shared_ptr<engine::Mesh> SprayCanLabel() {
    Profile band;
    band.Line(0.285f, 0.16f).Line(0.285f, 0.84f);
    MeshBuilder b;
    b.Lathe(band, kRoundSegments);
    return b.Build("SprayCanLabel");
}

std::shared_ptr<engine::Mesh> StencilFrame(float width, float height) {
    const float w = CheckedSize(width, 4.0f, 0.1f, "StencilFrame width");
    const float h = CheckedSize(height, 5.0f, 0.1f, "StencilFrame height");
    const float bar = 0.12f, depth = 0.05f, bevel = 0.015f;
    MeshBuilder b;
    // The top and bottom bars run the full outer width, the sides fit between them, so no two overlap.
    b.ChamferBox({0, 0.5f * (h + bar), 0}, {w + 2 * bar, bar, depth}, bevel, kBirch, {0, 0.75f, 1, 1});
    b.ChamferBox({0, -0.5f * (h + bar), 0}, {w + 2 * bar, bar, depth}, bevel, kBirch, {0, 0, 1, 0.25f});
    b.ChamferBox({-0.5f * (w + bar), 0, 0}, {bar, h, depth}, bevel, kBirch, {0, 0.25f, 0.5f, 0.75f});
    b.ChamferBox({0.5f * (w + bar), 0, 0}, {bar, h, depth}, bevel, kBirch, {0.5f, 0.25f, 1, 0.75f});
    return b.Build("StencilFrame");
}

std::shared_ptr<engine::Mesh> Stamper() {
    // The knob is a ball meeting the shaft where its surface is at the shaft's radius.
    const float shaft = 0.08f, knob = 0.17f, knobY = 0.86f;
    const float meet = -std::acos(shaft / knob) * engine::kRad2Deg;
    const float shaftTop = knobY + knob * std::sin(meet * engine::kDeg2Rad);
    Profile p;
    p.Paint(kRubber).Line(0, 0).Line(0.32f, 0).Line(0.34f, 0.02f).Line(0.34f, 0.1f);
    p.Paint(kStampWood).Line(0.34f, 0.1f).Line(0.39f, 0.12f).Line(0.4f, 0.13f).Line(0.4f, 0.25f).Line(0.37f, 0.28f);
    p.Line(0.12f, 0.28f);
    p.Paint(kShaftWood).Line(0.12f, 0.28f).Smooth(0.09f, 0.31f).Line(shaft, shaftTop);
    p.Paint(kKnobRed).Line(shaft, shaftTop).Arc({0.0f, knobY}, knob, meet, 90.0f, 12);
    MeshBuilder b;
    b.Lathe(p, 40);
    return b.Build("Stamper");
}

std::shared_ptr<engine::Mesh> Hanger() {
    MeshBuilder b;
    // The bar's top runs from the pivot down towards the tips, a little under the garment's shoulder
    // seam so the cloth hides it.
    const float tip = 1.1f, drop = 0.4f, radius = 0.05f;
    std::vector<Vec3> bar;
    for (int i = 0; i <= 32; ++i) {
        float x = -tip + 2.0f * tip * static_cast<float>(i) / 32;
        bar.push_back({x, -drop * std::pow(std::fabs(x) / tip, 1.3f) - radius, 0.0f});
    }
    size_t mark = b.vertexCount();
    b.Tube(bar, radius, 12, kHangerWood);
    b.Transform(mark, glm::scale(Mat4(1.0f), {1.0f, 1.0f, 0.6f}));  // flattened front to back
    std::vector<Vec3> hook{{0, -0.04f, 0}, {0, 0.3f, 0}};
    for (int i = 1; i <= 14; ++i) {
        float a = (180.0f - 215.0f * i / 14) * engine::kDeg2Rad;
        hook.push_back({0.14f + 0.14f * std::cos(a), 0.3f + 0.14f * std::sin(a), 0});
    }
    b.Tube(hook, 0.022f, 8, kWire);
    return b.Build("Hanger");
}

}  // namespace models
