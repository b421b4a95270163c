// A dye-shop level of the real game played as a player would: the start tap, the garment dragged
// into the buckets and out, the complete button pressed at each station, the sticker offer
// answered, the sale waited for. Shared by the level and station scenarios and by the program that
// writes the demo replay (so it reports what failed by its results, not by test assertions).
#pragma once

#include <filesystem>
#include <functional>
#include <vector>

#include "app/validator/WatchedDrag.h"
#include "dyeshop/DI_Manager.h"
#include "dyeshop/DI_Player.h"
#include "platform/packages/paint/Paint.h"
#include "support/Finger.h"
#include "support/GameWorld.h"

namespace testing_support {

class ShopLevel {
public:
    static constexpr float kAbove = validator::kClearOfTheDye;

    // Launches at build index `scene` with the save folder `folder`, two frames in, on a screen of
    // `screen` pixels.
    ShopLevel(const std::filesystem::path& folder, int scene, engine::Screen screen = {});

    GameWorld w;
    Finger finger;
    DI_Manager* m = nullptr;
    DI_Player* garment = nullptr;
    engine::PaintableMesh* paintable = nullptr;

    void Seconds(float s) { w.Step(static_cast<int>(s * 60.0f + 0.5f)); }
    void TapToStart() { w.Click("startTap"); }
    // Steps until `done` or `maxSeconds`; returns whether `done` came true.
    bool WaitFor(const std::function<bool()>& done, float maxSeconds);
    // Whether progress star `star` (1 to 3) is lit.
    bool Lit(int star) const;

    // The buckets from left to right, and the one holding `dye`.
    std::vector<engine::SceneObject*> Buckets();
    engine::SceneObject* BucketOf(const engine::Color& dye);

    // Sinks the garment into the bucket of `dye` until its pivot is `depth` below the surface,
    // then pulls it up and out, as a player's finger would.
    [[nodiscard]] bool Dip(const engine::Color& dye, float depth);
    // Taps to start, dyes the design's first `bands` colours each as deep as asked, ends the dye;
    // false when a dip could not be made.
    [[nodiscard]] bool DyeAndComplete(size_t bands = 1);

    // Presses complete whenever it can be pressed, answers the sticker offer, and records the
    // stages met, until the level-complete panel opens (or `maxSeconds` pass).
    std::vector<Stage> PlayStationsThrough(bool acceptStickers, float maxSeconds = 90.0f);
    [[nodiscard]] bool WaitForSellButton(float maxSeconds = 15.0f);
    // Plays the sale on until the next scene is active.
    [[nodiscard]] bool WaitForNextScene(int from, float maxSeconds = 20.0f);
    engine::Vec2 ScreenCentre();

    // The paint of `layer` where a ray along +z through (x, y) meets the garment's front.
    engine::Color PaintAt(int layer, float x, float y);

private:
    // A station is played for a moment before the player presses complete.
    bool StageSettled();
    Stage lastStage_ = Stage::Dye;
    int settledFrames_ = 0;
};

}  // namespace testing_support
