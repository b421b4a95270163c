// The garment's price, the progress stars, the cash popups that fly into the price, and the
// match count-up at the end of the level.
#include <charconv>
#include <cmath>

#include "dyeshop/DI_Manager.h"
#include "platform/animation/Animator.h"
#include "shell/TnD_AudioManager.h"
#include "shell/TnD_HapticManager.h"
#include "shell/UIController.h"

namespace {

// Bounds the price rebuilt from the station values in CalculateScore.
constexpr float kShopPriceCap = 600.0f;
// Bounds the running price that CalculateBonusScore keeps adding to.
constexpr float kBonusPriceCap = 50000.0f;

}  // namespace

std::string GeneralNumber(float value) {
    char buffer[32];
    auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value);
    return ec == std::errc() ? std::string(buffer, end) : std::string("0");
}

void DI_Manager::ShowPrice() {
    if (curValueText) curValueText->text = "PRICE: $" + GeneralNumber(productValue);
}

// Rebuilds the price from the station values, so whatever FakeCurScoreIncrement or
// CalculateBonusScore added before is overwritten here.
void DI_Manager::CalculateScore() {
    productValue = engine::Clamp(dyeValue + ironValue + stencilValue + sprayValue + stickerValue, 0.0f, kShopPriceCap);
    ShowPrice();
}

void DI_Manager::FakeCurScoreIncrement(int32_t amount) {
    // Between reports the price ticks up, but never past the next hundred-and-fifty step.
    productValue += static_cast<float>(amount);
    // The bracket is picked from the sum, after the addition: 40 + 20 = 60 is pulled back to 50,
    // 90 + 20 = 110 stays, and 140 + 20 = 160 becomes 150.
    if (productValue < 100.0f)
        productValue = engine::Clamp(productValue, 0.0f, 50.0f);
    else if (productValue < 200.0f)
        productValue = engine::Clamp(productValue, 0.0f, 150.0f);
    else if (productValue < 300.0f)
        productValue = engine::Clamp(productValue, 0.0f, 250.0f);
    ShowPrice();
}

// Adds to the current price instead of rebuilding it; a negative amount lowers it, down to 0 at
// the least.
void DI_Manager::CalculateBonusScore(float amount) {
    productValue = engine::Clamp(productValue + amount, 0.0f, kBonusPriceCap);
    ShowPrice();
}

// Stars count from 1 while children count from 0, so star 1 is child 0 of the bar. The lit image
// is the slot's second child, and its active state is what tells whether the star is lit.
engine::SceneObject* DI_Manager::StarLitImage(int32_t star) const {
    if (!progressStars || star < 1) return nullptr;
    engine::SceneObject* slot = progressStars->GetChild(star - 1);
    return slot ? slot->GetChild(1) : nullptr;
}

// Falls back to the lowest dark star when the wanted one is lit: with 1 and 2 lit, asking for 2
// gives 3. A star without an image counts as not dark, and 0 means there is none to light.
int32_t DI_Manager::DarkStarFrom(int32_t wanted) const {
    auto dark = [&](int32_t star) {
        const engine::SceneObject* lit = StarLitImage(star);
        return lit != nullptr && !lit->activeSelf();
    };
    if (dark(wanted)) return wanted;
    for (int32_t star = 1; star <= 3; ++star)
        if (dark(star)) return star;
    return 0;
}

// Searches from the top, so gaps do not matter: with 1 and 3 lit the answer is 3.
int32_t DI_Manager::HighestLitStar() const {
    for (int32_t star = 3; star >= 1; --star)
        if (const engine::SceneObject* lit = StarLitImage(star); lit != nullptr && lit->activeSelf()) return star;
    return 0;
}

void DI_Manager::CollectStar(int32_t star) {
    engine::SceneObject* lit = StarLitImage(star);
    // A star that is already lit returns here, so repeated calls cannot count it twice; RemoveStar
    // has the mirrored guard, which keeps starsCollected in step with the images.
    if (lit == nullptr || lit->activeSelf()) return;
    ++starsCollected;
    lit->SetActive(true);
    if (hapticManager) hapticManager->PlayTransient(1.0f, 1.0f);
    if (audioManager) audioManager->PlayEffect(audioManager->starClip, 0.2f);
}

