// Pictures of the game: drawing never changes what the game does, and --screenshot writes the
// last frame as a PNG.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>
#include <sys/wait.h>

#include "app/Dump.h"
#include "app/Game.h"
#include "app/HeadlessRunner.h"
#include "app/Replay.h"
#include "dyeshop/DI_Player.h"
#include "platform/gfx/Renderer.h"
#include "platform/render/Camera.h"
#include "platform/render/MeshRenderers.h"
#include "platform/window/GlContext.h"
#include "support/World.h"

using testing_support::TempFolder;

namespace {

// The channel that clearly stands out: 0 red, 1 green, 2 blue, -1 none.
int Dominant(const engine::Rgba8& p) {
    // A channel must beat both others by more than 30. For example (100, 100, 140) gives 2, while
    // (200, 190, 180) gives -1.
    const int c[3] = {p.r, p.g, p.b};
    for (int i = 0; i < 3; ++i)
        if (c[i] > c[(i + 1) % 3] + 30 && c[i] > c[(i + 2) % 3] + 30) return i;
    return -1;
}

}  // namespace

namespace {

// The start tap, then the garment dragged down into the left (blue) bucket and back up.
std::string DipInTheLeftBucket() {
    std::string lines = "{\"frame\":20,\"click\":\"startTap\"}\n{\"frame\":40,\"pointer\":\"down\",\"x\":540,\"y\":1200}\n";
    int frame = 41;
    // Each call writes one move event and advances the frame, so the pointer moves once per frame
    // without gaps.
    auto move = [&](int x, int y) {
        lines += "{\"frame\":" + std::to_string(frame++) + ",\"pointer\":\"move\",\"x\":" + std::to_string(x) +
                 ",\"y\":" + std::to_string(y) + "}\n";
    };
    // Frames 41 to 70 go left to (366, 1055), frames 71 to 130 go down to y 578, and frames 131 to
    // 190 come back up to y 1042. The release then falls on frame 191.
    for (int i = 0; i < 30; ++i) move(540 - 6 * i, 1200 - 5 * i);
    for (int i = 0; i < 60; ++i) move(360, 1050 - 8 * i);
    for (int i = 0; i < 60; ++i) move(360, 570 + 8 * i);
    lines += "{\"frame\":" + std::to_string(frame) + ",\"pointer\":\"up\",\"x\":360,\"y\":1050}\n";
    return lines;
}

// A whole level: the dip, the complete button, the sale and the three folds.
std::string PlayedLevel() {
    std::string lines = DipInTheLeftBucket();
    // The complete button comes 40 frames after the release on frame 191, and the sale 400 frames
    // after that.
    lines += "{\"frame\":231,\"click\":\"completeBtn\"}\n{\"frame\":631,\"click\":\"sellBtn\"}\n";
    // Three taps start on frames 700, 730 and 760, each released two frames later, well inside the
    // 1000 frames of the run.
    for (int k = 0; k < 3; ++k)
        lines += "{\"frame\":" + std::to_string(700 + 30 * k) + ",\"pointer\":\"down\",\"x\":540,\"y\":900}\n{\"frame\":" +
                 std::to_string(702 + 30 * k) + ",\"pointer\":\"up\",\"x\":540,\"y\":900}\n";
    return lines;
}

// Plays the level once from a fixed seed and an empty save folder of its own, so drawing is the
// only difference between two calls. It returns the final state as text, an empty string if the
// game could not be created, or a text starting with "no GL: " if there is no context to draw
// with.
std::string PlayAndDump(bool drawEveryFrame) {
    TempFolder save;
    GameConfig config;
    config.saveFolder = save.path();
    config.seed = 7;
    config.startScene = 1;
    auto created = CreateGame(config);
    // EXPECT and a plain return are used because ASSERT cannot leave a function that returns a
    // value.
    EXPECT_TRUE(created.game) << created.error;
    if (!created.game) return {};
    Game& game = *created.game;
    auto replay = ParseReplay(PlayedLevel(), "played.jsonl");
    EXPECT_TRUE(replay.replay) << replay.error;
    HeadlessRun run;
    run.frames = 1000;
    // The context is declared before the renderer, so the renderer is destroyed first, while its
    // context still exists.
    std::unique_ptr<engine::GlContext> context;
    std::unique_ptr<engine::GlRenderer> renderer;
    int drawn = 0;
    if (drawEveryFrame) {
        std::string error;
        context = engine::GlContext::CreateOffscreen(error);
        if (!context) return "no GL: " + error;
        renderer = std::make_unique<engine::GlRenderer>();
        renderer->InstallCameraHook();
        game.engine->SetRenderer([&](engine::Scene& scene) {
            renderer->DrawOffscreen(scene, 270, 480);
            ++drawn;
        });
    }
    RunHeadless(game, *replay.replay, run);
    if (drawEveryFrame) {
        // Proves that the drawing run really drew once in every frame. Otherwise the comparison
        // would show nothing.
        EXPECT_EQ(drawn, run.frames);
    }
    // The callback refers to the local renderer and counter, which are destroyed before the game,
    // so it is taken out first.
    game.engine->SetRenderer(nullptr);
    return DumpState(*game.engine).dump(1);
}

}  // namespace

