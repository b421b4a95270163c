// The screen-space interface of a level: the start panel that waits for the first tap, the HUD
// (level number, money), the level-complete and game-over panels, the settings panel, the guide
// button, the praise, scold and cash popups, and the two money count-ups of a sale.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/Engine.h"
#include "platform/ui/Widgets.h"

class DI_Manager;
class GameController;
class TnD_AudioManager;
class DragMouseToMove;

class UIController final : public engine::Behaviour {
    ENGINE_COMPONENT(UIController)
public:
    using Object = engine::Handle<engine::SceneObject>;
    using Template = std::shared_ptr<engine::SceneObject>;

    engine::Handle<DI_Manager> manager;
    engine::Handle<GameController> gc;
    engine::Handle<TnD_AudioManager> audioManager;
    Object levelCompletePanel;
    Object gameOverPanel;
    Object hudPanel;
    Object hudBonusPanel;
    Object startPanel;
    Object fadePanel;
    Object settingsPanel;
    Object tapToStartTxt, tutorialPanel;
    Template expressionTxtPositive;
    Template expressionStaticTxt;
    Template cashExpression;
    Object expressionStaticHolder;
    std::vector<std::string> expressionTextsPositive, expressionTextsNegative, expressionPerfectTexts;
    std::vector<engine::Color> expressionColors, expressionPerfectColors;
    engine::Handle<engine::Text> levelText;
    engine::Handle<engine::Text> levelCompleteText;
    engine::Handle<engine::Text> totalMoneyTxt;
    engine::Handle<engine::Text> incomeMoneyTxt;
    Object totalMoneyPanel;
    Object guideBtn;
    bool hasGuideAppeared = false;
    Object gdprBtn;
    Object vibrationBtn, sfxBtn;
    int32_t perfectCounter = 0;

    void Awake() override;
    void Start() override;

    void ActivateStartScreen();
    void DeactivateStartPanel();
    // Shows the level number and the money total.
    void UpdateLevelStats();
    void ActivateLevelComplete(int32_t stars);
    void ActivateGameOverPanel();
    void ActivateSettingsPanel();
    void DeactivateSettingsPanel();
    void OnVibrateButton();
    void OnSFXButton();
    void ActivateFadeScreen();
    void ActivateTotalMoneyPanel();
    engine::Sequence DeactivateGuideButton(float delay);
    // Wired to scene controls; they have nothing to do in this game.
    void ActivateGuideButton() {}
    void OnGuideButton() {}
    void CheckGDPR() {}
    void ShowGDPR() {}
    // Counts the income of a sale up in the reward panel, then brings up the sale buttons.
    engine::Sequence CollectMoney(int32_t income);
    // Counts the money total up after the sale, then ends the level.
    engine::Sequence UpdateTotalMoney(int32_t income);
    void SpawnExpressionPositive();
    void SpawnExpressionNegative();
    void SpawnStaticExpressionPositive(bool isPerfect);
    engine::Sequence SpawnPositiveCash(int32_t amount, engine::Vec3 startPos, engine::Vec3 endPos, float mult);
    engine::Sequence SpawnNegativeCash(int32_t amount, engine::Vec3 startPos, engine::Vec3 endPos);

private:
    DragMouseToMove* GarmentDrag() const;
    engine::SceneObject* SpawnUnderHolder(const Template& popup);
    engine::Sequence CashFlight(int32_t amount, engine::Vec3 startPos, engine::Vec3 endPos, float rate, int maxChildren,
                                bool lost);
    void PlayState(Object& object, const char* state);
};

// "$" followed by the amount.
std::string Dollars(int64_t amount);
// The count-ups ease out: the share of the way at time t (0..1) is sin(t x 90 degrees).
int32_t EaseOutCount(int64_t from, int64_t to, float t);
