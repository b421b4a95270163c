/*
 * Builds the objects that levels share: a root with the level's manager, and under it the game
 * controller, the interface, the haptics and the audio. Each builder makes its part of the tree
 * and stores references to it in the controllers' fields, through which other code reaches it.
 * Child order matters throughout, both for what is drawn over what and where children are found by
 * index. The resulting ControlRig goes to a scene's own builder, as in the bonus series, which
 * adds its controls and may point some of these fields at its own objects.
 */
#include "scenes/ControlRig.h"

#include "scenes/HudArt.h"
#include "scenes/art/Palette.h"
#include "scenes/kit/Hud.h"

#include "dyeshop/DI_Manager.h"
#include "platform/animation/Animator.h"
#include "platform/ui/Layout.h"
#include "platform/ui/Widgets.h"
#include "shell/GameController.h"
#include "shell/LevelLoader.h"
#include "shell/PopupLifetime.h"
#include "shell/TnD_AudioManager.h"
#include "shell/TnD_HapticManager.h"
#include "shell/UIController.h"

using engine::Color;
using engine::SceneObject;
using engine::Vec2;

namespace {

using namespace hud;

// A settings toggle: child 0 is its icon, child 1 its "off" mark (hidden while the setting is on).
SceneObject& Toggle(engine::Scene& scene, SceneObject& parent, const char* name, const char* label, UIController& ui,
                    void (UIController::*press)(), float y) {
    auto& toggle = TapButton(scene, parent, name, ui, press, {0.5f, 0.5f}, {0, y}, {520, 150}, Color{0.33f, 0.7f, 0.95f, 1});
    // The label has to be made before the mark: their order among the toggle's children is what
    // gives them the indices 0 and 1.
    Label(scene, toggle, (std::string(name) + "Icon").c_str(), label, 56, {0.5f, 0.5f}, {0, 0});
    auto& off = scene.CreateObject(std::string(name) + "Off", &toggle);
    Place(off, {0.5f, 0.5f}, {0, 0}, {520, 12});
    off.AddComponent<engine::Image>().color = Color{0.85f, 0.15f, 0.2f, 1};
    // Hidden here, so a fresh toggle reads as on; this builder does not look at the stored
    // setting.
    off.SetActive(false);
    return toggle;
}


// The large tap target is made first, so the caption and the settings button come after it among
// the panel's children and lie over it. If it were made last, it would cover them where they
// overlap and take the settings button's taps there.
void BuildStartPanel(engine::Scene& scene, SceneObject& canvas, UIController& ui) {
    auto& start = Panel(scene, canvas, "startPanel", false);  // shown before the first frame
    ui.startPanel = start;
    // An invisible button, alpha 0, that catches the starting tap. Centred 120 below the middle
    // and 1500 high, it reaches 750 - 120 = 630 above the middle. The settings button's lower edge
    // is 110 + 70 = 180 below the top, so the two stay apart as long as the canvas is more than 2
    // * (630 + 180) = 1620 high.
    TapButton(scene, start, "startTap", ui, &UIController::DeactivateStartPanel, {0.5f, 0.5f}, {0, -120}, {1080, 1500},
              Color{1, 1, 1, 0.0f});
    ui.tapToStartTxt = Label(scene, start, "tapToStartTxt", "TAP TO START", 80, {0.5f, 0.3f}, {0, 0}).gameObject();
    auto& settings = TapButton(scene, start, "settingsBtn", ui, &UIController::ActivateSettingsPanel, {0.0f, 1.0f},
                               {110, -110}, {140, 140}, Color{1, 1, 1, 1});
    settings.GetComponent<engine::Image>()->sprite = hudart::Disc(Color{0.95f, 0.8f, 0.3f, 1});
    Label(scene, settings, "settingsLabel", "...", 70, {0.5f, 0.5f}, {0, 10});
}

void BuildSettingsPanel(engine::Scene& scene, SceneObject& canvas, UIController& ui) {
    auto& settings = Panel(scene, canvas, "settingsPanel", false);
    ui.settingsPanel = settings;
    auto& sheet = scene.CreateObject("settingsSheet", &settings);
    Place(sheet, {0.5f, 0.5f}, {0, 0}, {760, 900});
    sheet.AddComponent<engine::Image>().color = Color{0.18f, 0.16f, 0.32f, 0.95f};
    Label(scene, sheet, "settingsTitle", "SETTINGS", 72, {0.5f, 1.0f}, {0, -90});
    // Toggles are 150 high, so this one, centred at 120, spans 195 down to 45, and the next,
    // centred at -60, spans 15 down to -135. That leaves 30 between them; a third at the same step
    // of 180 would go at -240.
    ui.sfxBtn = Toggle(scene, sheet, "sfxBtn", "SOUND", ui, &UIController::OnSFXButton, 120);
    ui.vibrationBtn = Toggle(scene, sheet, "vibrationBtn", "VIBRATION", ui, &UIController::OnVibrateButton, -60);
    // No consent button: the consent screen belongs to the publisher's services, and a button that
    // opens nothing is not offered.
    auto& close = TapButton(scene, sheet, "closeSettingsBtn", ui, &UIController::DeactivateSettingsPanel, {1.0f, 1.0f},
                            {-60, -60}, {100, 100}, Color{0.9f, 0.3f, 0.35f, 1});
    engine::Text& cross = Label(scene, close, "closeSettingsLabel", "X", 64, {0.5f, 0.5f}, {0, 0});
    cross.gameObject().GetComponent<engine::UIRect>()->sizeDelta = {100, 90};  // within its button
}

// Returns the layer for the sale's panels, which is left empty here and handed on through the rig.
// The banner set here is not final for every level: the bonus series later points
// levelCompleteText at the one on its own end sheet.
SceneObject& BuildLevelComplete(engine::Scene& scene, SceneObject& canvas, UIController& ui, const GameAssets& assets) {
    auto& panel = Panel(scene, canvas, "levelCompletePanel", false);
    ui.levelCompletePanel = panel;
    Animate(panel, assets, "LevelCompletePanel");
    // The match and the end stars at the top, the sale's panels from the bottom up, and between
    // them the finished garment revolving on display (the camera frames it there).
    ui.levelCompleteText = Label(scene, panel, "levelCompleteText", "LEVEL COMPLETE!", 100, {0.5f, 1.0f}, {0, -300});
    // The end stars: child k - 1 is star k, whose child 0 is its dim image and child 1 its lit one.
    auto& stars = scene.CreateObject("Stars", &panel);
    Place(stars, {0.5f, 1.0f}, {0, -480}, {600, 200});
    const auto dimStar = hudart::Star(Color{0.35f, 0.3f, 0.45f, 1});
    const auto litStar = hudart::Star(art::kStarGold);
    // Made in order, so that star k is child k - 1. The offsets (k - 2) * 190 put the stars at
    // -190, 0 and 190, which leaves 30 between their 160 wide images, and the middle one stands 30
    // higher.
    for (int k = 1; k <= 3; ++k) {
        auto& star = scene.CreateObject("Star" + std::to_string(k), &stars);
        Place(star, {0.5f, 0.5f}, {static_cast<float>((k - 2) * 190), k == 2 ? 30.0f : 0.0f}, {160, 160});
        auto& dim = scene.CreateObject("Dim", &star);
        Place(dim, {0.5f, 0.5f}, {0, 0}, {160, 160});
        dim.AddComponent<engine::Image>().sprite = dimStar;
        auto& lit = scene.CreateObject("Lit", &star);
        Place(lit, {0.5f, 0.5f}, {0, 0}, {160, 160});
        lit.AddComponent<engine::Image>().sprite = litStar;
        // Only the dim image shows at first. The lit one lies exactly over it, so lighting a star
        // needs no more than activating its child 1.
        lit.SetActive(false);
    }
    // The sale's panels (the reward, the receipt, the buyer) are drawn under the income figure.
    auto& saleLayer = scene.CreateObject("saleLayer", &panel);
    saleLayer.AddComponent<engine::UIRect>().Stretch();
    // On the reward banner while the income counts; alone, as "SOLD", once the banner has gone.
    ui.incomeMoneyTxt = Label(scene, panel, "incomeMoneyTxt", "$0", 90, {0.5f, 0.0f}, {0, kIncomeY - 25});
    auto& buttons = scene.CreateObject("Buttons", &panel);
    // Centred 150 above the bottom edge and 240 high, the row spans 30 to 270. It is an empty
    // holder and starts inactive, so buttons put into it stay unseen until the row itself is
    // activated.
    Place(buttons, {0.5f, 0.0f}, {0, 150}, {900, 240});
    buttons.SetActive(false);
    return saleLayer;
}

// Prepares the popups as templates, which are kept in the UIController's fields and not placed
// under the canvas. Only their static holder is a real object in the interface.
void BuildPopups(engine::Scene& scene, SceneObject& canvas, UIController& ui, const GameAssets& assets) {
    auto& holder = scene.CreateObject("expressionStaticHolder", &canvas);
    Place(holder, {0.5f, 0.62f}, {0, 0}, {900, 200});
    ui.expressionStaticHolder = holder;
    auto popup = [&](const char* name, const char* controller, float lifetime, float size) {
        auto tree = engine::MakeTemplate(name);
        auto& rect = tree->AddComponent<engine::UIRect>();
        // The height follows the font size, so that the outlined line fits: 90 gives 126, and 110
        // gives 154.
        rect.sizeDelta = {900, size * 1.4f};
        auto& text = tree->AddComponent<engine::Text>();
        text.fontSize = size;
        text.outlineColor = Color{0.1f, 0.05f, 0.2f, 1};
        text.outlineDistance = 4.0f;
        // Popups come up over the controls, so their text must not take the taps meant for the
        // buttons beneath.
        text.raycastTarget = false;
        if (controller) tree->AddComponent<engine::Animator>().SetController(assets.animations.FindController(controller));
        // A lifetime of 0 adds no PopupLifetime at all, so whatever spawns such a popup must also
        // remove it. In the same way a null controller leaves the template without an Animator.
        if (lifetime > 0.0f) tree->AddComponent<PopupLifetime>().seconds = lifetime;
        return tree;
    };
    ui.expressionTxtPositive = popup("expressionTxtPositive", "ExpressionPopup", 1.0f, 90);
    ui.expressionStaticTxt = popup("expressionStaticTxt", "ExpressionStatic", 1.5f, 110);
    ui.cashExpression = popup("cashExpression", nullptr, 0.0f, 64);  // its flight removes it
    ui.expressionTextsPositive = {"GREAT!", "NICE!", "AWESOME!", "COOL!", "WOW!"};
    ui.expressionTextsNegative = {"OOPS!", "MISSED!", "TOO BAD!"};
    ui.expressionPerfectTexts = {"PERFECT!", "SUPERB!", "FLAWLESS!", "LEGENDARY!"};
    ui.expressionColors = {{1, 0.85f, 0.2f, 1}, {0.4f, 0.9f, 0.45f, 1}, {0.35f, 0.75f, 1, 1}, {1, 0.5f, 0.8f, 1},
                           {1, 1, 1, 1}};
    ui.expressionPerfectColors = {art::kStarGold, {1, 0.6f, 0.1f, 1}, {0.95f, 0.3f, 0.9f, 1}, {0.6f, 0.3f, 1, 1}};
}

// The panels are made in drawing order, later ones over earlier ones: play controls, bonus panel,
// start, settings, level complete, game over, fade, and last the popups' holder. A new panel's
// place in this sequence decides what it covers.
SceneObject& BuildInterface(engine::Scene& scene, SceneObject& canvas, UIController& ui, const GameAssets& assets) {
    // A phone held upright keeps the interface's width: a taller screen gives its extra height to
    // the middle of the screen, between what is anchored to the top and to the bottom.
    canvas.AddComponent<engine::Canvas>().matchWidthOrHeight = 0.0f;
    // The level text and the money panel hang from the canvas itself, not from hudPanel, so hiding
    // the play controls leaves both on screen.
    ui.levelText = Label(scene, canvas, "levelText", "LEVEL 1", 70, {0.5f, 1.0f}, {0, -110});
    auto& moneyPanel = scene.CreateObject("totalMoneyPanel", &canvas);
    Place(moneyPanel, {1.0f, 1.0f}, {-190, -110}, {320, 110});
    moneyPanel.AddComponent<engine::Image>().color = Color{0.12f, 0.5f, 0.25f, 0.85f};
    ui.totalMoneyPanel = moneyPanel;
    ui.totalMoneyTxt = Label(scene, moneyPanel, "totalMoneyTxt", "$0", 60, {0.5f, 0.5f}, {0, 0});
    auto& hud = Panel(scene, canvas, "hudPanel", true);
    ui.hudPanel = hud;
    // Right of the complete button, on its row: the palettes' band above stays clear.
    auto& guide = scene.CreateObject("guideBtn", &hud);
    Place(guide, {1.0f, 0.0f}, {-130, 180}, {150, 150});
    guide.AddComponent<engine::Image>().sprite = hudart::Disc(Color{0.98f, 0.6f, 0.25f, 1});
    Label(scene, guide, "guideLabel", "?", 90, {0.5f, 0.5f}, {0, 0});
    guide.AddComponent<engine::Button>();  // the level wires it to its garment's guide
    Animate(guide, assets, "GuideButton");
    ui.guideBtn = guide;
    // Must be left without children here: the bonus series makes its dip and order counters the
    // panel's children 0 and 1, and anything added earlier would shift them.
    ui.hudBonusPanel = Panel(scene, canvas, "hudBonusPanel", false);
    BuildStartPanel(scene, canvas, ui);
    BuildSettingsPanel(scene, canvas, ui);
    SceneObject& saleLayer = BuildLevelComplete(scene, canvas, ui, assets);
    auto& gameOver = Panel(scene, canvas, "gameOverPanel", false);
    Label(scene, gameOver, "gameOverTxt", "GAME OVER", 110, {0.5f, 0.6f}, {0, 0});
    ui.gameOverPanel = gameOver;
    // Made after all the other panels, so that its dark sheet covers every one of them. At alpha
    // 0.85 they still show through faintly.
    auto& fade = Panel(scene, canvas, "fadePanel", false);
    fade.AddComponent<engine::Image>().color = Color{0, 0, 0, 0.85f};
    ui.fadePanel = fade;
    BuildPopups(scene, canvas, ui, assets);
    return saleLayer;
}

// The running price, the progress bar and the three progress stars (child k - 1 is star k; its
// child 1 is the lit image).
void BuildPriceDisplay(engine::Scene& scene, UIController& ui, DI_Manager& manager, const GameAssets& assets) {
    // Needs BuildInterface to have run, since that sets hudPanel. Levels with a scale or a cutting
    // table skip this function, so there the rig leaves the manager's curValueText,
    // progressBarFill and progressStars unset.
    SceneObject& hud = *ui.hudPanel;
    // The price, the bar and its stars stand right of the design card, which takes the top left.
    constexpr float kBesideCard = 105.0f;
    // In a bonus series this label is made too, but the series' builder then points curValueText
    // at the label on its receipt.
    manager.curValueText = Label(scene, hud, "curValueText", "PRICE: $0", 64, {0.5f, 1.0f}, {kBesideCard, -220});
    Animate(manager.curValueText->gameObject(), assets, "CurValue");
    auto& bar = scene.CreateObject("progressBar", &hud);
    // Centred 105 right of the middle and 620 wide, the bar spans -205 to 415, which keeps the
    // space left of -205 free for the card.
    Place(bar, {0.5f, 1.0f}, {kBesideCard, -320}, {620, 44});
    bar.AddComponent<engine::Image>().color = Color{0.2f, 0.18f, 0.3f, 0.8f};
    manager.progressBarFill =
        FilledImage(scene, bar, "progressBarFill", Color{0.3f, 0.85f, 0.45f, 1}, engine::FillMethod::Horizontal);
    auto& stars = scene.CreateObject("progressStars", &hud);
    Place(stars, {0.5f, 1.0f}, {kBesideCard, -400}, {420, 110});
    manager.progressStars = stars;
    // Offsets of -130, 0 and 130 with 100 wide stars take up 180 to either side of the middle,
    // within the row's half width of 210.
    for (int k = 1; k <= 3; ++k) {
        auto& star = scene.CreateObject("ProgressStar" + std::to_string(k), &stars);
        Place(star, {0.5f, 0.5f}, {static_cast<float>((k - 2) * 130), 0}, {100, 100});
        auto& dim = scene.CreateObject("Dim", &star);
        Place(dim, {0.5f, 0.5f}, {0, 0}, {100, 100});
        dim.AddComponent<engine::Image>().sprite = hudart::Star(Color{0.35f, 0.3f, 0.45f, 1});
        auto& lit = scene.CreateObject("Lit", &star);
        Place(lit, {0.5f, 0.5f}, {0, 0}, {100, 100});
        lit.AddComponent<engine::Image>().sprite = hudart::Star(art::kStarGold);
        lit.SetActive(false);
    }
}

// Runs for every kind of level, and passes on the patterns already held by the game's assets;
// nothing is loaded here.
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
    // Two sources on objects of their own, so that what plays on one can be stopped or changed
    // without touching the other.
    audio.effects = scene.CreateObject("effects", &object).AddComponent<engine::AudioSource>();
    audio.gameplay = scene.CreateObject("gameplay", &object).AddComponent<engine::AudioSource>();
    // This list and the names below are matched by position, so a new clip must go into the same
    // place in both. An entry inserted in only one of them would give every later clip its
    // neighbour's sound.
    TnD_AudioManager::Clip* clips[] = {&audio.splashClip, &audio.rippleClip, &audio.dipOutClip, &audio.steamClip,
                                       &audio.steamPuffClip, &audio.canShakeClip, &audio.canSprayClip, &audio.stampClip,
                                       &audio.levelCompleteClip, &audio.starClip, &audio.starBurstClip,
                                       &audio.counterCashClip, &audio.counterPercentageClip, &audio.cheerClip,
                                       &audio.confettiClip, &audio.soldClip, &audio.customerClip};
    const char* names[] = {"splashClip", "rippleClip", "dipOutClip", "steamClip", "steamPuffClip", "canShakeClip",
                           "canSprayClip", "stampClip", "levelCompleteClip", "starClip", "starBurstClip",
                           "counterCashClip", "counterPercentageClip", "cheerClip", "confettiClip", "soldClip",
                           "customerClip"};
    // The count comes from the clips alone, so a names list that is shorter would be read past its
    // end.
    for (size_t i = 0; i < std::size(clips); ++i) *clips[i] = SoundClip(names[i]);
}

}  // namespace