TEST(Screenshot, DrawingEveryFrameLeavesTheGameExactlyAsItWas) {
    const std::string plain = PlayAndDump(false);
    const std::string drawn = PlayAndDump(true);
    // The missing context is known only after the second call, and its text must be caught before
    // the comparison, where it would look like a changed game.
    if (drawn.rfind("no GL: ", 0) == 0) GTEST_SKIP() << drawn;
    ASSERT_FALSE(plain.empty());
    EXPECT_EQ(plain, drawn);
}

namespace {

// What the screen shows a quarter up the garment's front, drawn during the frame.
engine::Rgba8 GarmentPixel(engine::GlRenderer& renderer, engine::Scene& scene) {
    // A missing garment, mesh or camera gives a default pixel instead of a crash.
    auto* garment = scene.FindObjectOfType<DI_Player>();
    auto* camera = engine::Camera::main(scene);
    if (!garment || !garment->meshObj || !camera) return {};
    const engine::Bounds b = garment->meshObj->GetComponent<engine::MeshRenderer>()->bounds();
    // The point is taken from the current bounds and projected through the camera, so it follows
    // the garment wherever the drag has left it. With a lowest y of 0 and a height of 2, it lies
    // at y 0.5.
    const engine::Vec3 p = camera->WorldToScreenPoint({b.center.x, b.min().y + 0.25f * b.size().y, b.min().z});
    auto shot = renderer.CaptureScene(scene);
    return shot->At(static_cast<int>(p.x), static_cast<int>(p.y));
}

}  // namespace

TEST(Screenshot, TheDyeShopGarmentShowsItsClothUntilADipColoursIt) {
    TempFolder save;
    GameConfig config;
    config.saveFolder = save.path();
    config.startScene = 1;
    auto created = CreateGame(config);
    ASSERT_TRUE(created.game) << created.error;
    std::string error;
    auto context = engine::GlContext::CreateOffscreen(error);
    if (!context) GTEST_SKIP() << "no GL: " << error;
    engine::GlRenderer renderer;
    auto replay = ParseReplay(DipInTheLeftBucket(), "dip.jsonl");
    ASSERT_TRUE(replay.replay) << replay.error;
    engine::Engine& engine = *created.game->engine;
    // Filled by the renderer callbacks below, which hold them by reference.
    engine::Rgba8 before{}, after{};
    HeadlessRun run;
    run.frames = 240;
    // The renderer is installed for one frame at a time. Frame 30 lies after the start tap on 20
    // and before the drag on 40. Frame 238 lies after the release on 191.
    run.beforeFrame = [&](int64_t index) {
        if (index == 30) engine.SetRenderer([&](engine::Scene& s) { before = GarmentPixel(renderer, s); });
        if (index == 31 || index == 239) engine.SetRenderer(nullptr);
        if (index == 238) engine.SetRenderer([&](engine::Scene& s) { after = GarmentPixel(renderer, s); });
    };
    RunHeadless(*created.game, *replay.replay, run);
    // Undyed cloth is near white: no channel stands out, and it is light.
    EXPECT_EQ(Dominant(before), -1) << int(before.r) << "," << int(before.g) << "," << int(before.b);
    // The three channels must sum to more than 420, an average above 140. Dominant alone would
    // also give -1 for dark grey.
    EXPECT_GT(before.r + before.g + before.b, 3 * 140);
    EXPECT_EQ(Dominant(after), 2) << "blue dye: " << int(after.r) << "," << int(after.g) << "," << int(after.b);
}

namespace {

// The result of one run of the program: -1 as exit code if it did not exit normally, and standard
// output and error mixed in one text.
struct Launched {
    int exitCode;
    std::string output;
};

// The environment text goes in front of the program, so it can be a command such as env with its
// options. Standard error is redirected because popen reads only standard output.
Launched Launch(const std::string& args, const std::string& environment = {}) {
    std::string command = environment + " '" + DYESHOP_EXE + "' " + args + " 2>&1";
    FILE* pipe = popen(command.c_str(), "r");
    std::string output;
    char buffer[4096];
    while (size_t n = fread(buffer, 1, sizeof buffer, pipe)) output.append(buffer, n);
    // By now the output has been read to its end. pclose waits for the program and returns a wait
    // status that has to be unpacked.
    int status = pclose(pipe);
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, output};
}

