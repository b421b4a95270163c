/*
 * Plays a headless run through an offscreen GL context and turns its final state into a PNG.
 * RunHeadlessWithScreenshot wraps the caller's per-frame hook, so that a drawing callback is
 * installed just before the last frame. That callback hands the scene to ScreenshotOf, which draws
 * it at double size and averages it down. ScreenshotName is separate and only picks a free file
 * name.
 */
#include "app/Screenshot.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <ctime>

#include "platform/window/GlContext.h"

std::string RunHeadlessWithScreenshot(Game& game, const Replay& replay, const HeadlessRun& run,
                                      const std::filesystem::path& file, float scale) {
    std::string error;
    auto context = engine::GlContext::CreateOffscreen(error);
    if (!context) return "--screenshot needs an OpenGL context: " + error;
    // Declared outside the renderer's block, because the picture is written after the renderer is
    // gone.
    std::shared_ptr<engine::Texture> picture;
    {
        engine::GlRenderer renderer;
        if (!renderer.ok()) return "--screenshot: the renderer does not work in this GL context (" + context->Description() + ")";
        renderer.InstallCameraHook();
        engine::Engine& engine = *game.engine;
        HeadlessRun drawn = run;
        // Only the last frame draws, where a window would: between LateUpdate and the
        // end-of-frame sequences.
        drawn.beforeFrame = [&](int64_t index) {
            // The caller's hook still runs on every frame. The index counts from 0: in a run of
            // 600 frames the callback goes in at index 599.
            if (run.beforeFrame) run.beforeFrame(index);
            if (index + 1 == run.frames)
                engine.SetRenderer([&](engine::Scene& scene) { picture = ScreenshotOf(renderer, scene, scale); });
        };
        RunHeadless(game, replay, drawn);
        // The callback holds references to the renderer and the picture, so it must go before the
        // block ends.
        engine.SetRenderer(nullptr);
        // When the last frame drew nothing, as in a run of zero frames, the state the run left is
        // drawn instead.
        if (!picture && engine.activeScene() != nullptr) picture = ScreenshotOf(renderer, *engine.activeScene(), scale);
    }
    if (!picture) return "--screenshot: there is no scene to draw";
    if (!engine::WritePng(*picture, file)) return "could not write the screenshot to " + file.string();
    return {};
}

std::shared_ptr<engine::Texture> ScreenshotOf(engine::GlRenderer& renderer, engine::Scene& scene, float scale) {
    const engine::Screen& screen = scene.engine().screen();
    // 1080 by 1920 at scale 0.5 gives 540 by 960. At least one pixel remains per side, even at
    // scale 0.
    const int w = std::max(static_cast<int>(std::lround(screen.width * scale)), 1),
              h = std::max(static_cast<int>(std::lround(screen.height * scale)), 1);
    // A side of 4096 is the longest that still doubles within the limit.
    if (2 * w > 8192 || 2 * h > 8192) return renderer.CaptureScene(scene);
    const auto big = renderer.CaptureScene(scene, 2 * w, 2 * h);
    auto out = std::make_shared<engine::Texture>(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const engine::Rgba8 a = big->At(2 * x, 2 * y), b = big->At(2 * x + 1, 2 * y), c = big->At(2 * x, 2 * y + 1),
                                d = big->At(2 * x + 1, 2 * y + 1);
            // Adding 2 rounds to the nearest value: 10, 10, 11 and 11 sum to 42, and 44 / 4 gives
            // 11 where 42 / 4 would give 10. Four times 255 still ends at 255.
            out->At(x, y) = {static_cast<uint8_t>((a.r + b.r + c.r + d.r + 2) / 4), static_cast<uint8_t>((a.g + b.g + c.g + d.g + 2) / 4),
                             static_cast<uint8_t>((a.b + b.b + c.b + d.b + 2) / 4), 255};
        }
    out->MarkChanged();
    return out;
}

std::filesystem::path ScreenshotName(const std::filesystem::path& folder) {
    const std::time_t now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
    std::tm local{};
    localtime_r(&now, &local);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &local);
    std::filesystem::path name = folder / (std::string("screenshot-") + stamp + ".png");
    std::error_code ec;
    // The stamp is only as fine as a second, so a second picture within it gets "-2". If the check
    // itself fails, exists returns false and the loop ends.
    for (int n = 2; std::filesystem::exists(name, ec); ++n)
        name = folder / (std::string("screenshot-") + stamp + "-" + std::to_string(n) + ".png");
    return name;
}
