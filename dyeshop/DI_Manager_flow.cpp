// The level's walk through its stations. The garment is always dyed first; the station flags
// decide what follows. Each completion moves the garment on (the garment performs the moves), shows
// the next station's palette and tip, and sets the stage. The start sequences keep the old stage
// until their wait ends, so one press of the complete button completes one stage.
#include "dyeshop/DI_Manager.h"
#include "dyeshop/DI_Player.h"
#include "dyeshop/Showing.h"
#include "platform/packages/paint/PaintableMesh.h"
#include "shell/GameController.h"
#include "shell/TnD_AudioManager.h"
#include "shell/TnD_HapticManager.h"
#include "shell/UIController.h"
#include "tools/DragMouseToMove.h"
#include "tools/TnD_Stencil.h"

namespace {

using dyeshop::Show;
using dyeshop::ShowWidget;

// Switches on every paintable surface of the stencil, so the spray can paint through it.
void EnableStencilPaint(const engine::Handle<engine::SceneObject>& stencil) {
    // RandomizeLevel passes the player's stencil unchecked, and a scene without one must fall
    // through here.
    if (!stencil) return;
    for (engine::PaintableMesh* paintable : stencil->GetComponents<engine::PaintableMesh>()) paintable->set_enabled(true);
}

}  // namespace

void DI_Manager::ShowTip(const char* tip) {
    if (instructionsTxt) instructionsTxt->text = tip;
}

// Flags are only ever switched on here, never off, so whatever the scene itself asks for stays. Up
// to sceneCount progressed levels the scene's own flags stand, and only the stencil's surfaces are
// enabled.
void DI_Manager::RandomizeLevel() {
    if (!gc) return;
    const int sceneCount = scenes().list().Count();
    if (gc->progressedLevels > sceneCount) {
        // Past the first pass through the scenes: the early scenes always iron, and the stencil and
        // the stickers come with even odds.
        if (scenes().activeBuildIndex() <= 2) canIron = true;
        const float r1 = random().Range(0.0f, 1.0f);
        // The stencil is added only to a level that irons. The stickers then need the stencil, so
        // a scene that irons but sets neither flag gets both about one time in four.
        if (canIron && r1 >= 0.5f && !canSprayStencil) canSprayStencil = true;
        const float r2 = random().Range(0.0f, 1.0f);
        if (canSprayStencil) {
            if (r2 >= 0.5f) canStickerStencil = true;
            if (player && player->stencil) {
                EnableStencilPaint(player->stencil);
                if (auto* stencil = player->stencil->GetComponent<TnD_Stencil>()) stencil->RandomizePrint();
            }
        }
    } else if (canSprayStencil && player) {
        EnableStencilPaint(player->stencil);
    }
}

// Runs the completion of the current stage once. The handlers pick the next station themselves;
// this method keeps the books and sets how long the complete button rests.
void DI_Manager::CallNextStage() {
    if (completedStage_ == curStage) return;  // already completed, by a press or by its tool
    // Saved first because a handler may change curStage before it returns: StartIroning sets
    // Ironing at once. Marking curStage afterwards would record Ironing as completed, and the next
    // press would be ignored.
    const Stage completing = curStage;
    float delay = 3.0f;
    switch (curStage) {
        case Stage::Dye: OnCompleteDye(); break;
        case Stage::SprayStencil: OnCompleteSprayStencil(); delay = 2.0f; break;
        case Stage::SprayFree: OnCompleteSprayFree(); delay = 1.0f; break;
        case Stage::Ironing: OnCompleteIroning(); break;
        case Stage::StickerStencil:
        case Stage::StickerFree: OnCompleteSticker(); delay = 1.0f; break;
        case Stage::Reveal:
        case Stage::Fold: break;
    }
    completedStage_ = completing;
    AcknowledgePress(delay);
}

// The delay is the time the complete button stays off. It runs after the handler, so the test
// below sees the stage the handler left behind.
void DI_Manager::AcknowledgePress(float delay) {
    if (hapticManager) hapticManager->ButtonPress();
    if (audioManager) audioManager->StopGameplay();
    // The sticker offer keeps the button off until the player answers it.
    if (curStage != Stage::SprayStencil && !(canStickerStencil && canStickerFree))
        StartSequence(ResetButton(completeBtn, delay));
}

