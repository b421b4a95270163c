#include "platform/physics2d/ConvexPieces.h"
#include "platform/render/Polygon.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

using engine::ContainsPoint;
using engine::SignedArea;
using engine::Vec2;
using engine::physics2d::OutlineProblem;
using engine::physics2d::SplitIntoConvexPieces;

namespace {

std::vector<Vec2> Star(int spikes, float outer, float inner) {
    std::vector<Vec2> pts;
    for (int i = 0; i < spikes * 2; ++i) {
        float r = (i % 2 == 0) ? outer : inner;
        float a = engine::kPi * static_cast<float>(i) / static_cast<float>(spikes);
        pts.push_back({r * std::cos(a), r * std::sin(a)});
    }
    return pts;
}

// A comb: a spine along the bottom with `teeth` narrow teeth standing on it.
std::vector<Vec2> Comb(int teeth) {
    std::vector<Vec2> pts{{0, 0}, {static_cast<float>(teeth) * 2.0f - 1.0f, 0}};
    for (int i = teeth - 1; i >= 0; --i) {
        float x = static_cast<float>(i) * 2.0f;
        pts.push_back({x + 1.0f, 1.0f});
        pts.push_back({x + 1.0f, 5.0f});
        pts.push_back({x, 5.0f});
        if (i > 0) pts.push_back({x, 1.0f});
    }
    return pts;
}

std::vector<Vec2> Reversed(std::vector<Vec2> pts) { return {pts.rbegin(), pts.rend()}; }

struct OutlineCase {
    std::string name;
    std::vector<Vec2> outline;
};

void PrintTo(const OutlineCase& c, std::ostream* os) { *os << c.name; }

class ConvexPiecesOf : public ::testing::TestWithParam<OutlineCase> {};

}  // namespace

// Every piece is convex, counter-clockwise and small enough for the simulation, and together the
// pieces tile the outline: their areas add up to its area and each lies inside it.
TEST_P(ConvexPiecesOf, TileTheOutlineWithSmallConvexPieces) {
    const auto& outline = GetParam().outline;
    auto split = SplitIntoConvexPieces(outline, 8);
    ASSERT_EQ(split.problem, OutlineProblem::None);
    ASSERT_FALSE(split.pieces.empty());
    float total = 0.0f;
    for (const auto& piece : split.pieces) {
        ASSERT_GE(piece.size(), 3u);
        EXPECT_LE(piece.size(), 8u);
        for (size_t i = 0; i < piece.size(); ++i) {
            Vec2 a = piece[i], b = piece[(i + 1) % piece.size()], c = piece[(i + 2) % piece.size()];
            EXPECT_GT((b.x - a.x) * (c.y - b.y) - (b.y - a.y) * (c.x - b.x), 0.0f) << "a corner that is not convex";
        }
        Vec2 centroid(0.0f);
        for (Vec2 p : piece) centroid += p / static_cast<float>(piece.size());
        EXPECT_TRUE(ContainsPoint(outline, centroid)) << "a piece outside the outline";
        total += SignedArea(piece);
    }
    EXPECT_NEAR(total, std::fabs(SignedArea(outline)), 1e-3f * std::fabs(SignedArea(outline)));
}

INSTANTIATE_TEST_SUITE_P(
    Outlines, ConvexPiecesOf,
    ::testing::Values(OutlineCase{"Square", {{0, 0}, {1, 0}, {1, 1}, {0, 1}}},
                      OutlineCase{"Cup", {{-2, 0}, {2, 0}, {2, 2}, {1, 2}, {1, 0.5f}, {-1, 0.5f}, {-1, 2}, {-2, 2}}},
                      OutlineCase{"CupClockwise",
                                  Reversed({{-2, 0}, {2, 0}, {2, 2}, {1, 2}, {1, 0.5f}, {-1, 0.5f}, {-1, 2}, {-2, 2}})},
                      OutlineCase{"FivePointStar", Star(5, 2.0f, 0.8f)},
                      OutlineCase{"ThirtyPointStar", Star(30, 5.0f, 4.0f)},
                      OutlineCase{"ConvexOf20", Star(10, 3.0f, 3.0f)}, OutlineCase{"CombOf12Teeth", Comb(12)},
                      // Repeated points and points along straight edges, as a traced sprite outline has.
                      OutlineCase{"RepeatsAndStraightRuns",
                                  {{0, 0}, {0, 0}, {1, 0}, {2, 0}, {2, 1}, {2, 2}, {2, 2}, {0, 2}, {0, 1}}},
                      // Pixel-sized coordinates: tolerances follow the outline's size.
                      OutlineCase{"InPixels", {{0, 0}, {1242, 0}, {1242, 2688}, {600, 1000}, {0, 2688}}},
                      OutlineCase{"Tiny", {{0, 0}, {0.001f, 0}, {0.001f, 0.001f}, {0.0005f, 0.0002f}, {0, 0.001f}}}),
    [](const auto& info) { return info.param.name; });

TEST(ConvexPieces, OutlinesWithoutAreaMakeNoPieces) {
    const std::vector<std::vector<Vec2>> flat{
        {},
        {{0, 0}, {1, 1}},
        {{0, 0}, {1, 1}, {2, 2}, {3, 3}},  // all on one line
        {{1, 1}, {1, 1}, {1, 1}},          // one point
        {{0, 0}, {4, 0}, {2, 0}},          // a spike with no width
        {{0, 0}, {1, 0}, {NAN, 1}},        // not a number
    };
    for (const auto& outline : flat) {
        auto split = SplitIntoConvexPieces(outline, 8);
        EXPECT_EQ(split.problem, OutlineProblem::Degenerate) << outline.size() << " points";
        EXPECT_TRUE(split.pieces.empty());
    }
}

TEST(ConvexPieces, ASelfCrossingOutlineIsFlaggedAndItsLobesAreCovered) {
    struct Crossing {
        const char* name;
        std::vector<Vec2> outline;
        float area;  // of the lobes together
    };
    for (const Crossing& c : {
             // A figure eight with a notch, crossing at (1.6, 1.6): lobes of 3.2 and 5.2.
             Crossing{"notched eight", {{0, 0}, {4, 4}, {4, 0}, {2, 1}, {0, 4}}, 3.2f + 5.2f},
             // Two equal lobes: its signed area is 0, but each lobe is solid.
             Crossing{"bow tie", {{0, 0}, {2, 2}, {2, 0}, {0, 2}}, 2.0f},
         }) {
        auto split = SplitIntoConvexPieces(c.outline, 8);
        EXPECT_EQ(split.problem, OutlineProblem::NotSimple) << c.name;
        float total = 0.0f;
        for (const auto& piece : split.pieces) {
            EXPECT_GT(SignedArea(piece), 0.0f) << c.name;
            total += SignedArea(piece);
        }
        EXPECT_NEAR(total, c.area, 1e-4f) << c.name;
    }
}

TEST(ConvexPieces, PieceSizeFollowsTheLimit) {
    auto circle = Star(16, 1.0f, 1.0f);  // a convex 32-gon
    for (size_t limit : {3u, 4u, 8u}) {
        auto split = SplitIntoConvexPieces(circle, limit);
        ASSERT_EQ(split.problem, OutlineProblem::None);
        for (const auto& piece : split.pieces) EXPECT_LE(piece.size(), limit);
        // Merging works: far fewer pieces than the 30 triangles of the clipping.
        if (limit == 8) {
            EXPECT_LE(split.pieces.size(), 6u);
        }
    }
}
