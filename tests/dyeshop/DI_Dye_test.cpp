#include <gtest/gtest.h>

#include "dyeshop/DI_Dye.h"

using engine::Color;

namespace {
const Color kRed{1, 0, 0, 1}, kBlue{0, 0, 1, 1}, kGreen{0, 1, 0, 1};
DyeDesign Undyed(size_t n) { return DyeDesign(n, DI_Dye{0.0f, Color{0, 0, 0, 0}}); }
}  // namespace

TEST(DyeBands, TheTwoBandDesignScoresFiftyThenNinetySixAndAQuarter) {
    DyeDesign design{{4.0f, kRed}, {2.0f, kBlue}};
    DyeDesign used = Undyed(2);
    // Pulled up in red from about 4.3: band 0 keeps 4.3, band 1 takes red once nearer 2 than 4.
    for (float depth = 4.3f; depth > 2.0f; depth -= 0.1f) RegisterDye(design, used, depth, kRed);
    EXPECT_NEAR(used[0].dyeAmount, 4.3f, 1e-5);
    EXPECT_NEAR(ValidateMatch(design, used), 50.0f, 1e-4);
    // Then from 2.15 in blue.
    for (float depth = 2.15f; depth > 0.0f; depth -= 0.05f) RegisterDye(design, used, depth, kBlue);
    EXPECT_NEAR(used[1].dyeAmount, 2.15f, 1e-5);
    EXPECT_NEAR(ValidateMatch(design, used), 96.25f, 1e-3);
}

TEST(DyeBands, RecordingKeepsTheDeepestDipAndAnotherColourReplaces) {
    DyeDesign design{{4.0f, kRed}, {2.0f, kBlue}};
    DyeDesign used = Undyed(2);
    RegisterDye(design, used, 3.0f, kRed);  // exactly halfway: the lower index
    EXPECT_EQ(used[0].dyeAmount, 3.0f);
    EXPECT_EQ(used[1].dyeAmount, 0.0f);
    RegisterDye(design, used, 3.5f, kRed);
    RegisterDye(design, used, 3.2f, kRed);  // shallower, same colour: nothing
    EXPECT_EQ(used[0].dyeAmount, 3.5f);
    RegisterDye(design, used, 3.1f, kGreen);  // another colour: replaces even though shallower
    EXPECT_EQ(used[0].dyeAmount, 3.1f);
    EXPECT_TRUE(engine::ColorsEqual(used[0].dyeColor, kGreen));
}

TEST(DyeBands, BandScores) {
    struct Case {
        size_t band;  // which band of a (4 red, 2 blue) design is dyed, in its own colour
        float depth;
        float points;  // the band's share of 20
    } cases[] = {
        {0, 4.5f, 20.0f},   // band 0 deeper than its target: no cost
        {0, 2.0f, 18.0f},   // band 0 two short
        {1, 2.05f, 20.0f},  // e = 0.5
        {1, 2.5f, 15.0f},   // e = 5
        {1, 5.0f, -10.0f},  // e = 30
    };
    for (const Case& c : cases) {
        DyeDesign design{{4.0f, kRed}, {2.0f, kBlue}};
        DyeDesign used = Undyed(2);
        used[c.band] = {c.depth, design[c.band].dyeColor};
        EXPECT_NEAR(ValidateMatch(design, used), c.points / 2.0f * 5.0f, 1e-3) << c.band << " at " << c.depth;
    }
    DyeDesign four{{4, kRed}, {3, kBlue}, {2, kGreen}, {1, kRed}};
    DyeDesign used = Undyed(4);
    used[2] = {2.0f, kGreen};
    used[1] = {3.0f, kRed};  // wrong colour: nothing
    EXPECT_NEAR(ValidateMatch(four, used), 25.0f, 1e-4);
    used[2].dyeAmount = 0.0f;  // a band at exactly 0 is undyed, even in the right colour
    EXPECT_EQ(ValidateMatch(four, used), 0.0f);
}

TEST(DyeBands, ColouringTakesEveryRestVertexAtOrBelowTheToleranceInWorldSpace) {
    std::vector<engine::Vec3> rest{{0, 0.05f, 0}, {0, 0.0501f, 0}, {0, -3, 0}, {0, 2, 0}};
    std::vector<Color> colors(rest.size(), Color{0.5f, 0.5f, 0.5f, 0.0f});
    ColourBelowSurface(rest, engine::Mat4(1.0f), kRed, colors);
    EXPECT_EQ(colors[0], (Color{1, 0, 0, 1})) << "exactly 0.05 is coloured";
    EXPECT_EQ(colors[1].a, 0.0f);
    EXPECT_EQ(colors[2], (Color{1, 0, 0, 1}));
    EXPECT_EQ(colors[3].a, 0.0f);
    // Lowered by 2.5 and turned upside down: the top vertex is now the deepest.
    engine::Mat4 m = glm::translate(engine::Mat4(1.0f), engine::Vec3(0, -2.5f, 0)) *
                     glm::mat4_cast(engine::Euler(180, 0, 0));
    ColourBelowSurface(rest, m, kBlue, colors);
    EXPECT_EQ(colors[3], (Color{0, 0, 1, 1}));
    EXPECT_EQ(colors[2], (Color{1, 0, 0, 1})) << "now high above the dye: keeps red";
}
