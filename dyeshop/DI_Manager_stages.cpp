// The level's walk through its stations: the camera on tall screens, the dye stage's progress bar
// and stars, and the complete button's guard against double presses.
#include <cmath>

#include "dyeshop/DI_Manager.h"
#include "platform/render/Camera.h"

void DI_Manager::Start() { SetAspectRatio(); }

float TallScreenWidening(const engine::Screen& screen) {
    if (screen.width <= 0) return 0.0f;
    // Height over width to two decimals, halves to even: 1080 x 2400 gives 2.22.
    const float ratio = engine::RoundHalfToEvenF(static_cast<float>(screen.height) / static_cast<float>(screen.width) * 100.0f) / 100.0f;
    return ratio > 2.0f ? ratio : 0.0f;
}

void DI_Manager::SetAspectRatio() {
    const float widening = TallScreenWidening(engine().screen());
    if (widening <= 0.0f) return;
    if (engine::Camera* camera = engine::Camera::main(*scene())) camera->fieldOfView += widening;
}

void DI_Manager::AwardDyeStars(float fill, float& val) {
    auto full = [&] {
        if (progressBarFill) progressBarFill->set_fillAmount(1.0f);
        val = 1.0f;
    };
    const int stationsToCome = (canIron ? 1 : 0) + (canSprayStencil ? 1 : 0);
    if (stationsToCome == 2) {  // the dye stage owns star 1 only
        if (fill > 0.95f) {
            full();
            CollectStar(1);
        } else {
            RemoveStar(1);
        }
    } else if (stationsToCome == 1) {  // stars 1 and 2
        if (fill > 0.95f) {
            CollectStar(2);
            full();
        } else {
            RemoveStar(2);
            fill > 0.5f ? CollectStar(1) : RemoveStar(1);
        }
    } else if (fill > 0.95f) {  // stars 1 to 3
        CollectStar(3);
        full();
    } else if (fill > 0.5f) {
        RemoveStar(3);
        CollectStar(2);
    } else {
        RemoveStar(3);
        RemoveStar(2);
        fill > 0.3f ? CollectStar(1) : RemoveStar(1);
    }
}

engine::Sequence DI_Manager::UpdateDyeProgress(float percentage) {
    const float oldVal = progressBarFill ? progressBarFill->fillAmount() : 0.0f;
    float val = engine::Clamp01(percentage / 100.0f);
    const int amount = engine::RoundHalfToEven(val * 300.0f);
    StartSequence(BulkCashExpressions(5, amount, static_cast<float>(amount) < dyeValue));
    // The bar moves for about half a second.
    for (float t = 0.0f; t < 1.0f;) {
        t += 2.0f * time().deltaTime;
        if (progressBarFill) progressBarFill->set_fillAmount(engine::Lerp(oldVal, val, t));
        co_await engine::NextFrame();
    }
    AwardDyeStars(progressBarFill ? progressBarFill->fillAmount() : val, val);
    const float oldDyeValue = dyeValue;
    dyeValue = engine::RoundHalfToEvenF(val * 300.0f);
    if (isBonus)
        CalculateBonusScore(dyeValue - oldDyeValue);
    else
        CalculateScore();
}

engine::Sequence DI_Manager::ResetButton(engine::Handle<engine::Button> btn, float delay) {
    if (btn) btn->interactable = false;
    co_await engine::WaitSeconds(delay);
    if (btn) btn->interactable = true;
}
