// Pictures of the game: the headless run that ends with a screenshot, and the name of a
// screenshot taken on demand.
#pragma once

#include <filesystem>
#include <string>

#include "app/Game.h"
#include "app/HeadlessRunner.h"
#include "app/Replay.h"
#include "platform/gfx/Renderer.h"

// Runs `run.frames` frames of `game` headless, feeding `replay`, with the offscreen renderer
// installed (cameras that game code renders into textures draw), and writes the last frame as a
// PNG to `file`. Frames before the last one are not drawn: drawing never changes the game, so the
// run is the same as without the picture. Returns an empty string, or one line saying what failed
// (no GL context, the file cannot be written).
std::string RunHeadlessWithScreenshot(Game& game, const Replay& replay, const HeadlessRun& run,
                                      const std::filesystem::path& file);

// The frame of `scene` as a picture of its screen size, drawn at twice the size and averaged
// down (smooth edges without multisampling, which the software rasteriser makes slow).
std::shared_ptr<engine::Texture> ScreenshotOf(engine::GlRenderer& renderer, engine::Scene& scene);

// "screenshot-20250101-120000.png" in `folder`, with "-2", "-3", ... when that name is taken.
std::filesystem::path ScreenshotName(const std::filesystem::path& folder);
