/*
 * Runs the game's frame loop in a window. Each pass pumps window events, queues the replay's
 * events, settles the time step, records both and only then runs the engine's frame. While a
 * recorded session plays, the player's input goes to a separate object and is discarded. The
 * drawing callback runs inside the engine's frame and also takes the pictures asked for by key.
 */
#include "app/WindowRunner.h"

#include <algorithm>
#include <chrono>
#include <thread>

#include "app/Screenshot.h"
#include "app/SessionRecorder.h"
#include "platform/core/Log.h"
#include "platform/gfx/Renderer.h"
#include "platform/window/Window.h"

namespace {

void SaveRecording(const SessionRecorder& recorder, const std::filesystem::path& folder) {
    std::error_code ec;
    // An error here is not reported by itself: if the folder is still missing, SaveTo fails and
    // the warning says so.
    std::filesystem::create_directories(folder, ec);
    const auto file = RecordingName(folder);
    if (recorder.SaveTo(file))
        engine::LogInfo("app", "recording of the session so far: " + file.string());
    else
        engine::LogWarning("app", "could not write the recording to " + file.string());
}

}  // namespace

std::string RunWindow(Game& game, const Replay& replay, const WindowRun& run) {
    engine::WindowConfig config;
    config.screenWidth = run.screenWidth;
    config.screenHeight = run.screenHeight;
    std::string error;
    auto window = engine::Window::Open(config, error);
    if (!window) return error;
    engine::Engine& engine = *game.engine;
    SessionRecorder recorder(run.start);
    if (!run.record.empty() && !recorder.StreamTo(run.record, error)) return error;
    std::string failure;
    {
        // Lives in an inner block, so it is destroyed while the window and its GL context still
        // exist.
        engine::GlRenderer renderer;
        if (!renderer.ok()) return "the renderer does not work in the window's GL context";
        renderer.InstallCameraHook();
        bool capture = false;
        engine.SetRenderer([&](engine::Scene& scene) {
            renderer.DrawScene(scene, window->GameViewport());
            // The flag is set in the loop before the frame runs, so the picture shows the frame
            // drawn right after the key press. Clearing it gives one picture per request.
            if (!capture) return;
            capture = false;
            std::error_code ec;
            std::filesystem::create_directories(run.screenshotDir, ec);
            const auto file = ScreenshotName(run.screenshotDir);
            if (engine::WritePng(*ScreenshotOf(renderer, scene), file)) engine::LogInfo("app", "screenshot: " + file.string());
        });

        size_t next = 0;
        double last = window->Now();
        engine::Input heldBack;  // the player's input while a recorded session plays
        for (int64_t i = 0; !run.frames || i < *run.frames; ++i) {
            // Taken from the engine's own count, plus one for the frame about to run, to match
            // replay numbering from 1.
            const int64_t frame = static_cast<int64_t>(engine.time().frameCount) + 1;
            // With a recording whose last frame is 300, frame 300 still ignores the player and
            // frame 301 listens. A replay without frame times leaves the player's input live
            // throughout.
            const bool playingRecording = replay.hasFrameTimes && frame <= replay.LastFrame();
            const auto requests = window->PumpEvents(playingRecording ? heldBack : engine.input());
            heldBack.BeginFrame();  // dropped: the recording is in charge
            if (requests.quit) break;
            capture = capture || requests.screenshot;
            if (requests.saveRecording) SaveRecording(recorder, run.screenshotDir);
            // Must come before RecordFrame, so that replayed events also land in the new
            // recording.
            const std::optional<float> recorded = QueueReplayFrame(replay, next, frame, engine.input());
            const double now = window->Now();
            // A stall (a dragged window, a busy machine) counts as the longest frame the engine
            // takes, as the engine would count it: the recording keeps what the frame really did.
            const float dt = recorded.value_or(std::min(static_cast<float>(now - last), engine.time().maximumDeltaTime));
            // Updated during playback too, so the first live frame afterwards does not count the
            // whole playback as its own time.
            last = now;
            recorder.RecordFrame(frame, engine.input(), dt);
            window->BeginFrame();
            engine.Frame(dt);
            window->Present();
            if (!window->vsync()) {
                const double spent = window->Now() - now;
                // Without vsync nothing else paces the loop: a frame that took 4 ms sleeps for
                // about 12.7 ms.
                if (spent < 1.0 / 60.0) std::this_thread::sleep_for(std::chrono::duration<double>(1.0 / 60.0 - spent));
            }
        }
        // The callback refers to the renderer and to locals of this block, so the engine must let
        // go of it here.
        engine.SetRenderer(nullptr);
        if (!run.screenshot.empty()) {
            if (engine.activeScene() == nullptr)
                failure = "--screenshot: there is no scene to draw";
            else if (!engine::WritePng(*ScreenshotOf(renderer, *engine.activeScene()), run.screenshot))
                failure = "could not write the screenshot to " + run.screenshot.string();
        }
    }
    return failure;
}
