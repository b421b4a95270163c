/*
 * Checks curve evaluation on keys built in code, then the JSON route, where parsing yields either
 * a curve or an error text. The first test compares sampled values with hand-worked ones; the
 * second checks a good file's name and shape, then runs a table of faulty texts.
 */
#include <gtest/gtest.h>

#include "platform/animation/KeyframeCurve.h"

using engine::CurveKey;
using engine::KeyframeCurve;
using engine::ParseKeyframeCurve;

TEST(KeyframeCurve, HoldsItsEndsPassesThroughItsKeysAndFollowsItsTangents) {
    const KeyframeCurve flat({{0, 0, 0, 0}, {1, 1, 0, 0}});
    EXPECT_FLOAT_EQ(flat.Evaluate(-1), 0.0f);
    EXPECT_FLOAT_EQ(flat.Evaluate(0), 0.0f);
    EXPECT_FLOAT_EQ(flat.Evaluate(0.5f), 0.5f);   // zero tangents: smoothstep through the middle
    // Smoothstep 3t² - 2t³ at t = 0.25: 0.1875 - 0.03125 = 0.15625. The midpoint alone could not
    // tell this from a straight line.
    EXPECT_FLOAT_EQ(flat.Evaluate(0.25f), 0.15625f);
    EXPECT_FLOAT_EQ(flat.Evaluate(1), 1.0f);
    EXPECT_FLOAT_EQ(flat.Evaluate(7), 1.0f);
    const KeyframeCurve linear = KeyframeCurve::Linear01();
    // Zero tangents would give 0.216 here, so this depends on the slopes.
    EXPECT_FLOAT_EQ(linear.Evaluate(0.3f), 0.3f);
    const KeyframeCurve three({{0, 0, 0, 0}, {2, 4, 0, 0}, {4, 0, 0, 0}});
    EXPECT_FLOAT_EQ(three.Evaluate(2), 4.0f);
    // Halfway through the second segment, from 4 down to 0.
    EXPECT_FLOAT_EQ(three.Evaluate(3), 2.0f);
    EXPECT_FLOAT_EQ(KeyframeCurve().Evaluate(0.5f), 0.0f);
    // A lone key has no segment to interpolate, so its value holds at other times.
    EXPECT_FLOAT_EQ(KeyframeCurve({{0.5f, 3, 0, 0}}).Evaluate(9), 3.0f);
}

TEST(KeyframeCurve, FilesGiveAutomaticTangentsAndRefuseFaultsByPlace) {
    auto ok = ParseKeyframeCurve(R"({"keys": [{"time": 0, "value": 0}, {"time": 1, "value": 2}]})", "a/Ramp.curve.json");
    // Must stop the test on failure, since the next lines dereference the curve.
    ASSERT_TRUE(ok) << ok.error;
    EXPECT_EQ(ok.curve->name(), "Ramp");
    EXPECT_FLOAT_EQ(ok.curve->Evaluate(0.25f), 0.5f);  // tangents from the neighbours: a straight line
    struct Case {
        const char* text;
        const char* fault;
    } cases[] = {
        {R"({"keys": []})", "at least one key"},
        {R"({"kes": [{"time": 0, "value": 0}]})", "unknown key \"kes\""},
        {R"({"keys": [{"time": 0, "value": 0}, {"time": 0, "value": 1}]})", "keys[1].time: key times must increase"},
        {R"({"keys": [{"time": 0}]})", "keys[0]: a key needs"},
        {R"({"keys": [{"time": 0, "value": "x"}]})", "keys[0].value"},
        {R"({"keys": [{"time": 0, "value": 1, "outTanget": 0}]})", "unknown key \"outTanget\""},
        {"[1, 2", "bad.curve.json:1:6: not valid JSON ("},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        auto result = ParseKeyframeCurve(c.text, "bad.curve.json");
        EXPECT_FALSE(result);
        EXPECT_NE(result.error.find("bad.curve.json"), std::string::npos) << result.error;
        // Matches a fragment, so wording around it may change, but the quoted key or index must
        // stay.
        EXPECT_NE(result.error.find(c.fault), std::string::npos) << result.error;
    }
}