std::string Quote(const std::filesystem::path& p) {
    std::string quoted(1, '\'');
    quoted += p.string();
    quoted += '\'';
    return quoted;
}

// Width and height from a PNG's header; zeros when it is not a PNG.
std::pair<uint32_t, uint32_t> PngSize(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    // The first 24 bytes hold the 8-byte signature, the chunk length, the name IHDR at 12, the
    // width at 16 and the height at 20.
    unsigned char h[24] = {};
    in.read(reinterpret_cast<char*>(h), sizeof h);
    const unsigned char magic[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    // A file shorter than 24 bytes sets the stream's fail state, so it is turned away before its
    // zeros are read as a size.
    if (!in || std::memcmp(h, magic, 8) != 0 || std::memcmp(h + 12, "IHDR", 4) != 0) return {0, 0};
    // PNG numbers are big-endian: the bytes 0, 0, 1, 14 give 256 + 14 = 270. The casts keep the
    // top byte's shift out of signed arithmetic.
    auto be = [&](int at) { return uint32_t(h[at]) << 24 | uint32_t(h[at + 1]) << 16 | uint32_t(h[at + 2]) << 8 | h[at + 3]; };
    return {be(16), be(20)};
}

}  // namespace

TEST(Screenshot, HeadlessScreenshotIsThePngOfTheLastFrameAtTheScreenSize) {
    TempFolder save, out;
    const auto file = out.path() / "shot.png";
    Launched r = Launch("--headless --frames 3 --screen 270x480 --save-dir " + Quote(save.path()) + " --screenshot " +
                        Quote(file));
    // Only a failure that names the missing context skips the test. Any other failure goes on to
    // the check below.
    if (r.exitCode != 0 && r.output.find("needs an OpenGL context") != std::string::npos) GTEST_SKIP() << r.output;
    ASSERT_EQ(r.exitCode, 0) << r.output;
    EXPECT_EQ(PngSize(file), std::make_pair(270u, 480u));
    // No temporary file may stay beside the finished picture.
    EXPECT_FALSE(std::filesystem::exists(file.string() + ".tmp"));

    // A smaller copy of the same frame: the layout is the screen's, only the picture shrinks.
    const auto half = out.path() / "half.png";
    r = Launch("--headless --frames 3 --screen 270x480 --save-dir " + Quote(save.path()) + " --screenshot " + Quote(half) +
               " --screenshot-scale 0.5");
    ASSERT_EQ(r.exitCode, 0) << r.output;
    // Half of 270x480.
    EXPECT_EQ(PngSize(half), std::make_pair(135u, 240u));
    // Zero, a scale above 1 and a word that is no number must all be refused with exit code 2. A
    // screenshot that cannot be written gives 1 instead.
    for (const char* bad : {"0", "1.5", "half"}) {
        r = Launch(std::string("--headless --frames 1 --screenshot-scale ") + bad);
        EXPECT_EQ(r.exitCode, 2) << bad;
        EXPECT_NE(r.output.find("--screenshot-scale needs"), std::string::npos) << r.output;
    }
}

TEST(Screenshot, AScreenshotThatCannotBeWrittenSaysSoAndFails) {
    TempFolder save, out;
    // The parent folder is never created, so the write has to fail even though the frame itself
    // can be drawn.
    const auto file = out.path() / "no such folder" / "shot.png";
    Launched r = Launch("--headless --frames 1 --screen 64x64 --save-dir " + Quote(save.path()) + " --screenshot " +
                        Quote(file));
    if (r.output.find("needs an OpenGL context") != std::string::npos) GTEST_SKIP() << r.output;
    EXPECT_EQ(r.exitCode, 1) << r.output;
    EXPECT_NE(r.output.find("could not write the screenshot to"), std::string::npos) << r.output;
}

TEST(Screenshot, WithoutADisplayTheWindowSaysToRunHeadless) {
    TempFolder save;
    // env -u removes the variables for this one launch and leaves the test's own environment
    // alone.
    Launched r = Launch("--frames 1 --save-dir " + Quote(save.path()), "env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER");
    // Success means that a window did open, so there is no message to check.
    if (r.exitCode == 0) GTEST_SKIP() << "this machine opens windows without a display server";
    EXPECT_EQ(r.exitCode, 1) << r.output;
    EXPECT_NE(r.output.find("run with --headless"), std::string::npos) << r.output;
}