void DI_Manager::RemoveStar(int32_t star) {
    engine::SceneObject* lit = StarLitImage(star);
    if (lit == nullptr || !lit->activeSelf()) return;
    --starsCollected;
    lit->SetActive(false);
    if (hapticManager) hapticManager->PlayTransient(1.0f, 0.7f);
}

engine::Sequence DI_Manager::SpawnCashExpression(int32_t amount, bool isFake, bool isNegative, float mult) {
    if (isExpPlaying) co_return;  // one popup at a time; requests during a flight are dropped
    // Held until the last line of the sequence. A new early exit in between must clear it too, or
    // later popups would be dropped for good.
    isExpPlaying = true;
    const engine::Vec3 price = curValueText ? curValueText->transform().position() : engine::Vec3(0.0f);
    // The far end of the flight lies 200 units under the price with a random sideways shift; gains
    // and losses use the same two points in opposite order.
    engine::Vec3 below = price - engine::kUp * 200.0f;
    below.x += static_cast<float>(random().Range(-100, 100));
    if (ui) {
        if (isNegative) {
            StartSequence(ui->SpawnNegativeCash(amount, price, below));
            if (hapticManager) hapticManager->PlayTransient(1.0f, 0.72f);
        } else {
            StartSequence(ui->SpawnPositiveCash(amount, below, price, mult));
            if (hapticManager) hapticManager->PlayTransient(1.0f, 1.0f);
        }
    }
    co_await engine::WaitSeconds(mult > 0.0f ? 1.0f / mult : 1.0f);  // a rate of 0 would never land
    // The price moves after the wait, when the popup has landed. A popup that is not fake leaves
    // the price to its caller.
    if (isFake) FakeCurScoreIncrement(amount);
    if (curValueText)
        if (auto* bob = curValueText->gameObject().GetComponent<engine::Animator>()) bob->Play("TnD_CurValue_Bob");
    isExpPlaying = false;
}

engine::Sequence DI_Manager::BulkCashExpressions(int32_t count, int32_t amount, bool isNeg) {
    // Also keeps the division below from dividing by zero. That division drops the remainder: 100
    // over 3 popups shows 33 on each.
    if (count <= 0) co_return;
    for (int32_t i = 0; i < count; ++i) {
        StartSequence(SpawnCashExpression(amount / count, false, isNeg, 6.0f));
        co_await engine::WaitSeconds(0.1f);
    }
}

engine::Sequence DI_Manager::CalculateAccuracy() {
    engine::Text* text = ui ? ui->levelCompleteText.Get() : nullptr;
    if (text) text->fontSize = 125.0f;
    // The most the dye, the iron and the stencil can pay in this level.
    const float most = 300.0f + (canIron ? 100.0f : 0.0f) + (canSprayStencil ? 100.0f : 0.0f);
    // Stickers are taken out because the maximum has no share for them. With ironing but no
    // stencil the maximum is 400, so a price of 320 with 20 from stickers gives 300 / 400, or 75.
    int32_t p = engine::TruncateToInt((productValue - stickerValue) / most * 100.0f);
    // A dye percentage of 50 turns that 75 into 37, the fraction being cut off; a percentage of 0
    // leaves the figure unscaled.
    if (dyePercentage != 0.0f) p = engine::TruncateToInt(dyePercentage / 100.0f * static_cast<float>(p));
    p = engine::Clamp(p, 0, 100);
    // Stored before the count-up starts, so the result does not depend on the animation finishing.
    matchAccuracy = p;
    if (hapticManager) StartSequence(hapticManager->PlayIncrementer());
    if (audioManager && p >= 1) audioManager->PlayEffect(audioManager->counterPercentageClip, 0.3f);
    for (float t = 0.0f; t < 1.0f;) {
        t += time().deltaTime;
        const int shown = engine::RoundHalfToEven(engine::Lerp(0.0f, static_cast<float>(p), t));
        if (text) text->text = std::to_string(shown) + "% MATCH!";
        co_await engine::NextFrame();
    }
    if (audioManager) audioManager->StopEffect();
    if (p == 100) haptics().Preset(static_cast<int>(engine::HapticPreset::Success), false);
}
