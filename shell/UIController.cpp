/*
 * Switches the game's panels, writes its labels and runs the timed count-ups and popups. Panels,
 * labels and templates may be unset, in which case their step is skipped. The timed parts are
 * sequences that advance once a frame. UpdateTotalMoney also drives progress: it counts the total
 * up, adds the income to the GameController and then has it save and move on. Popups share one
 * holder, whose child count limits praise and cash popups.
 */
#include "shell/UIController.h"

#include <cmath>

#include "dyeshop/DI_Manager.h"
#include "platform/animation/Animator.h"
#include "shell/GameController.h"
#include "shell/TnD_AudioManager.h"
#include "tools/DragMouseToMove.h"

using engine::SceneObject;

namespace {

void Show(UIController::Object& panel, bool show) {
    if (panel) panel->SetActive(show);
}

bool Showing(const UIController::Object& panel) { return panel && panel->activeSelf(); }

// Prefers a text on the object itself, then takes one from its children, inactive ones included.
engine::Text* TextOf(SceneObject& object) {
    if (auto* text = object.GetComponent<engine::Text>()) return text;
    return object.GetComponentInChildren<engine::Text>(true);
}

}  // namespace

// The sign follows the dollar mark: -5 gives "$-5".
std::string Dollars(int64_t amount) {
    std::string s = "$";
    s += std::to_string(amount);
    return s;
}

// Counts fast at first and slows towards the end: from 0 to 100, t = 0.5 gives sin(45 degrees) =
// 0.707 and so 70. Truncating keeps a rising count from showing its final amount early. The work
// is in double because float cannot hold every whole number above 16777216. Both ends must fit in
// 32 bits, as the result is cast down.
int32_t EaseOutCount(int64_t from, int64_t to, float t) {
    if (t >= 1.0f) return static_cast<int32_t>(to);  // sin(90 degrees) in floating point falls just short
    const double share = std::sin(static_cast<double>(engine::Clamp01(t)) * engine::kPi / 2.0);
    const double value = static_cast<double>(from) + static_cast<double>(to - from) * share;
    return static_cast<int32_t>(std::trunc(value));
}

void UIController::Awake() {
    manager = GetComponentInParent<DI_Manager>();
    if (manager) {
        // Looks only at the manager's direct children, and the first GameController found wins.
        for (const auto& child : manager->gameObject().children())
            if (auto* found = child->GetComponent<GameController>()) {
                gc = found;
                break;
            }
    }
    audioManager = gameObject().root().GetComponentInChildren<TnD_AudioManager>(true);
}

void UIController::Start() { ActivateStartScreen(); }

DragMouseToMove* UIController::GarmentDrag() const {
    // The garment is the object tagged "Player"; its drag behaviour sits on it.
    SceneObject* garment = scene()->FindWithTag("Player");
    return garment ? garment->GetComponent<DragMouseToMove>() : nullptr;
}

void UIController::ActivateStartScreen() {
    if (!startPanel || startPanel->activeSelf()) return;
    startPanel->SetActive(true);
    if (Showing(hudPanel)) hudPanel->SetActive(false);
    const bool bonus = manager && manager->isBonus;
    // A bonus level leaves the garment's drag as it is.
    if (!bonus)
        if (DragMouseToMove* drag = GarmentDrag()) drag->canMove = false;  // no dragging behind the panel
}

// Gives the drag back in bonus levels too, and picks the HUD that belongs to the kind of level.
void UIController::DeactivateStartPanel() {
    Show(startPanel, false);
    Show(totalMoneyPanel, false);
    if (manager && manager->isBonus)
        Show(hudBonusPanel, true);
    else
        Show(hudPanel, true);
    if (DragMouseToMove* drag = GarmentDrag()) drag->canMove = true;
}

void UIController::UpdateLevelStats() {
    if (!gc) return;
    // The assignment returns the label's own string, so the number is appended to it in place.
    if (levelText) (levelText->text = "LEVEL ") += std::to_string(gc->currentLevel);
    if (totalMoneyTxt) totalMoneyTxt->text = Dollars(gc->currentMoney);
}

void UIController::PlayState(Object& object, const char* state) {
    if (!object) return;
    if (auto* animator = object->GetComponent<engine::Animator>()) animator->Play(state);
}

