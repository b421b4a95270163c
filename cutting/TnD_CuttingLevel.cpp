#include "cutting/TnD_CuttingLevel.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "behaviours/BezierFollowScript.h"
#include "bonus/TnD_BonusObject.h"
#include "cutting/TnD_CuttingManager.h"
#include "platform/core/Log.h"
#include "platform/render/MeshRenderers.h"
#include "shell/GameController.h"
#include "shell/UIController.h"
#include "tools/DragMouseToMove.h"

using engine::SceneObject;
using engine::Vec3;

namespace {

void Show(const engine::Handle<SceneObject>& object, bool shown) {
    if (object && object->activeSelf() != shown) object->SetActive(shown);
}

}  // namespace

int32_t TnD_CuttingLevel::EndStarsFor(float score) {
    if (score >= 100.0f) return 3;
    return score > 50.0f ? 2 : 1;
}

int32_t TnD_CuttingLevel::IncomeFor(float score, int reward) {
    return engine::TruncateToInt(engine::Clamp(score, 0.0f, 100.0f) / 100.0f * static_cast<float>(reward));
}

void TnD_CuttingLevel::SetTip(const char* text) {
    if (tipText) tipText->text = text;
}

void TnD_CuttingLevel::OnCuttingButton() {
    if (cuttingStarted || !garment || !manager) return;
    cuttingStarted = true;
    Show(cuttingButton, false);
    SetTip("");
    if (auto* drag = garment->GetComponent<DragMouseToMove>()) drag->set_enabled(false);
    StartSequence(BringToPhotoSpot());
    garment->MoveToCutting();  // unlined for its picture, taken in 1.5 s
    KeepBackupFabric();
}

engine::Sequence TnD_CuttingLevel::BringToPhotoSpot() {
    const Vec3 from = garment->transform().position();
    for (float t = 0.0f; t < 1.0f;) {
        t += time().deltaTime / kToPhotoSpotSeconds;
        if (!garment) co_return;
        garment->transform().set_position(engine::Lerp(from, photoSpot, engine::Clamp01(std::sin(t * engine::kPi * 0.5f))));
        co_await engine::NextFrame();
    }
}

// The garment as it will be photographed, in its rest shape, hidden where it hangs for the picture.
void TnD_CuttingLevel::KeepBackupFabric() {
    auto* skin = garment->GetComponent<engine::SkinnedMeshRenderer>();
    if (!skin || !skin->sharedMesh) return;
    SceneObject& copy = scene()->CreateObject("backupFabric");
    copy.set_layer(garment->gameObject().layer());
    copy.transform().set_position(photoSpot);
    copy.transform().set_rotation(garment->transform().rotation());
    copy.transform().set_localScale(garment->transform().localScale());
    auto mesh = skin->sharedMesh->Copy();
    if (garment->vertices.size() == mesh->vertices.size()) mesh->vertices = garment->vertices;
    mesh->RecalculateNormals();
    mesh->RecalculateBounds();
    copy.AddComponent<engine::MeshFilter>().sharedMesh = mesh;
    copy.AddComponent<engine::MeshRenderer>().sharedMaterials = skin->sharedMaterials;
    copy.SetActive(false);
    manager->backupFabric = &copy;
}

void TnD_CuttingLevel::OnSlice(const engine::slicing::SliceResult&) { ++cutsStanding; }

void TnD_CuttingLevel::RewindScissor(float distance) {
    if (!scissorPath) return;
    scissorPath->distanceTravelled = distance;
    scissorPath->hasEnded = false;
    if (scissorPath->pathSource)
        scissorPath->transform().set_position(scissorPath->pathSource->path().GetPointAtDistance(distance));
    // The jump back is no cut: the track is forgotten, and the next press starts a new one.
    if (auto* slicer = scissorPath->GetComponent<engine::slicing::TrackedSlicer2D>()) slicer->set_enabled(false);
}

void TnD_CuttingLevel::OnUndoButton() {
    if (finished || !manager) return;
    const bool hasBackup = std::any_of(manager->backups.begin(), manager->backups.end(),
                                       [](const engine::Handle<SceneObject>& b) { return static_cast<bool>(b); });
    if (!hasBackup) return OnRestartButton();  // as UndoCut does, with the scissor taken back too
    manager->UndoCut();
    cutsStanding = std::max(0, cutsStanding - 1);
    if (!crossingStarts.empty())
        RewindScissor(crossingStarts[std::min<size_t>(static_cast<size_t>(cutsStanding), crossingStarts.size() - 1)]);
}

void TnD_CuttingLevel::OnRestartButton() {
    if (finished || !manager) return;
    SceneObject* before = manager->resetSprite.Get();
    manager->RestartCutting();
    if (!manager->resetSprite || manager->resetSprite.Get() == before) return;  // refused
    // The cuts before the restart are gone for good: an undo now has nothing to bring back (it
    // restarts, which the fresh fabric refuses while it is uncut).
    for (auto& backup : manager->backups)
        if (backup) scene()->Destroy(*backup);
    manager->backups.clear();
    cutsStanding = 0;
    RewindScissor(0.0f);
}

void TnD_CuttingLevel::OnFinishButton() {
    if (finished || !manager || !cuttingStarted) return;
    finished = true;
    Show(cuttingControls, false);
    SetTip("");
    // Scored as the fabric stands, before the finish turns it into the product.
    const float score = manager->CalculateMatch();
    manager->FinishCut();
    StartSequence(ShowResult(score));
}

engine::Sequence TnD_CuttingLevel::ShowResult(float score) {
    co_await engine::WaitSeconds(kRevealSeconds);
    income = IncomeFor(score, reward);
    if (gc) gc->IncrementMoney(income);
    if (!ui) co_return;
    if (ui->totalMoneyTxt && gc) ui->totalMoneyTxt->text = Dollars(gc->currentMoney);
    ui->ActivateLevelComplete(EndStarsFor(score));
    if (ui->levelCompleteText)
        ui->levelCompleteText->text = std::to_string(engine::RoundHalfToEven(score)) + "% MATCH!";
    StartSequence(ui->CollectMoney(income));  // then the panel's buttons come up
}

void TnD_CuttingLevel::Update() {
    if (!cuttingStarted || finished || !scissorPath) return;
    // The scissor is let go a second after the fabric's picture: the cutting controls come with it.
    if (scissorPath->enabled() && cuttingControls && !cuttingControls->activeSelf()) {
        Show(cuttingControls, true);
        SetTip("HOLD TO CUT ALONG THE PATTERN");
    }
    if (scissorPath->hasEnded && tipText && tipText->text != "TAP FINISH!") SetTip("TAP FINISH!");
    else if (!scissorPath->hasEnded && tipText && tipText->text == "TAP FINISH!") SetTip("HOLD TO CUT ALONG THE PATTERN");
}