// The order of the tests is the order of the stations: ironing, then stencil, then stickers, then
// the reveal. A later station's flag isn't lost when an earlier one wins, since each completion
// tests the flags again.
void DI_Manager::OnCompleteDye() {
    if (!player) return;
    EndDyeing();
    if (canIron) {
        StartIroning();
    } else if (canSprayStencil) {
        StartSequence(StartSprayStencil(2.0f));
    } else if (canStickerStencil) {
        StartSequence(StartSticker(0.0f));  // from dyeing: the freehand sticker stage
    } else {
        StartSequence(player->MoveToReveal());
        StartSequence(LevelComplete(2.0f));
    }
}

// Closes the dye stage without choosing a next station. The stage is marked completed here as well
// as in CallNextStage, so a direct call also turns away a later press.
void DI_Manager::EndDyeing() {
    if (!player) return;
    completedStage_ = Stage::Dye;
    player->OnFinishDipping();
    dyePercentage = engine::RoundHalfToEvenF(player->ValidateMatch());
    player->CheckObjectRotation();
    // The match is already rounded, so 94.6 becomes 95 and counts as a full 100, while 94.5 rounds
    // to the even 94 and stays there without stars.
    if (dyePercentage >= 95.0f) {
        dyePercentage = 100.0f;
        if (stagesCount >= 1) player->SpawnStars();
    }
    Show(matchImage, false);
    if (player->drag) player->drag->set_enabled(false);
}

void DI_Manager::StartIroning() {
    if (player) StartSequence(player->MoveToIroning());
    // A flip button left in a corner comes up to the complete button's height.
    if (flipBtn && completeBtn) {
        engine::Transform& flip = flipBtn->transform();
        const engine::Vec3 at = flip.position();
        // Only x below 200 counts as a corner: a button at x 150 keeps its x and takes the new
        // height, one at x 200 isn't touched.
        if (at.x < 200.0f) flip.set_position({at.x, completeBtn->transform().position().y, 0.0f});
    }
    StartSequence(ResetButton(flipBtn, 1.0f));
    ShowTip("TIP: DRAG TO IRON");
    // Set at once, unlike in the start sequences, so callers must not rely on the old stage after
    // this returns.
    curStage = Stage::Ironing;
}

// CallNextStage has its own guard; this one covers a direct call. Since curStage may stay Ironing
// until the next station's wait ends, the mark is what keeps a press in between from completing
// the stage twice.
void DI_Manager::OnCompleteIroning() {
    if (completedStage_ == Stage::Ironing) return;
    completedStage_ = Stage::Ironing;
    Show(ironMeter, false);
    if (player) player->OnCompleteIron();
    if (canSprayStencil) {
        StartSequence(StartSprayStencil(1.0f));
    } else if (canStickerStencil) {
        StartSequence(StartSticker(1.0f));  // from ironing: the stencil sticker stage
    } else {
        if (player) player->MoveIroningToFinish();
        curStage = Stage::Reveal;
        StartSequence(LevelComplete(2.0f));
        return;
    }
    // Reached only when another station follows, because the finishing branch returns earlier. The
    // progress must be exactly 1; 0.99 gives no stars.
    if (ironProgress == 1.0f && player) player->SpawnStars();
}

// The stage is read before the wait, as it tells where the garment comes from and so which move to
// start. The palette waits a further second: after dyeing, with a delay of 2, it appears about 3
// seconds in, while the stage changes at 2.
engine::Sequence DI_Manager::StartSprayStencil(float delay) {
    Show(crossheir, true);
    if (player) {
        if (curStage == Stage::Dye || curStage == Stage::StickerFree)
            StartSequence(player->MoveToSpraying());
        else if (curStage == Stage::Ironing)
            StartSequence(player->MoveIronToSpray());
    }
    co_await engine::WaitSeconds(delay);
    ShowTip("TIP: TAP TO SPRAY");
    StartSequence(EnablePallete(colorPallete, 1.0f));
    curStage = Stage::SprayStencil;
}

void DI_Manager::OnCompleteSprayStencil() {
    DisableColorPallete();
    Show(crossheir, false);
    if (canStickerStencil)
        PopValueAdPanel();  // the stage stays until the player answers the offer
    else
        CompleteSprayStencil();
}

// Two answers lead on from here, OnStickerStart and CompleteSprayStencil. Both go through
// HideValueAdPanel, which gives the complete button back after a second. The painters stay hidden,
// as both answers leave spraying.
void DI_Manager::PopValueAdPanel() {
    Show(valueAdPanel, true);
    if (completeBtn) completeBtn->interactable = false;
    if (player) Show(player->sprayPainters, false);
}

