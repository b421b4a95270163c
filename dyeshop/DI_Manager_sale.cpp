// The end of the level: the end stars, the reward panel's income, the buyer (an ordinary
// customer, or a celebrity who pays three times the price when all three progress stars were
// earned), the sell button, and the banner that ends a bonus level.
#include "dyeshop/DI_Manager.h"
#include "dyeshop/DI_Player.h"
#include "dyeshop/ShopColours.h"
#include "dyeshop/Showing.h"
#include "platform/animation/Animator.h"
#include "platform/core/Log.h"
#include "platform/render/ParticleSystem.h"
#include "shell/GameController.h"
#include "shell/PrefKeys.h"
#include "shell/TnD_AudioManager.h"
#include "shell/TnD_HapticManager.h"
#include "shell/UIController.h"

namespace {

using dyeshop::Show;
using dyeshop::ShowWidget;

constexpr engine::Color kCelebrityViolet{0.7109092f, 0.0509804f, 0.9411765f, 1.0f};
constexpr int kCelebrities = 5;  // they take turns, one per celebrity sale

void Play(const engine::Handle<engine::ParticleSystem>& effect) {
    if (effect) effect->Play();
}

}  // namespace

// Stars count from 1 and children from 0, so star 3 is child 2; the lit picture is child 1 of that
// slot. If either is absent, the buzz and the sound still play.
void DI_Manager::LightEndStar(int32_t star) {
    if (endStars)
        if (engine::SceneObject* slot = endStars->GetChild(star - 1))
            if (engine::SceneObject* lit = slot->GetChild(1)) lit->SetActive(true);
    if (hapticManager) hapticManager->PlayTransient(1.0f, 1.0f);
    if (audioManager) audioManager->PlayEffect(audioManager->starClip, 0.6f);
}

// Lights the stars by matchAccuracy, then picks the buyer by starsCollected. The two are separate
// values, so a garment can show two end stars and still go to a celebrity.
engine::Sequence DI_Manager::ActivateEndStars() {
    if (hapticManager) StartSequence(hapticManager->PlayContinuous(1.0f, 1.0f, 0.5f, false));
    // A full match waits 0.2 seconds after each of its three stars and then 1.5 more, so the
    // reward panel follows after about 2.1 seconds.
    if (matchAccuracy == 100) {
        for (int32_t star = 1; star <= 3; ++star) {
            LightEndStar(star);
            co_await engine::WaitSeconds(0.2f);
        }
        Play(confettiSpray);
        if (audioManager) {
            audioManager->PlayEffect(audioManager->confettiClip, 0.7f);
            audioManager->PlayGameplay(audioManager->cheerClip, 0.5f, 1.0f, false);
        }
        co_await engine::WaitSeconds(1.5f);
    } else {
        LightEndStar(1);
        // At least one star is lit whatever the match: 50 gives one, 51 gives two.
        if (matchAccuracy > 50) {
            co_await engine::WaitSeconds(0.2f);
            LightEndStar(2);
        }
        co_await engine::WaitSeconds(1.5f);
    }
    // All three progress stars make the buyer a celebrity, whatever the final match.
    if (starsCollected == 3) {
        StartSequence(EnableRewardPanel(true));
        Show(vipPanel, false);
        vipClaimed = true;
    } else {
        StartSequence(EnableRewardPanel(false));
    }
}

// Opens the reward panel, sets the sale's amount and hands over to one kind of buyer. The open
// panel itself is the guard: a second call while it shows neither counts the money again nor
// changes the buyer.
engine::Sequence DI_Manager::EnableRewardPanel(bool isVIP) {
    if (!rewardPanel || rewardPanel->activeSelf()) co_return;  // once per level
    rewardPanel->SetActive(true);
    // A product worth 120 brings 360 from a celebrity and 120 from an ordinary customer.
    const float income = isVIP ? productValue * 3.0f : productValue;
    // The sale pays what the reward panel counts up, unless the scene set its own amount.
    if (finalScore == 0.0f) finalScore = income;
    CollectMoney(income);
    co_await engine::WaitSeconds(0.5f);
    if (isVIP)
        UpdateCelebrityInfo();
    else
        EnableCustomerPanel();
}