// The scene owns all the objects made here; the rig only carries pointers to them, so it must not
// be used once they are gone. The manager sits on the root itself, where the bonus series looks it
// up and adds its BonusManager beside it.
ControlRig BuildControlRig(engine::Scene& scene, const LevelEntry& entry, const GameAssets& assets) {
    ControlRig rig;
    rig.root = &scene.CreateObject("DI_Manager");
    auto& manager = rig.root->AddComponent<DI_Manager>();

    rig.gameController = &scene.CreateObject("GameController", rig.root);
    auto& gc = rig.gameController->AddComponent<GameController>();
    gc.replayState = entry.replayState;
    gc.timeElapsed = assets.timeElapsed;
    // Only a loader entry gets this component, on the same object as its GameController.
    if (entry.kind == SceneKind::Loader) rig.gameController->AddComponent<LevelLoader>();

    rig.ui = &scene.CreateObject("UIController", rig.root);
    auto& ui = rig.ui->AddComponent<UIController>();
    // The UIController's own object doubles as the canvas: BuildInterface adds the Canvas to it
    // and hangs every panel below. This has to come before the price display, which is built
    // inside hudPanel.
    rig.saleLayer = &BuildInterface(scene, *rig.ui, ui, assets);
    // A dye shop's price (and the bonus series'); the scale and the cutting table have none.
    if (entry.kind != SceneKind::Weighing && entry.kind != SceneKind::BonusCutting)
        BuildPriceDisplay(scene, ui, manager, assets);
    BuildHaptics(scene, *rig.root, assets);
    BuildAudio(scene, *rig.root);
    return rig;
}