void UIController::ActivateLevelComplete(int32_t stars) {
    if (Showing(hudPanel)) hudPanel->SetActive(false);
    Show(levelCompletePanel, true);
    static const char* const kStates[] = {"LevelComplete_OneStar", "LevelComplete_TwoStar", "LevelComplete_ThreeStar"};
    // Stars 1 to 3 map to entries 0 to 2, so 2 plays "LevelComplete_TwoStar". Any other count
    // shows the panel without starting a star state.
    if (stars >= 1 && stars <= 3) PlayState(levelCompletePanel, kStates[stars - 1]);
}

void UIController::ActivateGameOverPanel() {
    if (Showing(hudPanel)) hudPanel->SetActive(false);
    Show(gameOverPanel, true);
}

void UIController::ActivateSettingsPanel() {
    if (Showing(startPanel)) startPanel->SetActive(false);
    Show(settingsPanel, true);
}

// Shows the start panel directly instead of through ActivateStartScreen, so the HUD and the
// garment's drag stay as they were.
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

engine::Sequence UIController::DeactivateGuideButton(float delay) {
    if (!Showing(guideBtn)) co_return;
    co_await engine::WaitSeconds(delay);
    PlayState(guideBtn, "TnD_Guide_Close");
    // Leaves the closing animation half a second to play; hiding the button at once would cut it
    // off.
    co_await engine::WaitSeconds(0.5f);
    Show(guideBtn, false);
}

// Changes the label only; the income joins the player's money in UpdateTotalMoney. The count takes
// about a second, and the buttons appear after one more.
engine::Sequence UIController::CollectMoney(int32_t income) {
    if (audioManager) audioManager->PlayEffect(audioManager->counterCashClip, 0.3f);
    for (float t = 0.0f; t < 1.0f;) {
        t += time().deltaTime;
        if (incomeMoneyTxt) incomeMoneyTxt->text = Dollars(EaseOutCount(0, income, t));
        co_await engine::NextFrame();
    }
    if (incomeMoneyTxt) incomeMoneyTxt->text = Dollars(income);
    if (audioManager) audioManager->StopEffect();
    co_await engine::WaitSeconds(1.0f);
    PlayState(levelCompletePanel, "TnD_LevelComplete_Buttons");
}

engine::Sequence UIController::UpdateTotalMoney(int32_t income) {
    if (incomeMoneyTxt) {
        incomeMoneyTxt->color = engine::Color::White();
        incomeMoneyTxt->text = "SOLD";
    }
    co_await engine::WaitSeconds(0.5f);
    if (totalMoneyTxt) totalMoneyTxt->fontSize = 70.0f;
    // The controller's money must still be the old total here. With $100 and an income of $50 the
    // label runs from 100 to 150, passing 135 at t = 0.5.
    const int64_t from = gc ? gc->currentMoney : 0;
    // The total shown is what the saved count will be: it saturates like the money itself.
    const int64_t to = SaturatingAdd(static_cast<int32_t>(from), income);
    for (float t = 0.0f; t < 1.0f;) {
        t += time().deltaTime;
        if (totalMoneyTxt) totalMoneyTxt->text = Dollars(EaseOutCount(from, to, t));
        co_await engine::NextFrame();
    }
    if (totalMoneyTxt) {
        totalMoneyTxt->fontSize = 60.0f;
        totalMoneyTxt->text = Dollars(to);
    }
    // Must come after the count-up, which starts from the old total, and before OnNextButton,
    // which saves the money.
    if (gc) gc->IncrementMoney(income);
    co_await engine::WaitSeconds(1.0f);
    if (gc) gc->OnNextButton();
}

// Returns null when the template or the holder is not set; callers test for that before touching
// the copy.
SceneObject* UIController::SpawnUnderHolder(const Template& popup) {
    if (!popup || !expressionStaticHolder) return nullptr;
    return &scene()->Instantiate(*popup, expressionStaticHolder.Get());
}

void UIController::SpawnExpressionPositive() {
    // Praise waits for an empty holder, so it never piles up on another popup.
    if (!expressionStaticHolder || expressionStaticHolder->childCount() > 0) return;
    SceneObject* copy = SpawnUnderHolder(expressionTxtPositive);
    if (copy == nullptr) return;
    if (engine::Text* text = TextOf(*copy)) {
        if (!expressionTextsPositive.empty())
            text->text = expressionTextsPositive[static_cast<size_t>(
                random().Range(0, static_cast<int>(expressionTextsPositive.size())))];
        // The last colour of the list is never drawn here.
        if (!expressionColors.empty())
            text->color = expressionColors[static_cast<size_t>(
                random().Range(0, static_cast<int>(expressionColors.size()) - 1))];
    }
}

