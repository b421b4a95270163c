/*
 * Checks the weighing entry of the level table in two ways. The first test loads the shipped
 * levels.json and works out by brute force whether its scale can be balanced and overshot in
 * enough ways. The second wraps small hand-written entries in a minimal table, then checks the
 * values read or the place and fault named in the error. Weights are compared as whole tenths, so
 * a mass of 7.5 counts as 75 against a target such as 225.
 */
#include <gtest/gtest.h>

#include <functional>

#include "scenes/GameAssets.h"
#include "scenes/LevelTable.h"

namespace {

// A table of loader + twelve dye shops with `entry` as the last scene.
std::string TableWith(const std::string& entry) {
    // The loader takes index 0 and the shops 1 to 12, so `entry` lands at index 13. The expected
    // errors spell out scenes[13], so changing the number of shops breaks them all.
    std::string text = R"({"scenes":[{"name":"Loader","kind":"loader"})";
    for (int i = 1; i <= 12; ++i) text += R"(,{"name":"L)" + std::to_string(i) + R"(","kind":"dyeshop"})";
    return text + "," + entry + "]}";
}

// How many ways a subset of `weights` adds up to `target` (tenths).
int WaysToMake(const std::vector<int>& weights, int target) {
    int ways = 0;
    const size_t n = weights.size();
    // Each bit of the mask picks one item; starting at 1 skips the empty subset. For {75, 150,
    // 225} and target 225, masks 3 (75 + 150) and 4 (225) match, giving 2. Equal weights at
    // different positions count as separate ways. The work doubles with each item: twelve make
    // 4095 subsets.
    for (size_t mask = 1; mask < (size_t{1} << n); ++mask) {
        int sum = 0;
        for (size_t i = 0; i < n; ++i)
            if (mask & (size_t{1} << i)) sum += weights[i];
        ways += sum == target;
    }
    return ways;
}

}  // namespace

TEST(WeighingLevelTable, TheShippedScaleBalancesSeveralWaysAndOffersEasyOvershoots) {
    auto r = LoadLevelTable(DefaultAssetFolder() / "levels.json");
    ASSERT_TRUE(r.table) << r.error;
    const LevelEntry& entry = r.table->scenes.at(13);
    ASSERT_EQ(entry.kind, SceneKind::Weighing);
    const WeighingLevel& level = entry.weighing;
    EXPECT_FLOAT_EQ(level.targetWeight, 225.0f);
    std::vector<int> weights;
    int over = 0, pairsOver = 0;
    for (const WeighingItem& item : level.items) {
        // Adding 0.5 before the cast rounds to the nearest tenth, so a product just under a whole
        // number is not cut down to the one below.
        weights.push_back(static_cast<int>(item.mass * 10.0f + 0.5f));
        // Strictly greater, because an item that weighs exactly the target balances the scale.
        over += weights.back() > level.targetWeight;
    }
    // Starting j at i + 1 counts each pair once and never pairs an item with itself. Pairs
    // containing an item that is already too heavy alone are counted too.
    for (size_t i = 0; i < weights.size(); ++i)
        for (size_t j = i + 1; j < weights.size(); ++j) pairsOver += weights[i] + weights[j] > level.targetWeight;
    EXPECT_GE(WaysToMake(weights, 225), 3) << "more than one way to balance";
    EXPECT_GE(over, 1) << "an item that alone is too heavy";
    EXPECT_GE(pairsOver, 10) << "many pairs that overshoot";
    EXPECT_FALSE(level.winColor == level.failColor);
}

TEST(WeighingLevelTable, AWeighingEntryIsReadOrRefusedByPlace) {
    const std::string item = R"({"name":"A","mass":7.5,"model":"apple"})";
    auto ok = ParseLevelTable(TableWith(R"({"name":"S","kind":"weighing","targetWeight":150,"items":[)" + item +
                                        R"(],"meter":{"win":[0,1,0,1]}})"),
                              "levels.json");
    ASSERT_TRUE(ok.table) << ok.error;
    const WeighingLevel& level = ok.table->scenes.back().weighing;
    EXPECT_FLOAT_EQ(level.targetWeight, 150.0f);
    ASSERT_EQ(level.items.size(), 1u);
    EXPECT_EQ(level.items[0].model, models::ItemShape::Apple);
    EXPECT_TRUE(level.winColor == (engine::Color{0, 1, 0, 1}));
    EXPECT_TRUE(level.failColor == WeighingLevel{}.failColor) << "colours left out keep their defaults";

    // `fields` is spliced in after the kind, so it needs no leading comma or outer braces. `fault`
    // is only part of the expected message. The "itmes" case also lacks `items`, so it requires
    // the unknown key to be the fault reported.
    struct Case {
        std::string fields;
        const char* fault;
    } cases[] = {
        {R"("items":[])", "scenes[13].items: expected one to twelve items"},
        {R"("itmes":[)" + item + "]", "scenes[13]: unknown key \"itmes\""},
        {R"("items":[{"name":"A","mass":0,"model":"apple"}])", "scenes[13].items[0].mass: must lie above 0"},
        {R"("items":[{"name":"A","mass":51,"model":"apple"}])", "scenes[13].items[0].mass"},
        {R"("items":[{"name":"A","mass":1,"model":"pear"}])", "scenes[13].items[0].model: unknown model \"pear\""},
        {R"("items":[{"name":"A","mass":1,"model":"can","colour":1}])", "scenes[13].items[0]: unknown key \"colour\""},
        {R"("items":[)" + item + "," + item + "]", "scenes[13].items[1].name: \"A\" names another item too"},
        {R"("targetWeight":22.5,"items":[)" + item + "]", "scenes[13].targetWeight: expected a whole number"},
        {R"("items":[)" + item + R"(],"meter":{"wins":[0,1,0,1]})", "scenes[13].meter: unknown key \"wins\""},
        {R"("items":[)" + item + R"(],"meter":{"fail":[2,0,0,1]})", "scenes[13].meter.fail: colour channels"},
        {R"("items":[)" + item + R"(],"design":[])", "scenes[13]: unknown key \"design\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fields);
        auto r = ParseLevelTable(TableWith(R"({"name":"S","kind":"weighing",)" + c.fields + "}"), "levels.json");
        EXPECT_FALSE(r.table);
        // A substring search, so the message may carry more text around the fault; the place
        // within the table still has to match.
        EXPECT_NE(r.error.find(c.fault), std::string::npos) << r.error;
    }
}
