// The cutting bonus level's own wiring: what its buttons do around the cutting manager, and how
// the level ends.
//
// - The cutting button stops the garment following the finger, brings it to the spot its picture
//   camera frames, keeps a hidden copy of it (the manager's `backupFabric`, which key C photographs
//   again) and hands it to the cutting station (`MoveToCutting`).
// - Once the scissor is let go, the undo, restart and finish buttons show. The scissor only runs
//   forward along its path, crossing the fabric once per side of the pattern; so that a cut taken
//   back can be cut again, undo and restart also take the scissor back to where the crossing they
//   undid began (the start of the path after a restart), with its track forgotten. A restart
//   drops the backups of the cuts before it, so an undo never brings back a fabric it replaced.
// - Finish scores the fabric as it stands (`CalculateMatch`), then builds and reveals the product
//   (`FinishCut`). When the reveal is over, the level-complete panel shows "NN% MATCH!" with end
//   stars by the score, and the score's share of the level's reward is paid: counted up on the
//   panel and added to the money, saved by the panel's next button (`OnNextButton`).
#pragma once

#include <cstdint>
#include <vector>

#include "platform/Engine.h"
#include "platform/packages/slicing/Slicing.h"
#include "platform/ui/Widgets.h"

class BezierFollowScript;
class GameController;
class TnD_BonusObject;
class TnD_CuttingManager;
class UIController;

class TnD_CuttingLevel final : public engine::Behaviour {
    ENGINE_COMPONENT(TnD_CuttingLevel)
public:
    static constexpr float kToPhotoSpotSeconds = 0.5f;
    // From the finish press until the product has flown into place (the manager waits 1.5 s for
    // the final picture, then moves the product for 1 s).
    static constexpr float kRevealSeconds = 3.0f;

    engine::Handle<TnD_CuttingManager> manager;
    engine::Handle<TnD_BonusObject> garment;
    engine::Vec3 photoSpot{0.0f};  // where the garment hangs for its picture
    engine::Handle<BezierFollowScript> scissorPath;
    std::vector<float> crossingStarts;  // distance along the scissor's path where each crossing begins
    engine::Handle<engine::SceneObject> cuttingButton;    // shown while dyeing
    engine::Handle<engine::SceneObject> cuttingControls;  // undo, restart, finish
    engine::Handle<engine::Text> tipText;
    engine::Handle<UIController> ui;
    engine::Handle<GameController> gc;
    int reward = 500;  // what a 100% cut pays

    bool cuttingStarted = false;
    bool finished = false;
    int cutsStanding = 0;  // slices of the fabric as it is now
    int32_t income = 0;    // paid at the end

    void OnCuttingButton();
    void OnSlice(const engine::slicing::SliceResult& slice);
    void OnUndoButton();
    void OnRestartButton();
    void OnFinishButton();

    // The end stars a cut earns: three for a perfect cut, two above half, one otherwise.
    static int32_t EndStarsFor(float score);
    // What a score pays of `reward`.
    static int32_t IncomeFor(float score, int reward);

    void Update() override;

private:
    engine::Sequence BringToPhotoSpot();
    engine::Sequence ShowResult(float score);
    void KeepBackupFabric();
    void RewindScissor(float distance);
    void SetTip(const char* text);
};