// Appears even while the holder shows other popups, and in red whatever the colour list holds.
void UIController::SpawnExpressionNegative() {
    SceneObject* copy = SpawnUnderHolder(expressionTxtPositive);
    if (copy == nullptr) return;
    if (engine::Text* text = TextOf(*copy)) {
        if (!expressionTextsNegative.empty())
            text->text = expressionTextsNegative[static_cast<size_t>(
                random().Range(0, static_cast<int>(expressionTextsNegative.size())))];
        text->color = engine::Color::Red();
    }
}

// Perfect results in a row step through their own texts and colours by perfectCounter; an ordinary
// popup sets the streak back to 0.
void UIController::SpawnStaticExpressionPositive(bool isPerfect) {
    SceneObject* copy = SpawnUnderHolder(expressionStaticTxt);
    if (copy == nullptr) return;
    engine::Text* text = TextOf(*copy);
    if (isPerfect) {
        // Past the end of a list the last entry repeats: with 3 texts, four perfects in a row pick
        // 0, 1, 2, 2. The list must not be empty, since the upper bound would then be -1; the
        // callers check this first.
        auto pick = [this](size_t size) {
            return static_cast<size_t>(engine::Clamp(perfectCounter, 0, static_cast<int>(size) - 1));
        };
        if (text && !expressionPerfectTexts.empty()) text->text = expressionPerfectTexts[pick(expressionPerfectTexts.size())];
        if (text && !expressionPerfectColors.empty()) text->color = expressionPerfectColors[pick(expressionPerfectColors.size())];
        ++perfectCounter;
        if (auto* animator = copy->GetComponent<engine::Animator>()) animator->Play("ExpStatic_AppearPerfect");
        return;
    }
    if (text && !expressionTextsPositive.empty())
        text->text = expressionTextsPositive[static_cast<size_t>(
            random().Range(0, static_cast<int>(expressionTextsPositive.size())))];
    if (text && !expressionColors.empty())
        text->color = expressionColors[static_cast<size_t>(random().Range(0, static_cast<int>(expressionColors.size())))];
    perfectCounter = 0;
}

// Moves one cash popup from start to end in 1 / rate seconds, so a rate of 2 takes half a second.
// It spawns only while the holder has at most maxChildren children: a limit of 9 allows a tenth
// popup but no eleventh. Positions are passed by value because the sequence runs on after the call
// has returned.
engine::Sequence UIController::CashFlight(int32_t amount, engine::Vec3 startPos, engine::Vec3 endPos, float rate,
                                          int maxChildren, bool lost) {
    // Popup floods are bounded by what the holder already shows.
    if (!expressionStaticHolder || expressionStaticHolder->childCount() > maxChildren) co_return;
    SceneObject* spawned = SpawnUnderHolder(cashExpression);
    if (spawned == nullptr) co_return;
    // A handle rather than the raw pointer, because the popup may be destroyed while the sequence
    // waits for a frame. The handle then tests false and the flight ends.
    engine::Handle<SceneObject> popup(spawned);
    popup->transform().set_position(startPos);
    if (engine::Text* text = TextOf(*popup)) {
        text->text = Dollars(amount);
        if (lost) text->color = engine::Color::Red();
    }
    for (float t = 0.0f; t < 1.0f;) {
        if (!popup) co_return;
        t += time().deltaTime * rate;
        const float s = engine::Clamp01(t);
        popup->transform().set_position(engine::Lerp(startPos, endPos, s));
        // Grows on the way up, then shrinks as it lands.
        const float scale = s < 0.5f ? 0.5f + s : 1.5f * (1.0f - s);
        popup->transform().set_localScale(engine::Vec3(scale));
        co_await engine::NextFrame();
    }
    if (popup) scene()->Destroy(*popup);
}

// Here mult is the flight's rate, so a larger value lands sooner.
engine::Sequence UIController::SpawnPositiveCash(int32_t amount, engine::Vec3 startPos, engine::Vec3 endPos, float mult) {
    return CashFlight(amount, startPos, endPos, mult, 9, false);
}

// The limit of 2 lets at most three children gather in the holder this way, far fewer than for
// earned cash.
engine::Sequence UIController::SpawnNegativeCash(int32_t amount, engine::Vec3 startPos, engine::Vec3 endPos) {
    // Lost money drops out twice as fast.
    return CashFlight(amount, startPos, endPos, 2.0f, 2, true);
}
