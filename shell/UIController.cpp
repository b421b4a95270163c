#include "shell/UIController.h"

#include <string>

#include "dyeshop/DI_Manager.h"
#include "shell/GameController.h"
#include "shell/TnD_AudioManager.h"

namespace {
void Show(engine::Handle<engine::SceneObject>& panel, bool show) {
    if (panel) panel->SetActive(show);
}
}  // namespace

void UIController::Awake() {
    manager = GetComponentInParent<DI_Manager>();
    if (manager) {
        for (const auto& child : manager->gameObject().children())
            if (auto* found = child->GetComponent<GameController>()) {
                gc = found;
                break;
            }
    }
    audioManager = gameObject().root().GetComponentInChildren<TnD_AudioManager>(true);
}

void UIController::UpdateLevelStats() {
    if (!gc) return;
    // Appending keeps GCC 12's false -Wrestrict alarm on `literal + string` quiet.
    if (levelText) (levelText->text = "LEVEL ") += std::to_string(gc->currentLevel);
    if (totalMoneyTxt) (totalMoneyTxt->text = "$") += std::to_string(gc->currentMoney);
}

void UIController::ActivateSettingsPanel() {
    if (startPanel && startPanel->activeSelf()) startPanel->SetActive(false);
    Show(settingsPanel, true);
}

void UIController::DeactivateSettingsPanel() {
    if (startPanel && !startPanel->activeSelf()) startPanel->SetActive(true);
    Show(settingsPanel, false);
}

void UIController::OnVibrateButton() {
    if (manager) manager->ToggleVibrations();
}

void UIController::OnSFXButton() {
    if (manager) manager->ToggleSFX();
}

void UIController::ActivateFadeScreen() { Show(fadePanel, true); }

void UIController::ActivateTotalMoneyPanel() { Show(totalMoneyPanel, true); }
