/*
 * Checks how a level table with a glider entry is read, first from the shipped levels.json and
 * then from texts built in memory. WithGlider wraps a fragment of glider fields in an otherwise
 * valid table, and ParseLevelTable yields either a table or an error text. The accepting test
 * reads the values back, while the refusing one looks for the place and the fault inside the
 * error.
 */
#include <gtest/gtest.h>

#include "scenes/GameAssets.h"
#include "scenes/LevelTable.h"

namespace {

// A table whose last scene is the glider entry `entry` (its opening brace and kind given here).
std::string WithGlider(const std::string& fields) {
    // The loader takes index 0 and the twelve dye shops take 1 to 12, which puts the glider at 13,
    // the index the expected faults spell out. `fields` follows the kind directly, so it has to
    // begin with its own comma.
    std::string text = R"({"scenes":[{"name":"Loader","kind":"loader"})";
    for (int i = 1; i <= 12; ++i) text += R"(,{"name":"L)" + std::to_string(i) + R"(","kind":"dyeshop"})";
    return text + R"(,{"name":"Run","kind":"glider")" + fields + "}]}";
}

const char* kCourse = R"("pieces":[{"type":"ground","z":0,"length":50},{"type":"hoop","z":30,"height":4,"boost":60},
                         {"type":"obstacle","z":40},{"type":"finish","z":50,"length":20}])";

}  // namespace

TEST(GliderCourse, TheShippedCourseIsAGliderEntryWithOneFinishAfterEverything) {
    auto r = LoadLevelTable(DefaultAssetFolder() / "levels.json");
    ASSERT_TRUE(r.table) << r.error;
    const LevelEntry& run = r.table->scenes[12];
    ASSERT_EQ(run.kind, SceneKind::Glider);
    EXPECT_FALSE(run.glider.pieces.empty());
    EXPECT_EQ(run.glider.pieces.back().type, GliderPieceType::Finish);
}

TEST(GliderCourse, ReadsThePiecesWithTheirDefaults) {
    auto r = ParseLevelTable(WithGlider(std::string(R"(,"speed":20,"gravity":60,)") + kCourse), "levels.json");
    ASSERT_TRUE(r.table) << r.error;
    const GliderCourse& c = r.table->scenes[13].glider;
    EXPECT_FLOAT_EQ(c.speed, 20.0f);
    EXPECT_FLOAT_EQ(c.gravity, 60.0f);
    // The text gives speed and gravity but no drag, so 8 is the default.
    EXPECT_FLOAT_EQ(c.drag, 8.0f);
    ASSERT_EQ(c.pieces.size(), 4u);
    EXPECT_EQ(c.pieces[1].type, GliderPieceType::Hoop);
    EXPECT_FLOAT_EQ(c.pieces[1].boost, 60.0f);
    EXPECT_FLOAT_EQ(c.pieces[2].height, 1.5f) << "a wall's default height";
    EXPECT_FLOAT_EQ(c.pieces[3].approach, 15.0f);
}

TEST(GliderCourse, RefusesABrokenCourseNamingThePlace) {
    struct Case {
        std::string fields;
        std::string fault;
    } cases[] = {
        {R"(,"sped":14)", "scenes[13]: unknown key \"sped\""},
        {R"(,"speed":"fast")", "scenes[13].speed: expected a number"},
        {R"(,"speed":0)", "scenes[13].speed: must lie in 1..100"},
        {R"(,"pieces":[{"type":"rope","z":3,"length":0.1}])", "scenes[13].pieces[0].length: must lie in 0.21..20"},
        {R"(,"pieces":[])", "scenes[13].pieces: expected an array of pieces"},
        {R"(,"pieces":[{"type":"lava","z":3}])", "scenes[13].pieces[0].type: expected one of ground, gap"},
        {R"(,"pieces":[{"type":"hoop","z":3,"force":2}])", "scenes[13].pieces[0]: unknown key \"force\""},
        {R"(,"pieces":[{"type":"ground","length":3}])", "scenes[13].pieces[0].z: expected a number"},
        {R"(,"pieces":[{"type":"ground","z":0}])", "scenes[13].pieces[0].length: expected a number"},
        {R"(,"pieces":[{"type":"ground","z":0,"length":9}])", "a course has exactly one finish, has 0"},
        {R"(,"pieces":[{"type":"finish","z":10,"length":9},{"type":"hoop","z":20}])",
         "scenes[13].pieces[1].z: every piece comes before the finish"},
        {R"(,"pieces":[{"type":"ground","z":0,"length":20},{"type":"gap","z":15,"length":5},{"type":"finish","z":30,"length":9}])",
         "overlap at z = 15"},
    };
    // The fault is sought as a substring, so a case may quote just part of the message. In the
    // last case ground from 0 with length 20 ends at 20, so a gap starting at 15 overlaps it.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fields);
        auto r = ParseLevelTable(WithGlider(c.fields), "levels.json");
        EXPECT_FALSE(r.table);
        EXPECT_NE(r.error.find(c.fault), std::string::npos) << r.error;
    }
}
