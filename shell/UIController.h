// The screen-space interface of a level: the HUD texts, the panels and the settings toggles.
#pragma once

#include <cstdint>

#include "platform/Engine.h"
#include "platform/ui/Widgets.h"

class DI_Manager;
class GameController;
class TnD_AudioManager;

class UIController final : public engine::Behaviour {
    ENGINE_COMPONENT(UIController)
public:
    engine::Handle<DI_Manager> manager;
    engine::Handle<GameController> gc;
    engine::Handle<TnD_AudioManager> audioManager;
    engine::Handle<engine::SceneObject> levelCompletePanel;
    engine::Handle<engine::SceneObject> gameOverPanel;
    engine::Handle<engine::SceneObject> hudPanel;
    engine::Handle<engine::SceneObject> hudBonusPanel;
    engine::Handle<engine::SceneObject> startPanel;
    engine::Handle<engine::SceneObject> fadePanel;
    engine::Handle<engine::SceneObject> settingsPanel;
    engine::Handle<engine::Text> levelText;
    engine::Handle<engine::Text> levelCompleteText;
    engine::Handle<engine::Text> totalMoneyTxt;
    engine::Handle<engine::Text> incomeMoneyTxt;
    engine::Handle<engine::SceneObject> totalMoneyPanel;
    engine::Handle<engine::SceneObject> vibrationBtn;
    engine::Handle<engine::SceneObject> sfxBtn;

    void Awake() override;

    // Shows the level number and the money total.
    void UpdateLevelStats();
    void ActivateSettingsPanel();
    void DeactivateSettingsPanel();
    void OnVibrateButton();
    void OnSFXButton();
    void ActivateFadeScreen();
    void ActivateTotalMoneyPanel();
};
