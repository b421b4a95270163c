#include "platform/packages/paint/Brushes.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "platform/core/Log.h"
#include "tests/platform/packages/paint/PaintTestSupport.h"

namespace engine {
namespace {

using paint_test::Cloth;
using paint_test::PlaneUv;

// One dab of a hard sphere brush on a plane paints the share of the plane that its cross-section
// covers; the counter must read it within one texel's band along the edge of that region.
struct AreaCase {
    std::string name;
    Vec3 objectScale;
    Vec3 objectEuler;
    Vec3 localPoint;  // the dab's centre, in the plane's own space
    float radius;
    Vec3 brushScale;
    float expectedArea;  // of the painted region, in the plane's own units
    float edgeLength;    // of that region's curved edge, in the plane's own units
};

float EllipsePerimeter(float a, float b) { return kPi * (3 * (a + b) - std::sqrt((3 * a + b) * (a + 3 * b))); }

TEST(SphereBrushTest, PaintsTheShareOfThePlaneInsideItsVolume) {
    const float r16 = 1.6f;  // radius of the cut 1.2 above the plane through a sphere of radius 2
    const AreaCase cases[] = {
        {"centred", Vec3(1), Vec3(0), {0, 0, 0}, 2, Vec3(1), kPi * 4, 2 * kPi * 2},
        {"corner quarter", Vec3(1), Vec3(0), {5, 0, 5}, 2, Vec3(1), kPi, kPi},
        {"ellipsoid", Vec3(1), Vec3(0), {1, 0, -1}, 2, {1, 1, 0.5f}, kPi * 2, EllipsePerimeter(2, 1)},
        {"above the plane", Vec3(1), Vec3(0), {-1, 1.2f, 1}, 2, Vec3(1), kPi * r16 * r16, 2 * kPi * r16},
        // A plane scaled to 20 x 20 in the world: a world radius of 3 is 1.5 of its own units.
        {"scaled object", {2, 1, 2}, Vec3(0), {0, 0, 0}, 3, Vec3(1), kPi * 1.5f * 1.5f, 2 * kPi * 1.5f},
        {"turned object", Vec3(1), {-90, 30, 0}, {1, 0, 1}, 2, Vec3(1), kPi * 4, 2 * kPi * 2},
    };
    for (const AreaCase& c : cases) {
        SCOPED_TRACE(c.name);
        Cloth cloth(10.0f, 256);
        Transform& t = cloth.root->transform();
        t.set_localScale(c.objectScale);
        t.set_localEulerAngles(c.objectEuler);
        SphereBrush brush;
        brush.radius = c.radius;
        brush.scale = c.brushScale;
        EXPECT_GT(brush.Paint(cloth.paintable, t.TransformPoint(c.localPoint)), 0);

        const float texel = 10.0f / 256.0f;
        const float tolerance = c.edgeLength * texel / 100.0f;
        EXPECT_NEAR(cloth.counter.ratio(), c.expectedArea / 100.0f, tolerance);
        EXPECT_EQ(cloth.counter.painted(), paint_test::CountAtLeast(cloth.texture(), PaintChannel::A, 128));
    }
}

TEST(SphereBrushTest, ItsAxesTurnWithTheBrush) {
    for (float turn : {0.0f, 90.0f}) {
        Cloth cloth;
        SphereBrush brush;
        brush.radius = 2;
        brush.scale = {1, 1, 0.5f};  // 2 along x, 1 along z until turned
        brush.Paint(cloth.paintable, Vec3(0), Euler(0, turn, 0));
        const bool alongX = cloth.paintable.TexelAt(0, PlaneUv(1.8f, 0)).a > 0.5f;
        const bool alongZ = cloth.paintable.TexelAt(0, PlaneUv(0, 1.8f)).a > 0.5f;
        EXPECT_EQ(alongX, turn == 0.0f) << turn;
        EXPECT_EQ(alongZ, turn != 0.0f) << turn;
    }
}

TEST(SphereBrushTest, OpacityHardnessAndChannelBlending) {
    Cloth cloth(10.0f, 128);
    SphereBrush brush;
    brush.radius = 1;
    brush.color = {1, 0, 0, 1};
    brush.opacity = 0.5f;
    brush.Paint(cloth.paintable, Vec3(0));
    Color c = cloth.paintable.TexelAt(0, PlaneUv(0, 0));
    EXPECT_NEAR(c.a, 0.5f, 1.0f / 255);
    EXPECT_NEAR(c.r, 1.0f, 1e-6f);  // a bare texel takes the paint colour whole
    brush.color = {0, 0, 1, 1};
    brush.Paint(cloth.paintable, Vec3(0));
    c = cloth.paintable.TexelAt(0, PlaneUv(0, 0));
    EXPECT_NEAR(c.a, 0.75f, 1.5f / 255);
    EXPECT_NEAR(c.b, 0.5f / 0.75f, 1.5f / 255);  // over-blending: the new paint's share of the coverage

    // A soft brush: full inside its hard core, fading toward the edge, nothing beyond.
    Cloth soft(10.0f, 128);
    brush.opacity = 1;
    brush.hardness = 0.5f;
    brush.radius = 2;
    brush.Paint(soft.paintable, Vec3(0));
    EXPECT_NEAR(soft.paintable.TexelAt(0, PlaneUv(0.5f, 0)).a, 1.0f, 1e-6f);
    const float fading = soft.paintable.TexelAt(0, PlaneUv(1.7f, 0)).a;
    EXPECT_GT(fading, 0.0f);
    EXPECT_LT(fading, 0.5f);
    EXPECT_EQ(soft.paintable.TexelAt(0, PlaneUv(2.2f, 0)).a, 0.0f);

    // Channel blending moves one channel and leaves the other three alone.
    Cloth iron(10.0f, 64);
    iron.paintable.ClearLayer(0, {0.2f, 0.4f, 0.6f, 0.0f});
    SphereBrush steam;
    steam.radius = 1;
    steam.blend = PaintBlend::Channel;
    steam.channel = PaintChannel::G;
    steam.color = {0, 1, 0, 0};
    steam.Paint(iron.paintable, Vec3(0));
    c = iron.paintable.TexelAt(0, PlaneUv(0, 0));
    EXPECT_NEAR(c.r, 0.2f, 1.0f / 255);
    EXPECT_NEAR(c.g, 1.0f, 1e-6f);
    EXPECT_NEAR(c.b, 0.6f, 1.0f / 255);
    EXPECT_EQ(c.a, 0.0f);
}

TEST(SphereBrushTest, FaintDabsAddUpInsteadOfStalling) {
    // At 8 bits a channel, 0.001 of the way to full rounds to nothing; each dab must still move.
    Cloth cloth(10.0f, 32);
    SphereBrush brush;
    brush.radius = 1;
    brush.opacity = 0.001f;
    for (int i = 0; i < 128; ++i) brush.Paint(cloth.paintable, Vec3(0));
    EXPECT_GE(cloth.paintable.TexelAt(0, PlaneUv(0, 0)).a, 128.0f / 255);
    EXPECT_GT(cloth.counter.ratio(), 0.0f);
}

TEST(SphereBrushTest, PaintingOffTheMeshChangesNothing) {
    Cloth cloth(10.0f, 64);
    const uint64_t version = cloth.texture().version();
    SphereBrush brush;
    brush.radius = 1;
    for (Vec3 p : {Vec3(20, 0, 0), Vec3(0, 1.5f, 0), Vec3(0, -3, 0), Vec3(6.01f, 0, 0)})
        EXPECT_EQ(brush.Paint(cloth.paintable, p), 0) << p.x << " " << p.y;
    EXPECT_EQ(cloth.texture().version(), version);
    EXPECT_EQ(cloth.counter.ratio(), 0.0f);
    EXPECT_EQ(paint_test::CountAtLeast(cloth.texture(), PaintChannel::A, 1), 0u);
}

TEST(SphereBrushTest, NothingLandsWhileThePaintableOrLayerIsOff) {
    Cloth cloth(10.0f, 64);
    SphereBrush brush;
    brush.radius = 1;
    cloth.paintable.layer(0)->enabled = false;
    EXPECT_EQ(brush.Paint(cloth.paintable, Vec3(0)), 0);
    cloth.paintable.layer(0)->enabled = true;
    cloth.root->SetActive(false);
    EXPECT_EQ(brush.Paint(cloth.paintable, Vec3(0)), 0);
    cloth.root->SetActive(true);
    EXPECT_GT(brush.Paint(cloth.paintable, Vec3(0)), 0);
}

TEST(SphereBrushTest, BadSettingsLogAndPaintNothing) {
    Cloth cloth(10.0f, 64);
    LogCapture log;
    SphereBrush brush;
    brush.radius = NAN;
    EXPECT_EQ(brush.Paint(cloth.paintable, Vec3(0)), 0);
    brush.radius = 1;
    brush.layer = 3;
    EXPECT_EQ(brush.Paint(cloth.paintable, Vec3(0)), 0);
    brush.Paint(cloth.paintable, Vec3(0));  // logged once per paintable, not per dab
    EXPECT_EQ(log.Count("radius"), 1u);
    EXPECT_EQ(log.Count("no layer 3"), 1u);
    brush.radius = 0;  // a slider at zero: silently no paint
    brush.layer = 0;
    EXPECT_EQ(brush.Paint(cloth.paintable, Vec3(0)), 0);
    EXPECT_EQ(log.Lines().size(), 2u);
}

TEST(SphereBrushTest, MeshWithoutUvsLogsAndTakesNoPaint) {
    Cloth cloth(10.0f, 64);
    auto bare = Mesh::Plane(10, 10, 1, 1);
    bare->uvs.clear();
    cloth.paintable.mesh = bare;
    LogCapture log;
    SphereBrush brush;
    brush.radius = 1;
    EXPECT_EQ(brush.Paint(cloth.paintable, Vec3(0)), 0);
    EXPECT_EQ(brush.Paint(cloth.paintable, Vec3(0)), 0);
    EXPECT_EQ(log.Count("no UV"), 1u);
    EXPECT_EQ(cloth.counter.total(), 0u);
    EXPECT_EQ(cloth.counter.ratio(), 0.0f);
}

// ---- Decals ---------------------------------------------------------------------------------

// A 5 x 5 picture: a yellow centre, and a colour per quadrant (seen from the painter: bottom-left
// red, bottom-right green, top-left blue, top-right white).
std::shared_ptr<Texture> QuadrantPicture() {
    auto t = std::make_shared<Texture>(5, 5, Color::Black());
    for (int y = 0; y < 5; ++y)
        for (int x = 0; x < 5; ++x) {
            if (x == 2 || y == 2) continue;
            const bool right = x > 2, top = y > 2;
            t->SetPixel(
                x, y, top ? (right ? Color::White() : Color{0, 0, 1, 1}) : (right ? Color{0, 1, 0, 1} : Color::Red()));
        }
    t->SetPixel(2, 2, {1, 1, 0, 1});
    return t;
}

bool Near(const Color& a, const Color& b) {
    return std::fabs(a.r - b.r) < 0.02f && std::fabs(a.g - b.g) < 0.02f && std::fabs(a.b - b.b) < 0.02f &&
           std::fabs(a.a - b.a) < 0.02f;
}

struct DecalCase {
    Vec3 up;
    Color tint;
    Color upperRight;  // at +x +z of the hit, seen from above
    Color lowerLeft;
};

TEST(DecalPainterTest, ThePictureLandsCentredOnTheHitAndTurnedByUp) {
    const Color half{0.5f, 0.5f, 0.5f, 1};
    const DecalCase cases[] = {
        {{0, 0, 1}, Color::White(), Color::White(), Color::Red()},
        {{0, 0, -1}, Color::White(), Color::Red(), Color::White()},
        // Picture top toward +x, its right toward -z: +x +z is its top-left.
        {{1, 0, 0}, Color::White(), {0, 0, 1, 1}, {0, 1, 0, 1}},
        {{0, 0, 1}, half, half, {0.5f, 0, 0, 1}},
    };
    for (const DecalCase& c : cases) {
        Cloth cloth(10.0f, 128);
        // A hit exactly on a texel centre, so that texel samples the picture's centre.
        const Vec3 hit{(77.5f / 128) * 10 - 5, 0, (38.5f / 128) * 10 - 5};
        DecalPainter decal;
        decal.texture = QuadrantPicture();
        decal.color = c.tint;
        decal.radius = 1;
        EXPECT_GT(decal.Paint(cloth.paintable, hit, {0, -1, 0}, c.up), 0);
        const Color centre{c.tint.r, c.tint.g, 0, 1};
        EXPECT_TRUE(Near(cloth.paintable.TexelAt(0, PlaneUv(hit.x, hit.z)), centre));
        EXPECT_TRUE(Near(cloth.paintable.TexelAt(0, PlaneUv(hit.x + 0.6f, hit.z + 0.6f)), c.upperRight));
        EXPECT_TRUE(Near(cloth.paintable.TexelAt(0, PlaneUv(hit.x - 0.6f, hit.z - 0.6f)), c.lowerLeft));
        EXPECT_EQ(cloth.paintable.TexelAt(0, PlaneUv(hit.x + 1.1f, hit.z)).a, 0.0f);  // outside the square
    }
}

TEST(DecalPainterTest, OnlySurfacesFacingThePainterTakeIt) {
    Cloth cloth(10.0f, 64);
    DecalPainter decal;
    decal.radius = 1;
    EXPECT_EQ(decal.Paint(cloth.paintable, Vec3(0), {0, 1, 0}, {0, 0, 1}), 0);  // from below the plane
    decal.angleLimit = 180;
    EXPECT_GT(decal.Paint(cloth.paintable, Vec3(0), {0, 1, 0}, {0, 0, 1}), 0);
}

}  // namespace
}  // namespace engine
