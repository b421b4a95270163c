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

json GalleryDump(const TempFolder& folder, const std::string& replayLines, int frames) {
    const auto replay = folder.path() / "input.jsonl", dump = folder.path() / "dump.json";
    std::ofstream(replay) << replayLines;
    std::string output;
    const int code = Run("--headless --gallery --frames " + std::to_string(frames) + " --save-dir " +
                             Quote(folder.path()) + " --replay " + Quote(replay) + " --dump " + Quote(dump),
                         &output);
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
    EXPECT_NEAR(g["JoystickMovement"]["zAngle"].get<float>(), 270.0f, 15.0f) << "the stick was pushed right";
    EXPECT_EQ(g["FourAxisSwipe"]["swipeAngle"], 90.0) << "swiped right";
    EXPECT_GT(g["JoystickMovement2D"]["player"][0].get<float>(), 0.2f) << "dragged up and right";
    EXPECT_GT(g["JoystickMovement2D"]["player"][1].get<float>(), 8.0f);
    const float turned = g["RotateClickedObject"]["yAngle"].get<float>();
    EXPECT_LT(std::min(turned, 360.0f - turned), 5.0f) << "turned back from 30 to about 0 by a 75-pixel drag";
    EXPECT_GT(g["MoveVelocity"]["velocity"][0].get<float>(), 0.5f) << "still being flicked right";
    EXPECT_GT(g["AddForce"]["position"][1].get<float>(), 2.0f) << "key V threw the box up";
    EXPECT_LT(g["DeleteVertices"]["triangles"].get<int>(), 288) << "key A cut the cloth";
    EXPECT_EQ(g["ExtendVertices"]["triangles"], 40) << "the eight edge triangles drawn twice";
    EXPECT_EQ(g["CombineMeshes"]["triangles"], 444);
    EXPECT_EQ(g["ENUMLanes"]["CurrentLane"], "CENTER");
    EXPECT_EQ(g["Waypoints"]["hasRigidbody"], false);
    EXPECT_NEAR(g["TextureOffsetter"]["offset"][0].get<float>(), 30.0f / 60.0f, 1e-4f) << "frame time x 30, not a sum";
    for (const char* title : {"JoystickMovement title", "ExtendVertices title", "FourAxisSwipe readout"})
        EXPECT_TRUE(d["texts"].contains(title)) << title << " is shown";
    EXPECT_EQ(d["texts"]["FourAxisSwipe readout"], "swipeAngle 90");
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
    EXPECT_EQ(g["FourAxisSwipe"]["swipeAngle"], 90.0);
    const float arrow = g["JoystickMovement"]["zAngle"].get<float>();
    EXPECT_LT(std::min(arrow, 360.0f - arrow), 1e-3f) << "the joystick's arrow stayed up";
    EXPECT_EQ(g["JoystickMovement2D"]["player"][0], 0.0) << "the star stayed in the middle of its cell";
    EXPECT_EQ(g["MoveVelocity"]["velocity"], json::array({0.0, 0.0})) << "the puck was not flicked";
}

TEST(Gallery, TheOptionIsListedAndCannotBeMixedWithAStartScene) {
    EXPECT_NE(UsageText().find("--gallery"), std::string::npos);
    EXPECT_TRUE(ParseOptions({"--gallery", "--headless"}).options->gallery);
    const auto both = ParseOptions({"--gallery", "--scene", "3"});
    EXPECT_FALSE(both.options);
    EXPECT_NE(both.error.find("--gallery"), std::string::npos);
}
