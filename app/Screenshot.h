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
// `scale` (0 to 1) shrinks the picture from the screen's size, as a smaller copy of the same frame.
std::string RunHeadlessWithScreenshot(Game& game, const Replay& replay, const HeadlessRun& run,
                                      const std::filesystem::path& file, float scale = 1.0f);

// The frame of `scene` as a picture of its screen size times `scale`, drawn at twice that size and
// averaged down (smooth edges without multisampling, which the software rasteriser makes slow).
std::shared_ptr<engine::Texture> ScreenshotOf(engine::GlRenderer& renderer, engine::Scene& scene, float scale = 1.0f);

// "screenshot-20250101-120000.png" in `folder`, with "-2", "-3", ... when that name is taken.
std::filesystem::path ScreenshotName(const std::filesystem::path& folder);
