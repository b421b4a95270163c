// dyeshop: the executable.
#include <cstdio>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

#include "app/Dump.h"
#include "app/Game.h"
#include "app/HeadlessRunner.h"
#include "app/Options.h"
#include "app/Replay.h"
#include "app/Screenshot.h"
#include "app/SessionRecorder.h"
#include "app/WindowRunner.h"
#include "app/validator/LevelValidator.h"
#include "platform/core/Log.h"
#include "platform/window/CameraPictures.h"

namespace {

// Prints to stderr and hands the code back, so a caller can report and leave in one return. In
// main, 2 stands for a request that cannot be followed and 1 for a run that failed.
int Fail(const std::string& message, int code) {
    std::cerr << "dyeshop: " << message << "\n";
    return code;
}

bool WriteDump(Game& game, const std::filesystem::path& file) {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out << DumpState(*game.engine).dump(2) << "\n";
    return static_cast<bool>(out);
}

// A recorded session plays back as it began, unless the command line says otherwise.
void StartAsRecorded(const ReplaySession& session, Options& options) {
    // Each setting is decided by itself: with only a seed on the command line, the scene and the
    // screen still come from the recording.
    if (!options.sceneGiven) options.scene = session.scene;
    if (!options.seedGiven) options.seed = session.seed;
    if (!options.screenGiven) {
        options.screenWidth = session.screenWidth;
        options.screenHeight = session.screenHeight;
    }
}

// Plays the levels for their best outcomes; 3 when one falls short, 1 when the data is broken.
int ValidateLevels(const Options& options) {
    auto table = LoadLevelTable(DefaultAssetFolder() / "levels.json");
    if (!table.table) return Fail(table.error, 1);
    engine::SetLogQuiet(true);  // the levels' warnings still show; the lines are on stdout
    validator::ValidationRun run;
    run.levels = options.levels;
    run.recordFolder = options.recordPlays;
    // Without a seed on the command line the validator keeps its own default, not the one in
    // Options.
    run.seed = options.seedGiven ? options.seed : run.seed;
    const auto reports = validator::ValidateLevels(*table.table, run, std::cout);
    return validator::AllBest(reports) ? 0 : 3;
}

}  // namespace

int main(int argc, char** argv) {
    // The first argument is the program's name and is skipped.
    auto parsed = ParseOptions(std::vector<std::string>(argv + 1, argv + argc));
    if (!parsed.options) return Fail(parsed.error, 2);
    Options options = *parsed.options;
    if (options.help) {
        std::cout << UsageText();
        return 0;
    }
    // Validation ends the program here, before a replay is loaded or a game is created.
    if (options.validateLevels) return ValidateLevels(options);
    Replay replay;
    if (!options.replay.empty()) {
        auto loaded = LoadReplay(options.replay);
        if (!loaded.replay) return Fail(loaded.error, 2);
        replay = std::move(*loaded.replay);
    }
    // Must happen before config and start are filled, since both copy their values from options.
    if (replay.session) StartAsRecorded(*replay.session, options);
    GameConfig config;
    config.saveFolder = options.saveDir.empty() ? engine::DefaultSaveFolder(kSaveFolderName) : options.saveDir;
    config.seed = options.seed;
    config.startScene = options.scene;
    config.gallery = options.gallery;
    // The saved values are left empty here; the hook below fills them in once the engine has its
    // store.
    ReplaySession start{options.screenWidth, options.screenHeight, options.seed, options.scene, {}};
    bool storeRefused = false;
    // Prepares the store before the first scene can read it. A message returned from here is a
    // refusal, and storeRefused lets the exit code tell it from other failures to create the game.
    config.beforeFirstScene = [&](engine::Engine& engine) -> std::string {
        if (replay.session) {
            std::string error = RestoreSessionStore(engine.prefs(), *replay.session);
            storeRefused = !error.empty();
            if (storeRefused) return error;
        }
        // Read after the restore, so a new recording made during a replay starts from the same
        // saved values as the old one.
        for (const auto& [key, value] : engine.prefs().Values()) start.prefs[key] = value;
        return {};
    };
    auto created = CreateGame(config);
    // A store that conflicts with the recording, or a bad request, exits with 2 like a wrong
    // option; other failures exit with 1.
    if (!created.game) return Fail(created.error, storeRefused || created.badRequest ? 2 : 1);
    Game& game = *created.game;
    game.engine->screen() = engine::Screen{options.screenWidth, options.screenHeight};

    if (options.headless) {
        HeadlessRun run;
        // A frame count on the command line wins. Next comes the last frame of a recorded session,
        // so one ending at frame 900 runs 900 frames. A replay without frame times, or no replay,
        // gets 600.
        run.frames = options.frames.value_or(replay.hasFrameTimes ? replay.LastFrame() : 600);
        run.frameTime = options.frameTime;
        if (options.screenshot.empty()) {
            // No SDL and no GL, unless the game asks for a camera picture.
            engine::OffscreenCameraPictures pictures;
            // The pictures object above stays in scope until this run is over.
            RunHeadless(game, replay, run);
        } else if (std::string error = RunHeadlessWithScreenshot(game, replay, run, options.screenshot, options.screenshotScale);
                   !error.empty()) {
            return Fail(error, 1);
        }
    } else {
        WindowRun run;
        run.screenWidth = options.screenWidth;
        run.screenHeight = options.screenHeight;
        // May be empty, and then the window stays open until the player quits, even after a replay
        // has ended.
        run.frames = options.frames;
        run.screenshot = options.screenshot;
        run.screenshotDir = config.saveFolder;
        // Copied only now, after CreateGame, when the hook has filled in the saved values.
        run.start = start;
        run.record = options.record;
        if (std::string error = RunWindow(game, replay, run); !error.empty()) return Fail(error, 1);
    }
    // Written after the run, so it holds the final state; a run that failed has already returned
    // without a dump.
    if (!options.dump.empty() && !WriteDump(game, options.dump))
        return Fail("could not write the dump to " + options.dump.string(), 1);
    std::cout << Summary(game);
    return 0;
}