void DI_Manager::CollectMoney(float score) {
    // The fraction is dropped after the tripling, not before: 49.5 times three is 148.5 and counts
    // up as 148.
    if (ui) StartSequence(ui->CollectMoney(engine::TruncateToInt(score)));
    if (hapticManager) StartSequence(hapticManager->PlayIncrementer());
}

void DI_Manager::EnableCustomerPanel() {
    if (audioManager) audioManager->PlayGameplay(audioManager->customerClip, 0.5f, 1.0f, false);
    Show(receiptPanel, false);
    UpdateCustomerInfo();
    Show(customerPanel, true);
}

void DI_Manager::UpdateCustomerInfo() {
    if (customerTxt) customerTxt->text = "CUSTOMER OFFER";
    if (customerBubble) customerBubble->sprite = normieBubble;
    if (customerImage && !customerNormies.empty() && gc) {
        const auto count = static_cast<int64_t>(customerNormies.size());
        // The customers take turns by progressed levels: with 5 pictures, level 12 shows picture
        // 2. Adding the count before the second remainder keeps a negative number in range, so -1
        // gives 4. The empty check above also prevents a division by zero.
        const int64_t index = ((static_cast<int64_t>(gc->progressedLevels) % count) + count) % count;
        customerImage->sprite = customerNormies[static_cast<size_t>(index)];
    }
    // Zero and one star share the last list. Three stars normally bring a celebrity, but SkipVIP
    // opens the panel for an ordinary customer without looking at the stars.
    const std::vector<std::string>& captions =
        starsCollected == 3 ? normieCaptions : (starsCollected == 2 ? normieOkayCaptions : normieBadCaptions);
    if (customerCaption && !captions.empty())
        customerCaption->text = captions[static_cast<size_t>(random().Range(0, static_cast<int>(captions.size())))];
}

void DI_Manager::ActivateCelebrityScreen() {
    engine::SceneObject* found = scene()->FindWithTag("Env");
    // Stored even when nothing is found, so env may be empty afterwards.
    env = found;
    if (found)
        if (auto* animator = found->GetComponent<engine::Animator>()) animator->Play("TnD_Env_CelebrityScreen");
}

// Dresses the customer panel, the stamp and the reward banner for a celebrity, and moves the
// stored turn on to the next one.
void DI_Manager::UpdateCelebrityInfo() {
    Show(receiptPanel, false);
    Show(customerPanel, true);
    if (audioManager) audioManager->PlayGameplay(audioManager->customerClip, 0.5f, 1.0f, false);
    ActivateCelebrityScreen();
    if (customerTxt) {
        customerTxt->text = "CELEBRITY OFFER";
        customerTxt->color = kCelebrityViolet;
        customerTxt->outlineColor = dyeshop::kCelebrityGold;
    }
    int32_t i = prefs().GetInt(prefkeys::kCelebIndex, 0);
    // The stored index comes from the preferences and may hold anything; a negative one would
    // become a huge index in the casts below.
    if (i < 0 || i >= kCelebrities) {
        engine::LogWarning("dyeshop", "CelebIndex " + std::to_string(i) + " is outside 0..4; the first celebrity buys");
        i = 0;
    }
    if (customerBubble) customerBubble->sprite = celebBubble;
    if (customerImage && static_cast<size_t>(i) < customerCelebs.size()) customerImage->sprite = customerCelebs[i];
    if (customerCaption && static_cast<size_t>(i) < celebCaptions.size()) customerCaption->text = celebCaptions[i];
    // The turn passes when the offer is shown, not when the sale is made: 3 stores 4, and 4 stores
    // 0. It also passes if the picture or caption list is too short for this index.
    prefs().SetInt(prefkeys::kCelebIndex, i + 1 > kCelebrities - 1 ? 0 : i + 1);
    if (soldStamp)
        if (auto* stamp = soldStamp->GetComponentInChildren<engine::Image>(true)) stamp->sprite = exclusiveStampSprite;
    if (rewardPanel)
        if (engine::SceneObject* banner = rewardPanel->GetChild(0))
            if (auto* image = banner->GetComponent<engine::Image>()) image->color = dyeshop::kCelebrityGold;
}

