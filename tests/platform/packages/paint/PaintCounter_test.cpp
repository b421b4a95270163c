/*
 * Checks the counter's running tally of painted texels against an independent recount taken
 * straight from the layer's texture and its surface bake. The first test drives several
 * differently configured counters with random brush and decal strokes, which the counters must
 * follow from tallies built beforehand. The later tests use a small flat cloth whose covered area
 * is known, so the expected ratios can be worked out by hand. They cover changed settings, cleared
 * layers, direct texture writes, padding texels, sums across counters, and counters with nothing
 * to count.
 */
#include "platform/packages/paint/PaintCounter.h"

#include <gtest/gtest.h>

#include <random>

#include "platform/core/Log.h"
#include "platform/packages/paint/Brushes.h"
#include "tests/platform/packages/paint/PaintTestSupport.h"

namespace engine {
namespace {

using paint_test::Cloth;
using paint_test::PlaneUv;

// The painted texels of a counter's setup, counted from scratch over the bake.
size_t Recount(PaintableMesh& p, const PaintCounter& c) {
    // The recount walks the same baked texels the counter is meant to count, but reads the texture
    // afresh, so it shares no tally with the counter.
    const SurfaceBake* bake = p.EnsureBake(c.layer);
    const Texture& t = *p.layer(c.layer)->texture();
    std::vector<uint8_t> limit;
    // Coverage is built at the bake's resolution because it is indexed by texel number below. An
    // empty vector means no limiting mesh.
    if (c.mesh) limit = SurfaceBake::Coverage(*c.mesh, bake->width(), bake->height());
    // Turns a 0..1 threshold into the smallest byte value that passes: 0.5 gives 127.5 and so 128,
    // 0.3 gives 77. The small subtraction stops float error on a whole product, such as 0.6 * 255
    // = 153, from being rounded up to 154.
    const int threshold = static_cast<int>(std::ceil(c.threshold * 255.0f - 1e-3f));
    size_t n = 0;
    for (size_t i = 0; i < bake->texels().size(); ++i) {
        const BakedTexel& e = bake->texels()[i];
        // The bake also lists padding texels, which hold paint but have no surface of their own;
        // they are skipped here, as are texels outside the limiting mesh.
        if (!bake->covered(i) || (!limit.empty() && !limit[e.texel])) continue;
        const int x = e.texel % bake->width(), y = e.texel / bake->width();
        // The mask is sampled by UV at the texel's centre, so it may have another size than the
        // layer. Alpha below one half leaves the texel out.
        if (c.countMask &&
            c.countMask->GetPixelBilinear((x + 0.5f) / bake->width(), (y + 0.5f) / bake->height()).a < 0.5f)
            continue;
        n += ChannelOf(t.At(x, y), c.channel) >= threshold ? 1 : 0;
    }
    return n;
}

TEST(PaintCounterTest, StaysEqualToAFullRecountThroughRandomStrokes) {
    auto root = MakeTemplate("ball");
    auto& ball = root->AddComponent<PaintableMesh>();
    ball.mesh = Mesh::Sphere(1.0f, 24, 16);
    ball.AddLayer(96, 96);
    ball.AddLayer(64, 64);
    // An uneven scale makes the world shape an ellipsoid with half-axes 2, 1 and 1.5, so distances
    // in mesh space and world space differ.
    root->transform().set_localScale({2, 1, 1.5f});
    // Counters of every kind: channels, thresholds, a count mask, another mesh's layout, a layer
    // mask under them, a second layer.
    auto& alpha = root->AddComponent<PaintCounter>();
    auto& red = root->AddComponent<PaintCounter>();
    red.channel = PaintChannel::R;
    red.threshold = 0.3f;
    red.countMask = std::make_shared<Texture>(96, 96, Color::Clear());  // the layer's size: read texel for texel
    // A checkerboard of 8-texel squares, which admits half of the 96 x 96 texels.
    for (int y = 0; y < 96; ++y)
        for (int x = 0; x < 96; ++x)
            if ((x / 8 + y / 8) % 2 == 0) red.countMask->SetPixel(x, y, Color::White());
    auto& green = root->AddComponent<PaintCounter>();
    green.channel = PaintChannel::G;
    green.threshold = 0.6f;
    green.mesh = Mesh::Plane(1, 1, 1, 1);
    // Shrinks the layout to 0.6 of each side, roughly 36 percent of the layer's texels.
    for (Vec2& uv : green.mesh->uvs) uv *= 0.6f;
    auto& second = root->AddComponent<PaintCounter>();
    second.layer = 1;
    ball.layer(0)->mask = std::make_shared<Texture>(3, 3, Color::White());
    ball.layer(0)->mask->SetPixel(1, 1, Color::Clear());
    const std::vector<PaintCounter*> counters{&alpha, &red, &green, &second};
    for (PaintCounter* c : counters) c->ratio();  // tallies built before the strokes

    // The same seed on each run repeats the same number stream, so a failure can be reproduced.
    std::mt19937 rng(7);
    std::uniform_real_distribution<float> unit(0.0f, 1.0f), span(-2.5f, 2.5f);
    SphereBrush brush;
    DecalPainter decal;
    decal.texture = std::make_shared<Texture>(3, 2, Color{0.3f, 0.9f, 0.6f, 0.8f});
    for (int stroke = 0; stroke < 400; ++stroke) {
        const Vec3 at{span(rng), span(rng) * 0.5f, span(rng)};
        // One stroke in five is a decal. The remainders used for layer and channel below cycle
        // through both layers and the four channels.
        if (stroke % 5 == 4) {
            decal.radius = 0.2f + unit(rng);
            decal.layer = stroke % 2;
            decal.blend = unit(rng) < 0.5f ? PaintBlend::Over : PaintBlend::Channel;
            decal.channel = static_cast<PaintChannel>(stroke % 4);
            decal.color = {unit(rng), unit(rng), unit(rng), unit(rng)};
            decal.Paint(ball, at, -at, {0, 1, 0});
            continue;
        }
        brush.radius = 0.1f + unit(rng) * 1.5f;
        brush.scale = {0.5f + unit(rng), 0.5f + unit(rng), 0.5f + unit(rng)};
        brush.hardness = unit(rng);
        brush.opacity = unit(rng);
        brush.layer = stroke % 3 == 0 ? 1 : 0;
        brush.blend = unit(rng) < 0.5f ? PaintBlend::Over : PaintBlend::Channel;
        brush.channel = static_cast<PaintChannel>(stroke % 4);
        // Channel strokes toward 0 erase, so texels cross the thresholds both ways.
        brush.color = {unit(rng), unit(rng), unit(rng), unit(rng) < 0.3f ? 0.0f : 1.0f};
        brush.Paint(ball, at, Euler(span(rng) * 40, span(rng) * 40, 0));
        if (stroke % 50 == 49) {
            for (PaintCounter* c : counters) ASSERT_EQ(c->painted(), Recount(ball, *c)) << stroke;
        }
    }
    // Equality alone would also hold for 0 against 0 or for a full layer, so each counter must end
    // strictly between the two.
    for (PaintCounter* c : counters) {
        EXPECT_EQ(c->painted(), Recount(ball, *c));
        EXPECT_GT(c->painted(), 0u);
        EXPECT_LT(c->painted(), c->total());
    }
    EXPECT_LT(green.total(), alpha.total());  // limited to the other mesh's smaller layout
}

// The expected ratio is the area of a disc of radius 2 over a 10 x 10 cloth: 4 pi / 100, about
// 0.126. Alpha 102 fails the default threshold byte of 128 but passes 77, the byte for 0.3, so
// lowering the threshold alone must change the result without another stroke.
TEST(PaintCounterTest, RecountsWhenItsSettingsOrItsLayerChange) {
    Cloth cloth(10.0f, 64);
    SphereBrush brush;
    brush.radius = 2;
    brush.opacity = 0.4f;  // alpha ~102
    brush.Paint(cloth.paintable, Vec3(0));
    EXPECT_EQ(cloth.counter.ratio(), 0.0f);  // below 0.5
    cloth.counter.threshold = 0.3f;
    EXPECT_NEAR(cloth.counter.ratio(), kPi * 4 / 100, 0.01f);
    cloth.counter.channel = PaintChannel::R;  // white paint: red follows
    EXPECT_NEAR(cloth.counter.ratio(), kPi * 4 / 100, 0.01f);

    cloth.paintable.ClearLayer(0);
    EXPECT_EQ(cloth.counter.painted(), 0u);
    brush.Paint(cloth.paintable, Vec3(0));
    EXPECT_NEAR(cloth.counter.ratio(), kPi * 4 / 100, 0.01f);

    // Writes past the package are seen after Reset.
    cloth.texture().Fill(Color::White());
    EXPECT_LT(cloth.counter.ratio(), 1.0f);
    cloth.counter.Reset();
    EXPECT_EQ(cloth.counter.ratio(), 1.0f);

    // Two mask texels stretched over 64 columns blend around the middle. Column 31 samples an
    // alpha of about 0.52 and counts, column 32 about 0.48 and does not, which leaves 32 columns.
    cloth.counter.countMask = std::make_shared<Texture>(2, 1, Color::Clear());
    cloth.counter.countMask->SetPixel(0, 0, Color::White());
    EXPECT_EQ(cloth.counter.total(), 64u * 32u);
    cloth.counter.countMask->SetPixel(1, 0, Color::White());  // the mask changed: counted again
    EXPECT_EQ(cloth.counter.total(), 64u * 64u);
}

TEST(PaintCounterTest, SeamPaddingTakesPaintButNeverCounts) {
    // A cloth whose UVs fill only the left half of its layer.
    Cloth cloth(10.0f, 64);
    auto half = Mesh::Plane(10, 10, 1, 1);
    for (Vec2& uv : half->uvs) uv.x *= 0.5f;
    cloth.paintable.mesh = half;
    SphereBrush brush;
    // The cloth's corners lie about 7.1 from its centre, so this radius reaches the whole surface.
    brush.radius = 20;
    brush.Paint(cloth.paintable, Vec3(0));
    EXPECT_EQ(cloth.counter.total(), 32u * 64u);
    EXPECT_EQ(cloth.counter.ratio(), 1.0f);
    EXPECT_EQ(cloth.texture().GetPixel(32, 10).a, 1.0f);  // the padding ring beside the edge
    EXPECT_EQ(cloth.texture().GetPixel(33, 10).a, 0.0f);
}

// Texels are summed before dividing, so larger layers weigh more: 1024 painted of 5120 is 0.2,
// where averaging the two ratios would give 0.5. Null pointers and empty handles add nothing, and
// an empty list gives 0 instead of dividing by zero.
TEST(PaintCounterTest, CombinedRatioIsPaintedOverCountedAcrossCounters) {
    Cloth a(10.0f, 32), b(10.0f, 64);
    SphereBrush brush;
    brush.radius = 20;
    brush.Paint(a.paintable, Vec3(0));
    EXPECT_FLOAT_EQ(PaintCounter::CombinedRatio(std::vector<PaintCounter*>{&a.counter, &b.counter, nullptr}),
                    1024.0f / (1024 + 4096));
    EXPECT_EQ(PaintCounter::CombinedRatio(std::vector<PaintCounter*>{}), 0.0f);
    std::vector<Handle<PaintCounter>> handles{Handle<PaintCounter>(&b.counter), Handle<PaintCounter>()};
    EXPECT_EQ(PaintCounter::CombinedRatio(handles), 0.0f);
}

TEST(PaintCounterTest, ACounterWithoutAPaintableReadsZeroAndSaysWhy) {
    LogCapture log;
    auto lone = MakeTemplate("lone");
    auto& counter = lone->AddComponent<PaintCounter>();
    EXPECT_EQ(counter.ratio(), 0.0f);
    EXPECT_EQ(counter.total(), 0u);
    // Two reads, one message: the warning is not repeated on each call.
    EXPECT_EQ(log.Count("no paintable"), 1u);

    Cloth cloth(10.0f, 16);
    counter.paintable = &cloth.paintable;  // pointed at another object's paintable
    // A layer index the paintable lacks reads as zero, and setting a valid one later brings the
    // counter back without a Reset.
    counter.layer = 5;
    EXPECT_EQ(counter.ratio(), 0.0f);
    counter.layer = 0;
    SphereBrush brush;
    brush.radius = 20;
    brush.Paint(cloth.paintable, Vec3(0));
    EXPECT_EQ(counter.ratio(), 1.0f);
}

}  // namespace
}  // namespace engine
