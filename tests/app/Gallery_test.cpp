// The behaviour gallery as a designer opens it: `dyeshop --gallery`, headless, with a replay and a
// dump, and the stations each listening only to their own cell.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <sys/wait.h>

#include <nlohmann/json.hpp>

#include "app/Options.h"
#include "support/World.h"

using nlohmann::json;
using testing_support::TempFolder;

namespace {

// Most of these tests run the gallery as a separate process, feed it pointer and key events from a
// replay, and read the state of each station from the "gallery" part of the dump. GalleryDump
// carries that path: it writes the events into a folder, runs for a given number of frames and
// returns the parsed result, so a test differs from the next mainly in its gestures. Results of
// movement are checked within tolerances, and counts and settings exactly. The option test works
// without a process and calls the parser directly.
int Run(const std::string& args, std::string* output = nullptr) {
    const std::string command = std::string("'") + DYESHOP_EXE + "' " + args + " 2>&1";
    FILE* pipe = popen(command.c_str(), "r");
    std::string text;
    char buffer[4096];
    while (size_t n = fread(buffer, 1, sizeof buffer, pipe)) text.append(buffer, n);
    const int status = pclose(pipe);
    if (output) *output = text;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::string Quote(const std::filesystem::path& p) { return std::string("'").append(p.string()).append("'"); }

// The folder serves as save folder and also holds the replay and the dump, so a second call with
// the same folder overwrites the files of the first.
json GalleryDump(const TempFolder& folder, const std::string& replayLines, int frames) {
    const auto replay = folder.path() / "input.jsonl", dump = folder.path() / "dump.json";
    std::ofstream(replay) << replayLines;
    std::string output;
    const int code = Run("--headless --gallery --frames " + std::to_string(frames) + " --save-dir " +
                             Quote(folder.path()) + " --replay " + Quote(replay) + " --dump " + Quote(dump),
                         &output);
    // ASSERT cannot be used in a function that returns a value, so after a failed run the code
    // still goes on to the dump; the output printed here is then the thing to read first.
    EXPECT_EQ(code, 0) << output;
    std::ifstream in(dump);
    std::stringstream text;
    text << in.rdbuf();
    return json::parse(text.str());
}

std::string ShippedReplay() {
    std::ifstream in(std::string(DYESHOP_ASSET_DIR) + "/replays/gallery.jsonl");
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

}  // namespace

TEST(Gallery, TheShippedReplayLeavesEachStationAsItsGestureShould) {
    TempFolder folder;
    const json d = GalleryDump(folder, ShippedReplay(), 120);
    EXPECT_EQ(d["scene"]["index"], -1) << "outside the scene list";
    EXPECT_EQ(d["scene"]["name"], "gallery");
    EXPECT_FALSE(d["prefs"].contains("LastScene")) << "progression never hears of it";
    const json& g = d["gallery"];
    // The arrow's angle is 0 when it points up and 270 when it points right, while the swipe
    // station below calls a swipe to the right 90. The two must not be compared with each other.
    EXPECT_NEAR(g["JoystickMovement"]["zAngle"].get<float>(), 270.0f, 15.0f) << "the stick was pushed right";
    EXPECT_EQ(g["FourAxisSwipe"]["swipeAngle"], 90.0) << "swiped right";
    EXPECT_GT(g["JoystickMovement2D"]["player"][0].get<float>(), 0.2f) << "dragged up and right from (0, 10.4)";
    EXPECT_GT(g["JoystickMovement2D"]["player"][1].get<float>(), 10.6f);
    const float turned = g["RotateClickedObject"]["yAngle"].get<float>();
    // Angles wrap at 360, so the distance from 0 is the smaller way round: 358 gives min(358, 2) =
    // 2 and passes, where a plain comparison with 0 would fail.
    EXPECT_LT(std::min(turned, 360.0f - turned), 5.0f) << "turned back from 30 to about 0 by a 75-pixel drag";
    EXPECT_GT(g["MoveVelocity"]["velocity"][0].get<float>(), 0.5f) << "still being flicked right";
    EXPECT_GT(g["AddForce"]["position"][1].get<float>(), 2.0f) << "key V threw the box up";
    EXPECT_LT(g["DeleteVertices"]["triangles"].get<int>(), 288) << "key A cut the cloth";
    // 40 is 32 triangles with the eight at the edge counted a second time.
    EXPECT_EQ(g["ExtendVertices"]["triangles"], 40) << "the eight edge triangles drawn twice";
    EXPECT_EQ(g["CombineMeshes"]["triangles"], 444);
    EXPECT_EQ(g["ENUMLanes"]["CurrentLane"], "CENTER");
    EXPECT_EQ(g["Waypoints"]["hasRigidbody"], false);
    // The expected offset is 0.5, one frame's time of 1/60 s times 30. Added up over the 120
    // frames of this run it would come to 60 instead.
    EXPECT_NEAR(g["TextureOffsetter"]["offset"][0].get<float>(), 30.0f / 60.0f, 1e-4f) << "frame time x 30, not a sum";
    for (const char* title : {"JoystickMovement title", "ExtendVertices title", "FourAxisSwipe readout"})
        EXPECT_TRUE(d["texts"].contains(title)) << title << " is shown";
    EXPECT_EQ(d["texts"]["FourAxisSwipe readout"], "swipeAngle 90");
}

// The swatch corner: the spawner's grid, and a swatch dragged up past its crease that the crease
// holds by its top edge; dragged back down it is free again, with the drag's upper limit at 8.
TEST(Gallery, TheSpawnerLaysOutItsSwatchesAndTheCreaseStopsTheDraggedOne) {
    TempFolder folder;
    const json shipped = GalleryDump(folder, ShippedReplay(), 120);
    const json& grid = shipped["gallery"]["TnD_FabricManager"];
    // This has to be an assertion, since the checks below index pieces up to 7.
    ASSERT_EQ(grid["pieces"].size(), 8u) << "4 rows x 2 columns";
    auto at = [&](size_t i, int axis) { return grid["pieces"][i][axis].get<float>(); };
    EXPECT_NEAR(at(1, 1) - at(0, 1), 1.0f, 1e-4f) << "columns one unit apart along y";
    EXPECT_NEAR(at(2, 0) - at(0, 0), 1.0f, 1e-4f) << "rows one unit apart along x";
    // The pieces are stored row by row, with index = row x 2 + column. Piece 7 is therefore row 3,
    // column 1, and lies three rows from piece 0 along x.
    EXPECT_NEAR(at(7, 0) - at(0, 0), 3.0f, 1e-4f);
    EXPECT_EQ(shipped["texts"]["TnD_FabricManager readout"], "8 swatches, 4 x 2");

    // The replay's finger goes on 180 pixels (2.7 units) up; the seam is 1.2 units above the
    // swatch's top edge, which starts at -11.07.
    const json& held = shipped["gallery"]["TnD_PatternLine"];
    // The start at -11.07 plus the 1.2 units to the seam gives -9.87. Without the crease the 2.7
    // units of the finger would have carried the swatch to -8.37, far outside the tolerance.
    EXPECT_NEAR(held["heldY"].get<float>(), -9.87f, 0.08f) << "held with its top edge on the seam";
    EXPECT_EQ(held["yClampMax"], held["heldY"]) << "the drag cannot pull it above the crease";

    // Up to the crease, then back down below it.
    std::string upAndDown = "{\"frame\":2,\"pointer\":\"down\",\"x\":540,\"y\":160}\n";
    // The finger climbs 15 pixels a frame, from 175 at frame 3 to 340 at frame 14, which is the
    // full 180 pixels above its start at 160.
    for (int f = 3; f <= 14; ++f)
        upAndDown += "{\"frame\":" + std::to_string(f) + ",\"pointer\":\"move\",\"x\":540,\"y\":" +
                     std::to_string(160 + 15 * (f - 2)) + "}\n";
    // After a pause at 340 the finger comes down 20 pixels a frame, from 320 at frame 30 to 120 at
    // frame 40. That ends 40 pixels below where it first touched, enough to pull the swatch off
    // the seam.
    for (int f = 30; f <= 40; ++f)
        upAndDown += "{\"frame\":" + std::to_string(f) + ",\"pointer\":\"move\",\"x\":540,\"y\":" +
                     std::to_string(340 - 20 * (f - 29)) + "}\n";
    upAndDown += "{\"frame\":44,\"pointer\":\"up\",\"x\":540,\"y\":120}\n";
    // The value is copied out, not bound by reference, because the dump it comes from is a
    // temporary that is gone after this statement.
    const json freed = GalleryDump(folder, upAndDown, 60)["gallery"]["TnD_PatternLine"];
    EXPECT_LT(freed["heldY"].get<float>(), -10.2f) << "pulled back down below the seam";
    EXPECT_EQ(freed["yClampMax"], 8.0) << "free of the crease";
}

TEST(Gallery, AStationHearsOnlyFingersThatGoDownInItsCell) {
    TempFolder folder;
    // A drag to the right that starts in the swipe station's cell, and nothing else.
    const json d = GalleryDump(folder,
                               "{\"frame\":2,\"pointer\":\"down\",\"x\":820,\"y\":1480}\n"
                               "{\"frame\":4,\"pointer\":\"move\",\"x\":900,\"y\":1480}\n"
                               "{\"frame\":6,\"pointer\":\"up\",\"x\":1000,\"y\":1480}\n",
                               60);
    const json& g = d["gallery"];
    // This check shows that the drag was heard at all; without it, the checks that the other
    // stations stayed still would also pass for a replay that did nothing.
    EXPECT_EQ(g["FourAxisSwipe"]["swipeAngle"], 90.0);
    const float arrow = g["JoystickMovement"]["zAngle"].get<float>();
    EXPECT_LT(std::min(arrow, 360.0f - arrow), 1e-3f) << "the joystick's arrow stayed up";
    EXPECT_EQ(g["JoystickMovement2D"]["player"][0], 0.0) << "the star stayed in the middle of its cell";
    EXPECT_EQ(g["MoveVelocity"]["velocity"], json::array({0.0, 0.0})) << "the puck was not flicked";
    EXPECT_NEAR(g["TnD_PatternLine"]["heldY"].get<float>(), -11.07f, 1e-3f) << "the crease's swatch stayed put";
}

TEST(Gallery, TheOptionIsListedAndCannotBeMixedWithAStartScene) {
    EXPECT_NE(UsageText().find("--gallery"), std::string::npos);
    EXPECT_TRUE(ParseOptions({"--gallery", "--headless"}).options->gallery);
    const auto both = ParseOptions({"--gallery", "--scene", "3"});
    // A refused combination leaves options empty and gives the reason in error, so callers have to
    // test options before using it.
    EXPECT_FALSE(both.options);
    EXPECT_NE(both.error.find("--gallery"), std::string::npos);
}
