/*
 * Drives the game frame by frame without a window and reports the outcome as text. RunHeadless
 * queues the replay's input for the coming frame, calls the hook and then advances the engine.
 * Summary reads the engine afterwards and changes nothing in the game.
 */
#include "app/HeadlessRunner.h"

#include <sstream>

#include "shell/PrefKeys.h"

void RunHeadless(Game& game, const Replay& replay, const HeadlessRun& run) {
    engine::Engine& engine = *game.engine;
    size_t next = 0;
    for (int64_t i = 0; i < run.frames; ++i) {
        // Events are queued for the frame about to run, so a fresh engine with a count of 0 starts
        // with the events of frame 1.
        const int64_t frame = static_cast<int64_t>(engine.time().frameCount) + 1;
        const std::optional<float> recorded = QueueReplayFrame(replay, next, frame, engine.input());
        if (run.beforeFrame) run.beforeFrame(i);
        // A frame time recorded for exactly this frame wins over the fixed one.
        engine.Frame(recorded.value_or(run.frameTime));
    }
}

std::string Summary(Game& game) {
    engine::Engine& engine = *game.engine;
    std::ostringstream out;
    const engine::Scene* scene = engine.activeScene();
    out << "after " << engine.time().frameCount << " frames (" << engine.time().time << " s of game time): ";
    if (scene)
        out << "scene " << scene->buildIndex() << " '" << scene->name() << "'";
    else
        out << "no scene";
    // A preference that was never saved is shown as 0.
    const auto& prefs = engine.prefs();
    out << "; saved level " << prefs.GetInt(prefkeys::kCurrentLevel, 0) << ", money $"
        << prefs.GetInt(prefkeys::kCurrentMoney, 0) << ", last scene " << prefs.GetInt(prefkeys::kLastScene, 0)
        << "\n";
    for (const auto& r : engine.publisher().Reports()) {
        if (r.event == "OnGameStarted")
            out << "  publisher: level " << r.level << " started\n";
        else
            out << "  publisher: level finished (" << (r.levelComplete ? "complete" : "failed") << ", score "
                << r.score << ")\n";
    }
    if (const auto* recorder = engine.haptics().Recorder())
        out << "  haptics: " << recorder->Calls().size() << " calls\n";
    return out.str();
}
