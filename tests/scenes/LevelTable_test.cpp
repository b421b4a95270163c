#include <gtest/gtest.h>

#include "scenes/GameAssets.h"
#include "scenes/LevelTable.h"

namespace {
std::string Table(const std::string& extra, int levels = 13, const std::string& first = R"({"name":"Loader","kind":"loader"})") {
    std::string text = R"({"scenes":[)" + first;
    for (int i = 1; i <= levels; ++i) text += R"(,{"name":"L)" + std::to_string(i) + R"(","kind":"dyeshop"})";
    return text + extra + "]}";
}
}  // namespace

TEST(LevelTable, TheShippedTableLoads) {
    auto r = LoadLevelTable(DefaultAssetFolder() / "levels.json");
    ASSERT_TRUE(r.table) << r.error;
    EXPECT_EQ(r.table->scenes.size(), 14u);
    EXPECT_EQ(r.table->scenes[0].kind, SceneKind::Loader);
    EXPECT_TRUE(LoadGameAssets(DefaultAssetFolder()).assets);
}

TEST(LevelTable, NamesTheFileThePlaceAndTheFault) {
    struct Case {
        std::string text;
        std::string fault;
    } cases[] = {
        {"{", "levels.json: document: not valid JSON"},
        {"[]", "document: expected an object"},
        {R"({"scenes":{}})", "scenes: expected an array"},
        {Table("", 10), "scenes: needs at least 12 scenes, has 11"},
        {Table(R"(,{"name":"X","kind":"racing"})"), "scenes[14].kind: unknown kind \"racing\""},
        {Table(R"(,{"name":"X","kind":"dyeshop","replayState":"Shuffle"})"), "scenes[14].replayState: expected"},
        {Table(R"(,{"kind":"dyeshop"})"), "scenes[14].name: expected a non-empty string"},
        {Table(R"(,{"name":"X","kind":"loader"})"), "scenes[14].kind: only build index 0 may be the loader"},
        {Table("", 13, R"({"name":"L0","kind":"dyeshop"})"), "scenes[0].kind: build index 0 must be the loader"},
        {Table(",7"), "scenes[14]: expected an object"},
    };
    for (const Case& c : cases) {
        auto r = ParseLevelTable(c.text, "levels.json");
        EXPECT_FALSE(r.table);
        EXPECT_NE(r.error.find(c.fault), std::string::npos) << r.error;
    }
    auto random = ParseLevelTable(Table(R"(,{"name":"X","kind":"dyeshop","replayState":"Random"})"), "t");
    ASSERT_TRUE(random.table) << random.error;
    EXPECT_EQ(random.table->scenes.back().replayState, ReplayStates::Random);
}