void DI_Manager::HideValueAdPanel() {
    Show(valueAdPanel, false);
    StartSequence(ResetButton(completeBtn, 1.0f));
}

// Serves both as the refusal of the sticker offer and as the direct way out when there is no
// offer; in the second case the panel it hides was not opened by this completion.
void DI_Manager::CompleteSprayStencil() {
    HideValueAdPanel();
    if (player) player->EndStencil();
    curStage = Stage::Reveal;
    if (player) StartSequence(player->MoveSprayToFinish());
    StartSequence(LevelComplete(2.5f));
}

void DI_Manager::OnStickerStart() {
    HideValueAdPanel();
    // The move is started here because StartSticker, coming from the stencil stage, only ends the
    // stencil and moves nothing.
    if (player) StartSequence(player->MoveSprayToStcker());
    StartSequence(StartSticker(0.0f));
}

engine::Sequence DI_Manager::StartSticker(float delay) {
    Show(crossheir, true);
    // Settled before the wait and kept across it, so the stage set at the end doesn't depend on
    // what curStage is by then. Without a player it stays false and the stencil sticker stage
    // follows.
    bool freehand = false;
    if (player) {
        if (curStage == Stage::Dye || curStage == Stage::SprayFree) {
            StartSequence(player->MoveToSticker());
            freehand = true;
        } else if (curStage == Stage::Ironing) {
            StartSequence(player->MoveIroningToSticker());
            player->EndStencil();
        } else {
            player->EndStencil();
        }
    }
    co_await engine::WaitSeconds(delay);
    ShowTip("TIP: TAP TO STICKER");
    StartSequence(EnablePallete(stickerPallete, 0.0f));
    if (freehand) {
        ShowWidget(flipBtn, true);
        curStage = Stage::StickerFree;
    } else {
        curStage = Stage::StickerStencil;
    }
}

// Freehand stickers can still lead to ironing or the stencil; stencil stickers go straight to the
// reveal.
void DI_Manager::OnCompleteSticker() {
    Show(crossheir, false);
    Show(stickerPallete, false);
    ShowWidget(flipBtn, false);
    if (curStage == Stage::StickerFree) {
        if (canIron) {
            StartIroning();
            return;
        }
        if (canSprayStencil) {
            StartSequence(StartSprayStencil(1.0f));
            // Returns before Reveal is set: StartSprayStencil has to find StickerFree in curStage,
            // or it would start no move for the garment.
            return;
        }
        if (player) StartSequence(player->EndStickerFree());
        StartSequence(LevelComplete(1.0f));
    } else {
        if (player) player->EndStickers();
        StartSequence(LevelComplete(2.5f));
    }
    curStage = Stage::Reveal;
}

engine::Sequence DI_Manager::StartSprayFree(float delay) {
    // Freehand spraying can only follow dyeing; a call in another stage changes nothing.
    if (curStage != Stage::Dye) co_return;
    if (player) StartSequence(player->MoveToSprayFree());
    co_await engine::WaitSeconds(delay);
    ShowTip("TIP: TAP TO SPRAY");
    StartSequence(EnablePallete(colorPallete, 0.0f));
    ShowWidget(flipBtn, true);
    curStage = Stage::SprayFree;
}

void DI_Manager::OnCompleteSprayFree() {
    DisableColorPallete();
    ShowWidget(flipBtn, false);
    if (canStickerFree) {
        StartSequence(StartSticker(0.0f));  // from freehand spraying: the freehand sticker stage
        // curStage is left at SprayFree, which StartSticker reads to choose the freehand route.
        return;
    }
    if (canIron) {
        StartIroning();
        return;
    }
    if (player) StartSequence(player->EndSprayFree());
    curStage = Stage::Reveal;
    StartSequence(LevelComplete(2.5f));
}

// The delay leaves time for the garment's last move. The accuracy is started a second ahead of the
// end stars, which branch on matchAccuracy. With a delay of 2.5 the panel comes at 2.5 seconds and
// the stars at 3.5.
engine::Sequence DI_Manager::LevelComplete(float delay) {
    co_await engine::WaitSeconds(delay);
    ShowWidget(completeBtn, false);
    if (ui) ui->ActivateLevelComplete(0);
    StartSequence(CalculateAccuracy());
    co_await engine::WaitSeconds(1.0f);
    StartSequence(ActivateEndStars());
}
