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
#include "app/WindowRunner.h"
#include "platform/core/Log.h"

namespace {

int Fail(const std::string& message, int code) {
    std::cerr << "dyeshop: " << message << "\n";
    return code;
}

bool WriteDump(Game& game, const std::filesystem::path& file) {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out << DumpState(*game.engine).dump(2) << "\n";
    return static_cast<bool>(out);
}

}  // namespace

int main(int argc, char** argv) {
    auto parsed = ParseOptions(std::vector<std::string>(argv + 1, argv + argc));
    if (!parsed.options) return Fail(parsed.error, 2);
    const Options& options = *parsed.options;
    if (options.help) {
        std::cout << UsageText();
        return 0;
    }
    Replay replay;
    if (!options.replay.empty()) {
        auto loaded = LoadReplay(options.replay);
        if (!loaded.replay) return Fail(loaded.error, 2);
        replay = std::move(*loaded.replay);
    }
    GameConfig config;
    config.saveFolder = options.saveDir.empty() ? engine::DefaultSaveFolder() : options.saveDir;
    config.seed = options.seed;
    config.startScene = options.scene;
    auto created = CreateGame(config);
    if (!created.game) return Fail(created.error, 1);
    Game& game = *created.game;
    game.engine->screen() = engine::Screen{options.screenWidth, options.screenHeight};

    if (options.headless) {
        HeadlessRun run;
        run.frames = options.frames.value_or(600);
        run.frameTime = options.frameTime;
        if (options.screenshot.empty()) {
            RunHeadless(game, replay, run);  // no SDL, no GL
        } else if (std::string error = RunHeadlessWithScreenshot(game, replay, run, options.screenshot); !error.empty()) {
            return Fail(error, 1);
        }
    } else {
        WindowRun run;
        run.screenWidth = options.screenWidth;
        run.screenHeight = options.screenHeight;
        run.frames = options.frames;
        run.screenshot = options.screenshot;
        run.screenshotDir = config.saveFolder;
        if (std::string error = RunWindow(game, replay, run); !error.empty()) return Fail(error, 1);
    }
    if (!options.dump.empty() && !WriteDump(game, options.dump))
        return Fail("could not write the dump to " + options.dump.string(), 1);
    std::cout << Summary(game);
    return 0;
}
