/*
 * Checks that level tables load with the expected values and that broken ones are refused with an
 * error naming the place and the fault. The shipped levels.json is read from the asset folder,
 * while the other tests hand ParseLevelTable a text put together by Table, with the entry under
 * test appended last. The refusing tests share one pattern: a list of cases, each pairing a broken
 * text with a fragment its error must contain. Several of them end with an entry that must load,
 * which pins the defaults and shows that the surrounding text is not what gets refused.
 */
#include <gtest/gtest.h>

#include "scenes/GameAssets.h"
#include "scenes/LevelTable.h"

namespace {
// Builds a table from `first` at index 0, then `levels` bare dye shops, then `extra`, which must
// start with a comma or be empty. With the default 13 the dye shops fill 1 to 13, so an appended
// entry lands at scenes[14], the index most expected faults name. Changing that default shifts all
// of those. `first` can be swapped to test the rule on scene 0.
std::string Table(const std::string& extra, int levels = 13, const std::string& first = R"({"name":"Loader","kind":"loader"})") {
    std::string text = R"({"scenes":[)" + first;
    for (int i = 1; i <= levels; ++i) text += R"(,{"name":"L)" + std::to_string(i) + R"(","kind":"dyeshop"})";
    return text + extra + "]}";
}
}  // namespace

TEST(LevelTable, TheShippedTableLoads) {
    auto r = LoadLevelTable(DefaultAssetFolder() / "levels.json");
    // ASSERT rather than EXPECT, because the lines below dereference the table and must not run
    // without one. The error is printed as the reason.
    ASSERT_TRUE(r.table) << r.error;
    EXPECT_EQ(r.table->scenes.size(), 15u);
    EXPECT_EQ(r.table->scenes[0].kind, SceneKind::Loader);
    // The scene order loads 5 and 10 as the bonus levels.
    EXPECT_EQ(r.table->scenes[5].kind, SceneKind::BonusSeries);
    EXPECT_EQ(r.table->scenes[10].kind, SceneKind::BonusCutting);
    // The level table is also loaded as part of the whole asset set, from the same folder.
    EXPECT_TRUE(LoadGameAssets(DefaultAssetFolder()).assets);
}

