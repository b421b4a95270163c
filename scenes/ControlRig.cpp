#include "scenes/ControlRig.h"

#include "dyeshop/DI_Manager.h"
#include "platform/ui/Widgets.h"
#include "shell/GameController.h"
#include "shell/LevelLoader.h"
#include "shell/TnD_AudioManager.h"
#include "shell/TnD_HapticManager.h"
#include "shell/UIController.h"

using engine::SceneObject;

namespace {

engine::Text& AddText(engine::Scene& scene, SceneObject& parent, const char* name, const char* text, float size) {
    auto& object = scene.CreateObject(name, &parent);
    auto& label = object.AddComponent<engine::Text>();
    label.text = text;
    label.fontSize = size;
    return label;
}

SceneObject& AddPanel(engine::Scene& scene, SceneObject& parent, const char* name, bool shown) {
    auto& panel = scene.CreateObject(name, &parent);
    panel.SetActive(shown);
    return panel;
}

// A settings toggle: child 0 is its icon, child 1 its "off" mark (hidden while the setting is on).
SceneObject& AddToggle(engine::Scene& scene, SceneObject& parent, const char* name, UIController& ui,
                       void (UIController::*press)()) {
    auto& toggle = scene.CreateObject(name, &parent);
    scene.CreateObject(std::string(name) + "Icon", &toggle);
    AddPanel(scene, toggle, (std::string(name) + "Off").c_str(), false);
    toggle.AddComponent<engine::Button>().AddListener<UIController>(ui, [press](UIController& u) { (u.*press)(); });
    return toggle;
}

template <class T>
void AddButton(engine::Scene& scene, SceneObject& parent, const char* name, T& target, void (T::*press)()) {
    auto& object = scene.CreateObject(name, &parent);
    object.AddComponent<engine::Button>().AddListener<T>(target, [press](T& t) { (t.*press)(); });
}

void BuildInterface(engine::Scene& scene, SceneObject& uiObject, UIController& ui) {
    ui.levelText = AddText(scene, uiObject, "levelText", "LEVEL 1", 70.0f);
    auto& moneyPanel = AddPanel(scene, uiObject, "totalMoneyPanel", true);
    ui.totalMoneyPanel = moneyPanel;
    ui.totalMoneyTxt = AddText(scene, moneyPanel, "totalMoneyTxt", "$0", 60.0f);
    ui.hudPanel = AddPanel(scene, uiObject, "hudPanel", true);
    ui.fadePanel = AddPanel(scene, uiObject, "fadePanel", false);
    AddButton(scene, uiObject, "settingsBtn", ui, &UIController::ActivateSettingsPanel);
    auto& settings = AddPanel(scene, uiObject, "settingsPanel", false);
    ui.settingsPanel = settings;
    ui.sfxBtn = AddToggle(scene, settings, "sfxBtn", ui, &UIController::OnSFXButton);
    ui.vibrationBtn = AddToggle(scene, settings, "vibrationBtn", ui, &UIController::OnVibrateButton);
    AddButton(scene, settings, "closeSettingsBtn", ui, &UIController::DeactivateSettingsPanel);
}

void BuildHaptics(engine::Scene& scene, SceneObject& root, const GameAssets& assets) {
    auto& haptics = scene.CreateObject("HapticManager", &root).AddComponent<TnD_HapticManager>();
    haptics.stampAHAP = assets.stampAHAP;
    haptics.starsAHAP = assets.starsAHAP;
    haptics.moneyAHAP = assets.moneyAHAP;
    haptics.splashAHAP = assets.splashAHAP;
}

void BuildAudio(engine::Scene& scene, SceneObject& root) {
    auto& object = scene.CreateObject("AudioManager", &root);
    auto& audio = object.AddComponent<TnD_AudioManager>();
    audio.effects = scene.CreateObject("effects", &object).AddComponent<engine::AudioSource>();
    audio.gameplay = scene.CreateObject("gameplay", &object).AddComponent<engine::AudioSource>();
    TnD_AudioManager::Clip* clips[] = {&audio.splashClip, &audio.rippleClip, &audio.dipOutClip, &audio.steamClip,
                                       &audio.steamPuffClip, &audio.canShakeClip, &audio.canSprayClip, &audio.stampClip,
                                       &audio.levelCompleteClip, &audio.starClip, &audio.starBurstClip,
                                       &audio.counterCashClip, &audio.counterPercentageClip, &audio.cheerClip,
                                       &audio.confettiClip, &audio.soldClip, &audio.customerClip};
    const char* names[] = {"splashClip", "rippleClip", "dipOutClip", "steamClip", "steamPuffClip", "canShakeClip",
                           "canSprayClip", "stampClip", "levelCompleteClip", "starClip", "starBurstClip",
                           "counterCashClip", "counterPercentageClip", "cheerClip", "confettiClip", "soldClip",
                           "customerClip"};
    for (size_t i = 0; i < std::size(clips); ++i) *clips[i] = SoundClip(names[i]);
}

}  // namespace

ControlRig BuildControlRig(engine::Scene& scene, const LevelEntry& entry, const GameAssets& assets) {
    ControlRig rig;
    rig.root = &scene.CreateObject("DI_Manager");
    rig.root->AddComponent<DI_Manager>();

    rig.gameController = &scene.CreateObject("GameController", rig.root);
    auto& gc = rig.gameController->AddComponent<GameController>();
    gc.replayState = entry.replayState;
    gc.timeElapsed = assets.timeElapsed;
    if (entry.kind == SceneKind::Loader) rig.gameController->AddComponent<LevelLoader>();

    rig.ui = &scene.CreateObject("UIController", rig.root);
    BuildInterface(scene, *rig.ui, rig.ui->AddComponent<UIController>());
    BuildHaptics(scene, *rig.root, assets);
    BuildAudio(scene, *rig.root);
    return rig;
}
