/*
 * Checks how a texture's opaque pixels become a triangle mesh, from whole sprites down to the
 * polygon steps. Textures are painted from a predicate, and the same predicate gives the expected
 * pixel count, so the mesh area can be compared with it. The sprite cases look at outlines,
 * triangles, texture coordinates, bounds and bad input; the polygon cases trace masks, simplify
 * loops and triangulate loops with holes. Both groups share the signed-area helpers: outer
 * outlines must be positive and triangles clockwise, so triangle areas are negative and get
 * negated before comparison.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Log.h"
#include "platform/render/Polygon.h"
#include "platform/render/Sprite.h"
#include "platform/scene/SceneObject.h"

using engine::Color;
using engine::PixelRect;
using engine::Polygon2;
using engine::Sprite;
using engine::Texture;
using engine::Vec2;

namespace {

// A texture whose pixel (x, y) is opaque white where `opaque(x, y)` holds, clear elsewhere.
std::shared_ptr<Texture> Painted(int w, int h, const std::function<bool(int, int)>& opaque) {
    auto tex = std::make_shared<Texture>(w, h);
    tex->name = "painted";
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) tex->SetPixel(x, y, opaque(x, y) ? Color::White() : Color::Clear());
    return tex;
}

// Each pixel counts as one unit of area, so the result can be compared directly with a mesh area
// in pixels.
int CountOpaque(int w, int h, const std::function<bool(int, int)>& opaque) {
    int n = 0;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) n += opaque(x, y) ? 1 : 0;
    return n;
}

float TriangleArea(const Vec2& a, const Vec2& b, const Vec2& c) {
    // Half the cross product of two sides, positive when counter-clockwise: (0, 0), (1, 0), (0, 1)
    // gives 0.5, and swapping two corners gives -0.5.
    return 0.5f * ((b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x));
}

// Sum of the signed areas of the triangles (negative: clockwise); also checks the winding.
template <class Index>
float TrianglesArea(const std::vector<Vec2>& v, const std::vector<Index>& tris) {
    float sum = 0.0f;
    for (size_t t = 0; t + 2 < tris.size(); t += 3) {
        const float a = TriangleArea(v[tris[t]], v[tris[t + 1]], v[tris[t + 2]]);
        // Checked per triangle because the sum alone would hide a wrongly wound one behind the
        // others. Zero is allowed for triangles without area.
        EXPECT_LE(a, 0.0f) << "triangle " << t / 3 << " is not clockwise";
        sum += a;
    }
    return sum;
}

// Whether `p` lies in one of the triangles.
template <class Index>
bool Covered(const std::vector<Vec2>& v, const std::vector<Index>& tris, const Vec2& p) {
    for (size_t t = 0; t + 2 < tris.size(); t += 3) {
        const Vec2 &a = v[tris[t]], &b = v[tris[t + 1]], &c = v[tris[t + 2]];
        const float d1 = TriangleArea(a, b, p), d2 = TriangleArea(b, c, p), d3 = TriangleArea(c, a, p);
        // The point is inside when it lies on the same side of all three edges. Accepting both
        // signs makes winding irrelevant, and counting zero makes points on an edge covered.
        if ((d1 <= 0 && d2 <= 0 && d3 <= 0) || (d1 >= 0 && d2 >= 0 && d3 >= 0)) return true;
    }
    return false;
}

}  // namespace

// ---- Sprite shapes ------------------------------------------------------------------------------

struct ShapeCase {
    const char* name;
    int w, h;
    std::function<bool(int, int)> opaque;
    std::vector<Vec2> inside, outside;  // texture pixels that must be / must not be covered
    // Loops are told apart by the sign of their area: positive ones bound opaque regions, the rest
    // are holes in them.
    size_t outerLoops, holeLoops;
};

class SpriteShape : public ::testing::TestWithParam<ShapeCase> {};

TEST_P(SpriteShape, TrianglesCoverTheOpaquePixelsOnly) {
    const ShapeCase& c = GetParam();
    const float ppu = 32.0f;
    // The sprite takes in the whole texture, so pixel coordinates in a case can be used unchanged
    // in the checks below.
    auto sprite = Sprite::Create(Painted(c.w, c.h, c.opaque), {0, 0, float(c.w), float(c.h)}, {0.5f, 0.5f}, ppu);
    size_t outers = 0, holes = 0;
    // The conditional picks which counter to raise, so every loop lands in exactly one of the two.
    for (const Polygon2& loop : sprite->outlines()) (engine::SignedArea(loop) > 0 ? outers : holes)++;
    EXPECT_EQ(outers, c.outerLoops);
    EXPECT_EQ(holes, c.holeLoops);

    // Vertices are in local units, 32 pixels each, so areas grow by 32 × 32 = 1024 to get back to
    // pixels. The minus undoes the clockwise sign.
    const float areaPixels = -TrianglesArea(sprite->vertices(), sprite->triangles()) * ppu * ppu;
    // The slack of three pixels covers corners cut by tracing and simplifying. A staircase
    // flattened to its diagonal would still fail: its steps cover 1980 pixels, the straight
    // triangle 1800.
    EXPECT_NEAR(areaPixels, CountOpaque(c.w, c.h, c.opaque), 3.0f);
    for (Vec2 p : c.inside)
        EXPECT_TRUE(Covered(sprite->vertices(), sprite->triangles(), sprite->TextureToLocal(p)))
            << "pixel (" << p.x << ", " << p.y << ") should be covered";
    for (Vec2 p : c.outside)
        EXPECT_FALSE(Covered(sprite->vertices(), sprite->triangles(), sprite->TextureToLocal(p)))
            << "pixel (" << p.x << ", " << p.y << ") should be left out";
    // Texture coordinates follow the vertices.
    ASSERT_EQ(sprite->uv().size(), sprite->vertices().size());
    for (size_t i = 0; i < sprite->uv().size(); ++i) {
        const Vec2 px = sprite->LocalToTexture(sprite->vertices()[i]);
        // The divisor is the texture's size, not the sprite's; here the two are equal, and a later
        // test separates them.
        EXPECT_NEAR(sprite->uv()[i].x, px.x / c.w, 1e-5f);
        EXPECT_NEAR(sprite->uv()[i].y, px.y / c.h, 1e-5f);
    }
}

// Inside and outside points must agree with the predicate. In the first case (20, 20) sums to 40
// and is opaque, while (10, 4) sums to 14, under 24, and is clear. Each case's name becomes part
// of its test's name, so names must be unique and free of spaces.
INSTANTIATE_TEST_SUITE_P(
    Textures, SpriteShape,
    ::testing::Values(
        ShapeCase{"TransparentCorner", 64, 64, [](int x, int y) { return x + y >= 24; },
                  {{40, 40}, {60, 3}, {3, 60}, {20, 20}}, {{2, 2}, {8, 8}, {10, 4}}, 1, 0},
        ShapeCase{"Ring", 64, 48,
                  [](int x, int y) {
                      // Adding half a pixel measures from the pixel's centre, which keeps the ring
                      // symmetrical around (32, 24).
                      const float d = std::hypot(x + 0.5f - 32.0f, y + 0.5f - 24.0f);
                      // Pixels nearer than 10 are clear as well, which makes the one hole: (28,
                      // 26) is about 4.3 from the centre and must stay uncovered.
                      return d < 22.0f && d > 10.0f;
                  },
                  {{32, 40}, {14, 24}, {50, 24}}, {{32, 24}, {28, 26}, {1, 1}, {62, 46}}, 1, 1},
        ShapeCase{"TwoIslands", 80, 40,
                  [](int x, int y) { return (x >= 5 && x < 30 && y >= 5 && y < 35) || (x >= 45 && x < 75 && y >= 10); },
                  {{10, 10}, {60, 30}}, {{37, 20}, {60, 4}}, 2, 0},
        ShapeCase{"Staircase", 60, 60, [](int x, int y) { return y < 60 - (x / 6) * 6; }, {{5, 55}, {50, 3}},
                  {{55, 55}, {40, 50}}, 1, 0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Sprite, AFullyOpaqueRectangleIsTheRectangleAroundItsPivot) {
    auto tex = std::make_shared<Texture>(200, 100, Color::White());
    auto sprite = Sprite::Create(tex, {0, 0, 200, 100}, {0.0f, 0.0f}, 100.0f);
    ASSERT_EQ(sprite->outlines().size(), 1u);
    EXPECT_EQ(sprite->outlines()[0].size(), 4u);
    EXPECT_EQ(sprite->vertices().size(), 4u);
    EXPECT_EQ(sprite->triangles().size(), 6u);
    // 200 × 100 pixels at 100 per unit is 2 × 1 units, an area of 2 from two triangles.
    EXPECT_NEAR(-TrianglesArea(sprite->vertices(), sprite->triangles()), 2.0f, 1e-5f);
    // A pivot of (0, 0) puts the rectangle's lower corner on the local origin; the centred pivot
    // below leaves half the size on each side instead.
    EXPECT_EQ(sprite->bounds().min(), engine::Vec3(0.0f));
    EXPECT_EQ(sprite->bounds().max(), engine::Vec3(2.0f, 1.0f, 0.0f));

    auto centred = Sprite::Create(tex, {0, 0, 200, 100}, {0.5f, 0.5f}, 100.0f);
    EXPECT_EQ(centred->bounds().center, engine::Vec3(0.0f));
    EXPECT_EQ(centred->bounds().extents, engine::Vec3(1.0f, 0.5f, 0.0f));
}

TEST(Sprite, ARectangleInsideTheTextureMapsToItsPartOfTheTexture) {
    // Opaque only in the square [40, 60) x [20, 40); the sprite's rectangle is that square.
    auto tex = Painted(100, 50, [](int x, int y) { return x >= 40 && x < 60 && y >= 20 && y < 40; });
    auto sprite = Sprite::Create(tex, {40, 20, 20, 20}, {0.5f, 0.5f}, 10.0f);
    EXPECT_EQ(sprite->vertices().size(), 4u) << "opaque over its whole rectangle";
    for (size_t i = 0; i < sprite->uv().size(); ++i) {
        // Coordinates are relative to the whole 100 × 50 texture: 40/100 and 60/100 across, 20/50
        // and 40/50 up.
        EXPECT_TRUE(sprite->uv()[i].x == 0.4f || sprite->uv()[i].x == 0.6f);
        EXPECT_TRUE(sprite->uv()[i].y == 0.4f || sprite->uv()[i].y == 0.8f);
    }
}

TEST(Sprite, BadInputIsLoggedAndStillGivesAUsableSprite) {
    auto tex = std::make_shared<Texture>(32, 32, Color::White());
    {
        engine::LogCapture log;
        auto sprite = Sprite::Create(tex, {16, 16, 64, 64}, {0.5f, 0.5f}, 100.0f);
        EXPECT_EQ(log.Count("does not lie inside"), 1u);
        // The rectangle starts at 16 in a 32-pixel texture, so the requested 64 is cut to the 16
        // that remain.
        EXPECT_EQ(sprite->rect().width, 16.0f);
        EXPECT_EQ(sprite->triangles().size(), 6u);
    }
    {
        engine::LogCapture log;
        auto sprite = Sprite::Create(tex, {0, 0, 32, 32}, {0.5f, 0.5f}, 0.0f);
        EXPECT_EQ(log.Count("pixels per unit"), 1u);
        // Zero would mean dividing by zero when pixels become units, so 100 is used in its place.
        EXPECT_EQ(sprite->pixelsPerUnit(), 100.0f);
    }
    {
        engine::LogCapture log;
        auto sprite = Sprite::Create(nullptr, {0, 0, 10, 10});
        EXPECT_EQ(log.Count("without a texture"), 1u);
        // With no pixels to trace, the sprite falls back to the plain rectangle, two triangles.
        EXPECT_EQ(sprite->triangles().size(), 6u);
    }
    auto clear = Sprite::Create(std::make_shared<Texture>(8, 8), {0, 0, 8, 8});
    // A texture made without a colour is clear throughout. Nothing is opaque, so the mesh is empty
    // rather than a rectangle.
    EXPECT_TRUE(clear->outlines().empty());
    EXPECT_TRUE(clear->triangles().empty());
}

TEST(SpriteRenderer, BoundsPlaceTheSpriteAndMirrorWithFlips) {
    auto tex = std::make_shared<Texture>(100, 100, Color::White());
    auto object = engine::MakeTemplate("s");
    auto& renderer = object->AddComponent<engine::SpriteRenderer>();
    renderer.sprite = Sprite::Create(tex, {0, 0, 100, 100}, {0.0f, 0.0f}, 100.0f);
    object->transform().set_position({10, 0, 0});
    // The sprite is one unit square with its pivot at the corner, so it spans 10 to 11 in x and
    // its centre is 10.5.
    EXPECT_EQ(renderer.bounds().center, engine::Vec3(10.5f, 0.5f, 0.0f));
    renderer.flipX = true;
    // The flip mirrors about the pivot, not the sprite's centre: the span becomes 9 to 10.
    EXPECT_EQ(renderer.bounds().center, engine::Vec3(9.5f, 0.5f, 0.0f));
}

// ---- Polygons -----------------------------------------------------------------------------------

TEST(Polygon, TracingJoinsCornerNeighboursAndCutsCorners) {
    // Two cells touching at a corner are one region; a lone cell is a diamond of half its area.
    const uint8_t diagonal[] = {1, 0, 0, 1};
    auto loops = engine::TraceMaskOutlines(diagonal, 2, 2);
    // Treating corner neighbours as separate would give two loops here.
    ASSERT_EQ(loops.size(), 1u);
    EXPECT_GT(engine::SignedArea(loops[0]), 0.0f);
    const uint8_t lone[] = {0, 0, 0, 0, 1, 0, 0, 0, 0};
    loops = engine::TraceMaskOutlines(lone, 3, 3);
    ASSERT_EQ(loops.size(), 1u);
    // A diamond whose diagonals are 1 has area 1 × 1 / 2 = 0.5; the set cell is the middle one, so
    // its centre is (1.5, 1.5).
    EXPECT_FLOAT_EQ(engine::SignedArea(loops[0]), 0.5f);
    EXPECT_TRUE(engine::ContainsPoint(loops[0], {1.5f, 1.5f}));
}

TEST(Polygon, SimplifyingStaysWithinTheTolerance) {
    Polygon2 wobbly;
    for (int i = 0; i < 100; ++i) {
        const float a = 2.0f * engine::kPi * i / 100.0f;
        // The radius alternates between 49.7 and 50.3, a wobble well inside the tolerance of 1, so
        // most of the points can go.
        const float r = 50.0f + ((i % 2) ? 0.3f : -0.3f);
        wobbly.push_back({r * std::cos(a), r * std::sin(a)});
    }
    const Polygon2 simple = engine::SimplifyLoop(wobbly, 1.0f);
    EXPECT_LT(simple.size(), wobbly.size() / 2);
    EXPECT_NEAR(engine::SignedArea(simple), engine::SignedArea(wobbly), 0.02f * engine::SignedArea(wobbly));
    // A square with extra points along its sides keeps only its corners.
    const Polygon2 square{{0, 0}, {1, 0}, {2, 0}, {2, 1}, {2, 2}, {2, 2}, {0, 2}, {0, 1}};
    // Of the eight points, three lie on straight sides and (2, 2) appears twice; dropping those
    // leaves four.
    EXPECT_EQ(engine::SimplifyLoop(square, 0.01f).size(), 4u);
}

struct TriangulationCase {
    const char* name;
    // Either winding is accepted: the L below is given clockwise, and its triangles must still
    // come out clockwise with the same area.
    Polygon2 outer;
    std::vector<Polygon2> holes;
    float area;  // expected covered area
};

class Triangulation : public ::testing::TestWithParam<TriangulationCase> {};

TEST_P(Triangulation, CoversThePolygonExactlyWithClockwiseTriangles) {
    const auto& c = GetParam();
    const auto tris = engine::TriangulatePolygon(c.outer, c.holes);
    // Triangle indices count through the outer loop first and then the holes in the order given,
    // so the points must be joined in that same order.
    std::vector<Vec2> points = c.outer;
    for (const auto& h : c.holes) points.insert(points.end(), h.begin(), h.end());
    EXPECT_NEAR(-TrianglesArea(points, tris), c.area, 1e-3f);
    // Every triangle lies inside the outer loop and outside the holes.
    for (size_t t = 0; t + 2 < tris.size(); t += 3) {
        // The total area alone could hide an overlap that makes up for a gap. A triangle's centre
        // is strictly inside it, so testing the centre shows whether it strays outside or into a
        // hole.
        const Vec2 centre = (points[tris[t]] + points[tris[t + 1]] + points[tris[t + 2]]) / 3.0f;
        EXPECT_TRUE(engine::ContainsPoint(c.outer, centre));
        for (const auto& h : c.holes) EXPECT_FALSE(engine::ContainsPoint(h, centre));
    }
}

// Expected areas follow from the outlines: the comb is 5 × 3 less two gaps of 1 × 2, which is 11,
// and the last case takes a 2 × 2 and a 2 × 3 hole from 60. Its two holes are wound in opposite
// directions, so hole winding must not matter either.
INSTANTIATE_TEST_SUITE_P(
    Shapes, Triangulation,
    ::testing::Values(
        TriangulationCase{"Comb", {{0, 0}, {5, 0}, {5, 3}, {4, 3}, {4, 1}, {3, 1}, {3, 3}, {2, 3}, {2, 1}, {1, 1}, {1, 3}, {0, 3}}, {}, 11.0f},
        TriangulationCase{"ClockwiseL", {{0, 0}, {0, 2}, {1, 2}, {1, 1}, {2, 1}, {2, 0}}, {}, 3.0f},
        TriangulationCase{"WithCollinearPoints", {{0, 0}, {1, 0}, {2, 0}, {2, 2}, {1, 2}, {0, 2}}, {}, 4.0f},
        TriangulationCase{"TwoHoles",
                          {{0, 0}, {10, 0}, {10, 6}, {0, 6}},
                          {{{1, 1}, {1, 3}, {3, 3}, {3, 1}}, {{6, 2}, {8, 2}, {8, 5}, {6, 5}}},
                          60.0f - 4.0f - 6.0f}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Polygon, TriangulatingBrokenLoopsEnds) {
    // A figure eight crosses itself; a loop of repeated points has no area. Neither may hang.
    const Polygon2 eight{{0, 0}, {2, 2}, {2, 0}, {0, 2}};
    const auto tris = engine::TriangulatePolygon(eight);
    // Four points make at most two triangles, hence six indices; how the crossing is filled is
    // left open.
    EXPECT_LE(tris.size(), 6u);
    EXPECT_TRUE(engine::TriangulatePolygon({{1, 1}, {1, 1}, {1, 1}}).empty());
    // Two points cannot enclose an area, so the result is empty instead of a broken triangle.
    EXPECT_TRUE(engine::TriangulatePolygon({{0, 0}, {1, 1}}).empty());
}