TEST(LevelTable, NamesTheFileThePlaceAndTheFault) {
    struct Case {
        std::string text;
        // A part of the message is enough, which lets a case stop before the JSON library's own
        // wording runs on. For the text "{" the position is 1:2, one column past its single
        // character. Table("", 10) makes one loader and ten dye shops, hence "has 11".
        std::string fault;
    } cases[] = {
        {"{", "levels.json:1:2: not valid JSON (unexpected end of input"},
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
    // The accepting counterpart of the "Shuffle" case: the same entry loads once the state is a
    // known name, and the value reaches the scene.
    auto random = ParseLevelTable(Table(R"(,{"name":"X","kind":"dyeshop","replayState":"Random"})"), "t");
    ASSERT_TRUE(random.table) << random.error;
    EXPECT_EQ(random.table->scenes.back().replayState, ReplayStates::Random);
}

TEST(LevelTable, TheShippedLevelsWalkTheirStations) {
    auto r = LoadLevelTable(DefaultAssetFolder() / "levels.json");
    ASSERT_TRUE(r.table) << r.error;
    struct Flags {
        int index;
        // The rows below are filled by position and all six are bool, so a flag inserted or
        // reordered here shifts the meaning of each row without a compile error. Row 4, for
        // example, reads as iron and stencil on, the rest off.
        bool iron, stencil, stickers, sprayFree, stickerFree, startsFree;
    } expected[] = {
        {1, false, false, false, false, false, false}, {2, true, false, false, false, false, false},
        {3, false, true, false, false, false, false},  {4, true, true, false, false, false, false},
        {6, false, true, true, false, false, false},   {7, true, false, true, false, false, false},
        {8, false, false, true, false, false, false},  {9, true, true, true, false, false, false},
        {11, false, false, false, true, true, false},
    };
    // Indices 5 and 10 have no row because they are bonus scenes. Level 11 is the one row with
    // free spraying and free stickers, and it has none of the guided stations.
    for (const Flags& f : expected) {
        SCOPED_TRACE(f.index);
        const DyeShopLevel& level = r.table->scenes[static_cast<size_t>(f.index)].dyeShop;
        EXPECT_EQ(level.canIron, f.iron);
        EXPECT_EQ(level.canSprayStencil, f.stencil);
        EXPECT_EQ(level.canStickerStencil, f.stickers);
        EXPECT_EQ(level.canSprayFree, f.sprayFree);
        EXPECT_EQ(level.canStickerFree, f.stickerFree);
        EXPECT_EQ(level.startsWithSprayFree, f.startsFree);
    }
    for (size_t i = 1; i < r.table->scenes.size(); ++i) {
        // Other kinds are skipped, since the bands and buyers checked below are those of a dye
        // shop entry. The two to four bands match the limit the parser enforces.
        if (r.table->scenes[i].kind != SceneKind::DyeShop) continue;
        const DyeShopLevel& level = r.table->scenes[i].dyeShop;
        EXPECT_GE(level.design.size(), 2u);
        EXPECT_LE(level.design.size(), 4u);
        EXPECT_EQ(level.celebrities.size(), 5u);
    }
}

TEST(LevelTable, ADyeShopEntryNamesItsFault) {
    // A valid base of two bands, red at depth 4 and blue at depth 2, with a bucket for each
    // colour. Cases that test a later field append to it with a leading comma, so that the design
    // cannot be the reason for refusal.
    const std::string ok = R"("design":[{"depth":4,"color":[1,0,0,1]},{"depth":2,"color":[0,0,1,1]}],"buckets":[[1,0,0,1],[0,0,1,1]])";
    struct Case {
        std::string fields;
        // The band rules show in the cases: depth within 0.5..8, deepest band first (2 followed by
        // 4 is refused), four colour channels within 0..1, and a bucket for each band's colour. In
        // the bucket case the first band is red and has one, while the second is green and does
        // not, so the fault names design[1].
        std::string fault;
    } cases[] = {
        {R"("design":[{"depth":4,"color":[1,0,0,1]}])", "scenes[14].design: expected two to four bands"},
        {R"("design":[{"depth":9,"color":[1,0,0,1]},{"depth":2,"color":[1,0,0,1]}])", "design[0].depth: must lie in 0.5..8"},
        {R"("design":[{"depth":2,"color":[1,0,0,1]},{"depth":4,"color":[1,0,0,1]}])", "design[1].depth: bands go from the deepest"},
        {R"("design":[{"depth":4,"color":[1,0,0]},{"depth":2,"color":[1,0,0,1]}])", "design[0].color: expected a colour"},
        {R"("design":[{"depth":4,"color":[1,0,2,1]},{"depth":2,"color":[1,0,0,1]}])", "colour channels must lie in 0..1"},
        {R"("design":[{"depth":4,"color":[1,0,0,1]},{"depth":2,"color":[0,1,0,1]}],"buckets":[[1,0,0,1]])",
         "design[1].color: no bucket holds this colour"},
        {ok + R"(,"stations":["iron","laser"])", "unknown station \"laser\""},
        {ok + R"(,"startsWith":"ironing")", "startsWith: expected"},
        {ok + R"(,"garment":"hat")", "garment: expected"},
        {ok + R"(,"celebrities":[])", "celebrities: expected five"},
        {ok + R"(,"customers":{"happy":["a"]})", "customers: needs at least one"},
    };
    for (const Case& c : cases) {
        auto r = ParseLevelTable(Table(R"(,{"name":"X","kind":"dyeshop",)" + c.fields + "}"), "levels.json");
        EXPECT_FALSE(r.table) << c.fields;
        EXPECT_NE(r.error.find(c.fault), std::string::npos) << r.error;
    }
    // Giving just "iron" as a station must switch ironing on. The entry lists no celebrities, so
    // the five found come from the defaults, whereas an explicit empty list is refused above.
    auto plain = ParseLevelTable(Table(R"(,{"name":"X","kind":"dyeshop",)" + ok + R"(,"stations":["iron"]})"), "t");
    ASSERT_TRUE(plain.table) << plain.error;
    EXPECT_TRUE(plain.table->scenes.back().dyeShop.canIron);
    EXPECT_EQ(plain.table->scenes.back().dyeShop.celebrities.size(), 5u) << "buyers fall back to the defaults";
}

// Every object of the table refuses a key it does not know, and names where it sits, the key and,
// for a slip of the keyboard, the key that was meant. A broken text is named by line and column.
TEST(LevelTable, RefusesUnknownKeysAtEveryDepthAndNamesSyntaxErrorsByLineAndColumn) {
    // An entry left open after a trailing comma, so each case supplies its last fields and the
    // closing brace itself.
    const std::string dye = R"(,{"name":"X","kind":"dyeshop",)";
    const std::string bands = R"("design":[{"depth":4,"color":[1,0,0,1]},{"depth":2,"color":[0,0,1,1]}])";
    struct Case {
        std::string text;
        // A near miss earns a "did you mean" hint, while a key far from all known ones, such as
        // "music", gets the list of known keys. That list depends on the kind: "design" is unknown
        // to a loader entry. The customers case fills happy, okay and bad so that the extra "hapy"
        // is the one thing wrong with it.
        std::string fault;
    } cases[] = {
        {R"({"scenes":[], "scenez":1})", "t.json: document: unknown key \"scenez\" (did you mean \"scenes\"?)"},
        {Table(dye + R"("startsWhith":"dye"})"), "t.json: scenes[14]: unknown key \"startsWhith\" (did you mean \"startsWith\"?)"},
        {Table(dye + R"("garmetColor":[1,1,1,1]})"), "scenes[14]: unknown key \"garmetColor\" (did you mean \"garmentColor\"?)"},
        {Table(dye + R"("stagescount":2})"), "scenes[14]: unknown key \"stagescount\" (did you mean \"stagesCount\"?)"},
        {Table(dye + R"("music":"jazz"})"), "scenes[14]: unknown key \"music\" (known: name, kind, replayState, design,"},
        {Table(R"(,{"name":"X","kind":"loader","design":[]})", 13), "scenes[14]: unknown key \"design\" (known: name, kind, replayState)"},
        {Table(dye + R"("design":[{"depth":4,"color":[1,0,0,1]},{"depth":2,"colour":[0,0,1,1]}]})"),
         "scenes[14].design[1]: unknown key \"colour\" (did you mean \"color\"?)"},
        {Table(dye + bands + R"(,"buckets":[[1,0,0,1],[0,0,1,1]],"customers":{"happy":["a"],"okay":["b"],"bad":["c"],"hapy":["d"]}})"),
         "scenes[14].customers: unknown key \"hapy\" (did you mean \"happy\"?)"},
        {Table(dye + R"("celebrities":[{"name":"a","caption":"b"},{"name":"a","caption":"b","photo":"c"},{},{},{}]})"),
         "scenes[14].celebrities[1]: unknown key \"photo\" (known: name, caption)"},
        {"{\n  \"scenes\": [\n    {\"name\": \"Loader\", \"kind\": \"loader\"},,\n  ]\n}",
         "t.json:3:42: not valid JSON (unexpected ','; expected '[', '{', or a literal)"},
        {R"({"scenes": [{"name": "\u00e9t\u00e9" x)", "t.json:1:38: not valid JSON (invalid literal"},
        {"{\"scenes\": [{\"name\": \"\xC3\xA9t\xC3\xA9\" x", "t.json:1:28: not valid JSON (invalid literal"},  // columns count characters
        {"{\"scenes\": 1e999}", "t.json:1:16: not valid JSON (number overflow parsing '1e999')"},
    };
    // Columns in the syntax cases count from 1. In the two accented texts the stray x comes after
    // the same name, but each é takes six characters when written as an escape and one when
    // written directly, giving column 38 against 28. Counting bytes would give 30 for the second,
    // as é is two bytes in UTF-8.
    for (const Case& c : cases) {
        auto r = ParseLevelTable(c.text, "t.json");
        EXPECT_FALSE(r.table) << c.text;
        EXPECT_NE(r.error.find(c.fault), std::string::npos) << r.error;
    }
}

TEST(LevelTable, SceneFiveIsABonusSeriesOfFourDesignsOnThirtyDips) {
    auto r = LoadLevelTable(DefaultAssetFolder() / "levels.json");
    ASSERT_TRUE(r.table) << r.error;
    const LevelEntry& entry = r.table->scenes[5];
    ASSERT_EQ(entry.kind, SceneKind::BonusSeries);
    EXPECT_EQ(entry.bonusSeries.dipsCounter, 30);
    // The loop below would pass on an empty list, so the count is asserted first.
    ASSERT_GE(entry.bonusSeries.designs.size(), 4u);
    for (const DyeShopLevel& design : entry.bonusSeries.designs) {
        EXPECT_EQ(design.buckets.size(), 3u);
        EXPECT_GE(design.design.size(), 2u);
    }
}

// A bonus series entry is checked like the others: each fault names its place, unknown keys
// included, at the entry and in each design.
TEST(LevelTable, ABonusSeriesEntryNamesItsFault) {
    // A complete design with red and blue bands and three buckets. The green bucket matches no
    // band, yet it is needed: a series design with just two buckets is refused, even when both
    // bands find their colour.
    const std::string design = R"({"design":[{"depth":4,"color":[1,0,0,1]},{"depth":2,"color":[0,0,1,1]}],"buckets":[[1,0,0,1],[0,0,1,1],[0,1,0,1]]})";
    const std::string series = R"(,{"name":"B","kind":"bonusSeries",)";
    struct Case {
        std::string fields;
        std::string fault;
    } cases[] = {
        {R"("dipsCounter":30)", "scenes[14].designs: expected one to ten designs"},
        {R"("designs":[])", "scenes[14].designs: expected one to ten designs"},
        {R"("designs":[)" + design + R"(],"dipsCounter":0)", "scenes[14].dipsCounter: expected a whole number 1..999"},
        {R"("designs":[)" + design + R"(],"dipsCounter":2.5)", "scenes[14].dipsCounter: expected a whole number"},
        {R"("designs":[)" + design + R"(],"dips":30)", "scenes[14]: unknown key \"dips\" (known: name, kind, replayState, designs, dipsCounter)"},
        {R"("designs":[)" + design + R"(],"dipCounter":30)", "unknown key \"dipCounter\" (did you mean \"dipsCounter\"?)"},
        {R"("designs":[)" + design + R"(,7])", "scenes[14].designs[1]: expected an object"},
        {R"("designs":[{"buckets":[[1,0,0,1],[0,0,1,1],[0,1,0,1]]}])", "scenes[14].designs[0].design: each design needs its bands"},
        {R"("designs":[{"design":[{"depth":4,"color":[1,0,0,1]},{"depth":2,"color":[0,0,1,1]}],"buckets":[[1,0,0,1],[0,0,1,1]]}])",
         "scenes[14].designs[0].buckets: expected three colours"},
        {R"("designs":[{"design":[{"depth":4,"color":[1,0,0,1]},{"depth":2,"color":[1,1,0,1]}],"buckets":[[1,0,0,1],[0,0,1,1],[0,1,0,1]]}])",
         "scenes[14].designs[0].design[1].color: no bucket holds this colour"},
        {R"("designs":[{"design":[{"depth":4,"color":[1,0,0,1]},{"depth":2,"color":[0,0,1,1]}],"buckets":[[1,0,0,1],[0,0,1,1],[0,1,0,1]],"garmnt":"dress"}])",
         "scenes[14].designs[0]: unknown key \"garmnt\" (did you mean \"garment\"?)"},
        {R"("designs":[)" + design + R"(],"stations":["iron"])", "scenes[14]: unknown key \"stations\""},
    };
    for (const Case& c : cases) {
        auto r = ParseLevelTable(Table(series + c.fields + "}"), "levels.json");
        EXPECT_FALSE(r.table) << c.fields;
        EXPECT_NE(r.error.find(c.fault), std::string::npos) << r.error;
        // Searching backwards from position 0 can match only at the very start, so this demands
        // that the error begins with the table's name.
        EXPECT_EQ(r.error.rfind("levels.json: ", 0), 0u) << r.error;
    }
    auto plain = ParseLevelTable(Table(series + R"("designs":[)" + design + "," + design + "]}"), "t");
    ASSERT_TRUE(plain.table) << plain.error;
    const BonusSeriesLevel& read = plain.table->scenes.back().bonusSeries;
    EXPECT_EQ(read.designs.size(), 2u);
    EXPECT_EQ(read.dipsCounter, 30) << "thirty dips unless the entry says otherwise";
    // The band's "depth" in the text arrives as dyeAmount. Reading the second design shows that
    // designs after the first are filled in too, and 2 is exact as a float, so plain equality
    // holds.
    EXPECT_EQ(read.designs[1].design[1].dyeAmount, 2.0f);
}

// A cutting bonus entry names its fault like the others: the garment's keys, the pattern (too few
// points, off the fabric, not convex), the scissor's speed and the reward, and unknown keys.
TEST(LevelTable, ACuttingBonusEntryNamesItsFault) {
    // The garment half of a cutting entry; `skirt` below is the pattern half. Each is used alone
    // in one case to show that the other is required, and together they form the valid base for
    // the speed, reward and unknown key cases.
    const std::string look = R"("design":[{"depth":4,"color":[1,0,0,1]},{"depth":2,"color":[0,0,1,1]}],"buckets":[[1,0,0,1],[0,0,1,1]])";
    const std::string skirt = R"("pattern":[[-1.6,-4],[1.6,-4],[1.05,0.8],[-1.05,0.8]])";
    const std::string entry = R"(,{"name":"C","kind":"bonusCutting",)";
    struct Case {
        std::string fields;
        // Both refused outlines have enough points and lie on the fabric. In the first, the corner
        // at (0.5, 0.5) turns the opposite way from the others and makes a notch. In the second,
        // (0,0), (1,0) and (2,0) lie on one line, so a corner without any turn is refused as well.
        std::string fault;
    } cases[] = {
        {skirt, "scenes[14].design: the garment needs its bands"},
        {look, "scenes[14].pattern: expected three to twelve points"},
        {look + R"(,"pattern":[[0,0],[1,0]])", "scenes[14].pattern: expected three to twelve points"},
        {look + R"(,"pattern":[[0,0],[1,0],[1]])", "scenes[14].pattern[2]: expected a point [x, y]"},
        {look + R"(,"pattern":[[0,0],[3.2,0],[0,1]])", "scenes[14].pattern[1]: lies off the fabric"},
        {look + R"(,"pattern":[[0,-4.7],[1,0],[0,1]])", "scenes[14].pattern[0]: lies off the fabric"},
        {look + R"(,"pattern":[[0,0],[2,0],[0.5,0.5],[0,2]])", "scenes[14].pattern: the outline must be convex"},
        {look + R"(,"pattern":[[0,0],[1,0],[2,0],[0,1]])", "scenes[14].pattern: the outline must be convex"},
        {look + "," + skirt + R"(,"scissorSpeed":0.5)", "scenes[14].scissorSpeed: expected a number 1..30"},
        {look + "," + skirt + R"(,"reward":-5)", "scenes[14].reward: expected a whole number 0..10000"},
        {look + "," + skirt + R"(,"scisorSpeed":6)", "unknown key \"scisorSpeed\" (did you mean \"scissorSpeed\"?)"},
        {look + "," + skirt + R"(,"stations":["iron"])", "scenes[14]: unknown key \"stations\""},
    };
    for (const Case& c : cases) {
        auto r = ParseLevelTable(Table(entry + c.fields + "}"), "levels.json");
        EXPECT_FALSE(r.table) << c.fields;
        EXPECT_NE(r.error.find(c.fault), std::string::npos) << r.error;
    }
    // The points sit at x = ±3.1 and y = ±4.6, which must be accepted, while 3.2 and -4.7 are
    // refused above, so the pair pins the limits from both sides. Speed and reward are left out,
    // making 6 and 500 the defaults.
    auto plain = ParseLevelTable(Table(entry + look + R"(,"pattern":[[-3.1,-4.6],[3.1,-4.6],[0,4.6]]})"), "t");
    ASSERT_TRUE(plain.table) << plain.error << " (a pattern reaching the fabric's edge is on it)";
    const BonusCuttingLevel& read = plain.table->scenes.back().bonusCutting;
    EXPECT_EQ(read.pattern.size(), 3u);
    EXPECT_EQ(read.scissorSpeed, 6.0f);
    EXPECT_EQ(read.reward, 500);
    EXPECT_EQ(read.garment.design.size(), 2u);
}
