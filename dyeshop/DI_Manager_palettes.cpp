// The palettes of the spray and sticker stations, their locks, the brush size, the unlock ring
// shown after each sale, and nothing else.
#include <cmath>

#include "dyeshop/DI_Manager.h"
#include "platform/core/Log.h"
#include "dyeshop/Showing.h"
#include "platform/packages/paint/Brushes.h"
#include "platform/packages/paint/IsolateButton.h"
#include "shell/GameController.h"
#include "shell/PrefKeys.h"
#include "shell/TnD_AudioManager.h"
#include "shell/TnD_HapticManager.h"

namespace {

// Links each slot of a palette to the tool at the same index, and applies the stored unlocks. A
// locked slot carries its lock at child index `lockIndex`, which makes `lockIndex + 1` children.
void LinkPalette(engine::SceneObject& palette, engine::SceneObject* tools, int lockIndex,
                 std::string (*key)(int), engine::PreferenceStore& store) {
    for (int i = 0; i < prefkeys::kSlotCount; ++i) {
        engine::SceneObject* slot = palette.GetChild(i);
        if (slot == nullptr) continue;
        auto* isolate = slot->GetComponent<engine::IsolateButton>();
        if (isolate && tools) isolate->target = tools->GetChild(i);
        if (slot->childCount() != lockIndex + 1) continue;  // an unlocked slot, or one built otherwise
        if (store.HasKey(key(i)))
            slot->GetChild(lockIndex)->SetActive(false);
        else if (isolate)
            isolate->set_enabled(false);
    }
}

struct RingStep {
    int percent;
    int icon;  // index into the mode icons; -1 for the bonus icon
};

RingStep StepFor(int32_t progressed) {
    if (progressed <= 2) return {50, 0};
    if (progressed <= 7) return {25, 1};
    if (progressed <= 13) return {20, 2};
    return {25, -1};
}

}  // namespace

void DI_Manager::PopulatePalletes() {
    engine::SceneObject* tools = scene()->FindWithTag("Tools");
    if (colorPallete) LinkPalette(*colorPallete, tools ? tools->GetChild(0) : nullptr, 0, prefkeys::ColorSlot, prefs());
    if (stickerPallete)
        LinkPalette(*stickerPallete, tools ? tools->GetChild(1) : nullptr, 1, prefkeys::StickerSlot, prefs());
}

engine::Sequence DI_Manager::EnablePallete(Object pallete, float delay) {
    co_await engine::WaitSeconds(delay);
    dyeshop::Show(pallete, true);
}

void DI_Manager::DisableColorPallete() {
    dyeshop::Show(colorPallete, false);
}

void DI_Manager::ChangeBrushSize(float r) {
    // Spraying through a stencil wants a brush of at least 1. Raising the slider's minimum moves
    // its handle, and the brush takes the slider's value, so the slider shows the size in use.
    if (curStage == Stage::SprayStencil && brushSize) {
        brushSize->set_minValue(1.0f);
        r = brushSize->value();
    }
    // Every can sprays at the slider's size, so picking another colour keeps it.
    engine::SceneObject* tools = scene()->FindWithTag("Tools");
    if (engine::SceneObject* cans = tools ? tools->GetChild(0) : nullptr)
        for (auto* brush : cans->GetComponentsInChildren<engine::SphereBrush>(true)) brush->radius = r;
}

engine::Sequence DI_Manager::ActivateUnlockable() {
    co_await engine::NextFrame();
    dyeshop::Show(unlockablePanel, true);
    int fill = prefs().GetInt(prefkeys::kUnlockableFill, 0);
    if (fill < 0 || fill > 100) {
        engine::LogWarning("dyeshop", "UnlockableFill " + std::to_string(fill) + " is outside 0..100; the ring starts empty");
        fill = 0;
    }
    const RingStep step = StepFor(gc ? gc->progressedLevels : 1);
    if (unlockableImg) {
        if (step.icon < 0)
            unlockableImg->sprite = bonusIconImg;
        else if (static_cast<size_t>(step.icon) < modeIcons.size())
            unlockableImg->sprite = modeIcons[static_cast<size_t>(step.icon)];
    }
    if (fill > 0 && audioManager) audioManager->PlayEffect(audioManager->counterCashClip, 0.3f);
    // The ring fills to 100 at the most: a step that would pass it lands on the unlock instead,
    // and the rest starts the next ring.
    const int target = std::min(fill + step.percent, 100);
    for (float t = 0.0f; t < 1.0f;) {
        t += time().deltaTime;
        const float now = engine::Lerp(static_cast<float>(fill), static_cast<float>(target), t);
        if (unlockableRing) unlockableRing->set_fillAmount(now / 100.0f);
        if (unlockablePercentage) unlockablePercentage->text = std::to_string(engine::RoundHalfToEven(now)) + "%";
        if (hapticManager) hapticManager->PlayTransient(0.5f, 1.0f);
        co_await engine::NextFrame();
    }
    if (audioManager) audioManager->StopEffect();
    const int overflow = fill + step.percent - target;
    fill = target;
    if (fill == 100) {
        if (audioManager) audioManager->PlayEffect(audioManager->starClip, 0.3f);
        if (unlockableImg) unlockableImg->color = engine::Color::White();
        fill = overflow;
        if (unlockablePercentage) {
            unlockablePercentage->fontSize = 75.0f;
            unlockablePercentage->text =
                (gc ? gc->progressedLevels : 1) <= 20 ? "NEW MODE\nUNLOCKED!" : "BULK ORDER\nUNLOCKED!";
        }
    }
    prefs().SetInt(prefkeys::kUnlockableFill, fill);
}