void DI_Manager::EnableCelebrityPanel() {
    Show(vipPanel, true);
    // A countdown still running from an earlier call is stopped first; otherwise two would run and
    // the older one would close the panel early.
    StopSequence(vipCountdown);
    vipCountdown = StartSequence(VIPCountdown());
}

// Seven seconds without an answer count as a refusal.
engine::Sequence DI_Manager::VIPCountdown() {
    co_await engine::WaitSeconds(7.0f);
    vipCountdown = 0;  // it ends here; SkipVIP has nothing left to stop
    SkipVIP();
}

// Turns the celebrity down, by a direct call or from the countdown, and opens the reward panel at
// the single price. Stopping the timer on a direct call keeps it from firing again later.
void DI_Manager::SkipVIP() {
    if (vipCountdown != 0) StopSequence(vipCountdown);
    vipCountdown = 0;
    Show(vipPanel, false);
    StartSequence(EnableRewardPanel(false));
}

// Clears the sale's screen and sends the garment off. The sell button goes first, so it can't be
// pressed again while the garment moves.
void DI_Manager::OnSellButton() {
    ShowWidget(sellBtn, false);
    ShowWidget(retryBtn, false);
    Show(rewardPanel, false);
    Show(endStars, false);
    if (hapticManager) hapticManager->ButtonPress();
    if (player) StartSequence(player->MoveToFold());
    // The panel keeps its current look from here on.
    if (ui && ui->levelCompletePanel)
        if (auto* animator = ui->levelCompletePanel->GetComponent<engine::Animator>()) animator->set_enabled(false);
    publisher().OnGameFinished(true, 0.0f);
    if (ui) ShowWidget(ui->levelCompleteText, false);
    // Started, not awaited, in the same call as MoveToFold; nothing here makes the bagging wait
    // for the fold, so any such order has to come from the player's sequences.
    if (player) StartSequence(player->PutObjectToBag());
}

// The failed flag changes only the wording and the confetti; the colours, the report to the
// publisher and the hiding of the button are the same both ways.
engine::Sequence DI_Manager::BonusComplete(float delay, bool failed) {
    co_await engine::WaitSeconds(delay);
    engine::Text* text = ui ? ui->levelCompleteText.Get() : nullptr;
    if (!failed) Play(confettiSpray);
    if (text) {
        text->text = failed ? "BONUS FAILED!" : "BONUS COMPLETE!";
        text->color = engine::Color{1.0f, 0.9f, 0.086f, 1.0f};
        // The outline is drawn all round at the larger of the two offsets.
        text->outlineColor = engine::Color{0.73f, 0.0f, 1.0f, 0.5f};
        text->outlineDistance = 5.0f;
    }
    publisher().OnGameFinished(true, 0.0f);
    ShowWidget(completeBtn, false);
}

// Bonus scenes sit at every fifth index and open only once the progressed levels exceed the scene
// count, the same threshold RandomizeLevel uses. From level 4 the next is 5, which loads; from
// level 5 it is 6, and nothing happens.
void DI_Manager::LoadBonusLevel() {
    if (!gc) return;
    const int sceneCount = scenes().list().Count();
    // Widened before the addition, so the largest level number can't overflow.
    const int64_t next = static_cast<int64_t>(gc->currentLevel) + 1;
    if (gc->progressedLevels <= sceneCount || next % 5 != 0) return;
    // Scene indices end at sceneCount - 1: with 10 scenes, level 9 leads to 10, which doesn't
    // exist, so the current scene stays.
    if (next >= sceneCount) {
        engine::LogWarning("dyeshop", "no bonus scene " + std::to_string(next) + " in the scene list; staying");
        return;
    }
    if (auto load = scenes().LoadSceneAsync(static_cast<int>(next))) load->AllowActivation();
}
