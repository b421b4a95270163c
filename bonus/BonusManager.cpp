/*
 * Runs garments through arrival, dyeing and hand-in until the orders or the dips run out. Start
 * fills cachedObjects and launches a delayed SpawnNextObject; after that CompleteObject drives the
 * level, going through ValidateProduct to the next garment or to Finish. curCount ties the steps
 * together: it indexes the garment on the line and, through CurrentDesign, its dyes and picture,
 * so it may move on only after the match has been read. Slides and waits are sequences spread over
 * frames, which is why handles are tested again after a wait.
 */
#include "bonus/BonusManager.h"

#include <string>

#include "dyeshop/ClothHandler.h"
#include "dyeshop/DI_Manager.h"
#include "dyeshop/DI_Player.h"
#include "platform/animation/Animator.h"
#include "platform/cloth/Cloth.h"
#include "platform/core/Log.h"
#include "platform/render/MeshRenderers.h"
#include "shell/GameController.h"
#include "shell/TnD_HapticManager.h"
#include "shell/UIController.h"
#include "tools/DragMouseToMove.h"

using engine::SceneObject;
using engine::Vec3;

const Vec3 BonusManager::kMakePosition{-15.0f, 3.0f, 10.0f};
const Vec3 BonusManager::kWorkPosition{0.0f, 3.0f, 10.0f};
const Vec3 BonusManager::kLeavePosition{15.0f, 3.0f, 10.0f};

namespace {

constexpr const char* kLog = "bonus";
constexpr float kArrivalSpeed = 2.0f;  // half a second onto the line
constexpr float kLeaveSpeed = 3.0f;    // a third of a second off it
constexpr float kNextButtonLock = 1.0f;
const engine::Color kLastDipsRed{1.0f, 0.0f, 0.0f, 1.0f};
constexpr int32_t kLastDips = 5;  // from here on the dip counter is red

void SetDrag(SceneObject& garment, bool enabled) {
    if (auto* drag = garment.GetComponent<DragMouseToMove>()) drag->set_enabled(enabled);
}

void SetText(const engine::Handle<engine::Text>& text, std::string shown) {
    if (text) text->text = std::move(shown);
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Preparation.

void BonusManager::Start() {
    manager = GetComponent<DI_Manager>();
    ui = GetComponentInChildren<UIController>(true);
    if (!manager) engine::LogWarning(kLog, "the bonus series has no DI_Manager beside it; nothing is scored");
    cachedObjects.clear();
    if (playableObjects.empty()) engine::LogWarning(kLog, "the bonus series has no designs; no garment comes");
    CacheObjects();
    StartSequence(InitializeLevel());
    // Set after the sequence above is started, yet in time: InitializeLevel waits 1.5 s before
    // SpawnNextObject, where CurrentDesign reads this count.
    totalOrderCount = static_cast<int32_t>(playableObjects.size());
    SetText(countTxt, std::to_string(dipsCounter));
    SetText(productCountTxt, std::to_string(totalOrderCount));
    curOrderCount = totalOrderCount;
    ShowCounters(false);
}

void BonusManager::ShowCounters(bool shown) {
    if (!hudBonusPanel) return;
    for (int i = 0; i < 2; ++i)
        if (SceneObject* counter = hudBonusPanel->GetChild(i)) counter->SetActive(shown);
}

// Each full call appends whole passes beginning at design 0, which keeps garment i on design i %
// n. With 4 designs the first call makes 12 copies; the call made when curCount reaches 11 adds 4
// more, for garments 12 to 15.
void BonusManager::CacheObjects() {
    const size_t n = playableObjects.size();
    if (n == 0) return;
    // The first call lays three passes over the designs ahead of the line, each later one a pass.
    const size_t copies = static_cast<size_t>(curCount) <= n ? 3 * n : n;
    for (size_t i = 0; i < copies; ++i) {
        const TnD_PlayableObject& design = playableObjects[i % n];
        if (!design.playableObject) {
            engine::LogWarning(kLog, "design " + std::to_string(i % n) + " has no garment; the line stops short");
            return;
        }
        SceneObject& copy = scene()->Instantiate(*design.playableObject, kMakePosition, engine::Quat(1, 0, 0, 0));
        cachedObjects.push_back(copy);
        SetDrag(copy, false);
        if (auto* cloth = copy.GetComponentInChildren<engine::Cloth>(true)) cloth->set_enabled(false);
        copy.SetActive(false);  // waiting copies cost nothing per frame
    }
}

engine::Sequence BonusManager::InitializeLevel() {
    co_await engine::WaitSeconds(1.5f);
    SpawnNextObject();
    co_await engine::WaitSeconds(0.5f);
    ShowCounters(true);
}

// With 4 designs, garment 5 takes design 5 % 4 = 1, the one CacheObjects copied for it. The
// fallback avoids a modulo by zero, and the second modulo keeps the index inside the list even if
// totalOrderCount differs from its size.
const TnD_PlayableObject* BonusManager::CurrentDesign() const {
    if (playableObjects.empty() || curCount < 0) return nullptr;
    // totalOrderCount is the number of designs, so this is the design of garment curCount.
    const int32_t designs = totalOrderCount > 0 ? totalOrderCount : static_cast<int32_t>(playableObjects.size());
    return &playableObjects[static_cast<size_t>(curCount % designs) % playableObjects.size()];
}

// ---------------------------------------------------------------------------------------------
// The line.

void BonusManager::SpawnNextObject() {
    if (curCount < 0 || static_cast<size_t>(curCount) >= cachedObjects.size() || !cachedObjects[curCount]) {
        engine::LogWarning(kLog, "no garment " + std::to_string(curCount) + " to bring onto the line");
        return;
    }
    SceneObject& garment = *cachedObjects[curCount];
    // Set as the slide begins, not when it ends, so the garment can already be handed in on its
    // way; arrival_ keeps the id CompleteObject needs to stop that slide.
    onLine_ = garment;
    arrival_ = StartSequence(moveObject(garment.transform().position(), kWorkPosition, kArrivalSpeed, garment, false));
    garment.SetActive(true);
    if (auto* cloth = garment.GetComponentInChildren<engine::Cloth>(true)) {
        cloth->set_enabled(true);
        if (auto* handler = garment.GetComponentInChildren<ClothHandler>(true)) handler->ResetCoefficients();
    }
    const TnD_PlayableObject* design = CurrentDesign();
    if (design == nullptr) return;
    // Stops at the shortest of three, the buckets and the design's materials. Replacing slot 0
    // alone keeps any further materials a bucket has.
    for (size_t i = 0; i < 3 && i < containers.size() && i < design->mats.size(); ++i) {
        if (!containers[i]) continue;
        if (auto* renderer = containers[i]->GetComponent<engine::MeshRenderer>()) {
            if (renderer->sharedMaterials.empty())
                renderer->sharedMaterials.push_back(design->mats[i]);
            else
                renderer->sharedMaterials[0] = design->mats[i];
        }
    }
    if (matchImage) matchImage->sprite = design->matchImage;
}

// The arguments are copies because the sequence outlives the call that starts it. The clamp puts
// the last step on endPos when t overshoots, say at 1.04. The garment may be destroyed between
// frames, hence the test before each use. With completed set the slide ends by destroying it,
// otherwise by switching its drag on.
engine::Sequence BonusManager::moveObject(Vec3 startPos, Vec3 endPos, float speedMult, Object gObject, bool completed) {
    float t = 0.0f;
    do {
        t += time().deltaTime * speedMult;
        if (!gObject) co_return;
        gObject->transform().set_position(engine::Lerp(startPos, endPos, engine::Clamp01(t)));
        co_await engine::NextFrame();
    } while (t < 1.0f);
    if (!gObject) co_return;
    if (completed) {
        SetDrag(*gObject, false);
        scene()->Destroy(*gObject);
        co_return;
    }
    if (auto* drag = gObject->GetComponent<DragMouseToMove>()) {
        drag->set_enabled(true);
        // A finger already down picks the garment up where it stands instead of snapping it away.
        drag->ResetPosition();
    }
}

// ---------------------------------------------------------------------------------------------
// Dips and hand-ins.

void BonusManager::UpdateCounter() {
    --dipsCounter;
    // Starting from 30, the 25th dip leaves 5 and turns the counter red, even while it is hidden;
    // the text and the tick need it visible.
    if (dipsCounter <= kLastDips && countTxt) countTxt->color = kLastDipsRed;
    if (!countTxt || !countTxt->gameObject().activeInHierarchy()) return;
    countTxt->text = std::to_string(dipsCounter);
    if (auto* animator = countTxt->gameObject().GetComponent<engine::Animator>()) animator->Play(kTickState, 0, 0.0f);
}

// The arrival has to stop before the exit slide starts: both would write the position, and the
// arrival would switch the drag back on at its end.
void BonusManager::CompleteObject() {
    if (!onLine_ || ended_) return;  // no garment on the line: a press outside its window
    SceneObject& garment = *onLine_;
    SetDrag(garment, false);
    if (manager && manager->hapticManager) manager->hapticManager->PlayTransient(0.5f, 1.0f);
    // A garment handed in while still arriving leaves at once instead of finishing its way in.
    StopSequence(arrival_);
    arrival_ = 0;
    StartSequence(moveObject(garment.transform().position(), kLeavePosition, kLeaveSpeed, garment, true));
    if (auto* player = garment.GetComponent<DI_Player>()) pendingReport_ = player->dyeReport;
    // Cleared before ValidateProduct, which can put the next garment on the line; clearing
    // afterwards would drop that new garment. The old one lives until its exit slide ends, so its
    // match can still be read.
    onLine_ = nullptr;
    ValidateProduct();
    StartNextValue();
    if (manager) StartSequence(manager->ResetButton(nextBtn, kNextButtonLock));
}

void BonusManager::StartNextValue() {
    if (!manager) return;
    if (pendingReport_ != 0 && engine().scheduler().IsRunning(pendingReport_)) {
        StartSequence(StartNextValueAfter(pendingReport_));
        return;
    }
    manager->dyeValue = 0.0f;
}

// Takes the id by value, since a later hand-in may overwrite pendingReport_ while this one still
// waits.
engine::Sequence BonusManager::StartNextValueAfter(engine::SequenceId report) {
    while (engine().scheduler().IsRunning(report)) co_await engine::NextFrame();
    if (manager) manager->dyeValue = 0.0f;
}

// A missing garment or DI_Player scores 0 and is rejected, as is a match of exactly 70. Must run
// before curCount moves on, which NextOrFinish does on either outcome.
void BonusManager::ValidateProduct() {
    // The garment just handed in is still at curCount.
    SceneObject* garment = static_cast<size_t>(curCount) < cachedObjects.size() ? cachedObjects[curCount].Get() : nullptr;
    const DI_Player* player = garment ? garment->GetComponent<DI_Player>() : nullptr;
    const float match = player ? player->ValidateMatch() : 0.0f;
    if (match > kPassMark) {
        if (ui) ui->SpawnExpressionPositive();
        CompleteProduct();
        return;
    }
    if (ui) ui->SpawnExpressionNegative();
    NextOrFinish();  // the rejected design comes round again, since the copies cycle
}

// Passes are counted, not which design earned them: with 3 designs, rejecting garment 0 and
// passing garments 1, 2 and 3 takes the count from 3 to 0. Zero is tested before the dips are, so
// completing the last order with the last dip is a success.
void BonusManager::CompleteProduct() {
    --curOrderCount;
    SetText(productCountTxt, std::to_string(curOrderCount));
    if (curOrderCount == 0) {
        Finish(false);
        return;
    }
    NextOrFinish();
}

void BonusManager::NextOrFinish() {
    ++curCount;
    if (dipsCounter <= 0) {
        Finish(true);
        return;
    }
    // Refills when the garment about to come is the last copy, so the list grows before curCount
    // can run off its end.
    if (static_cast<size_t>(curCount) + 1 >= cachedObjects.size()) CacheObjects();
    SpawnNextObject();
}

// ---------------------------------------------------------------------------------------------
// The end.

void BonusManager::Finish(bool failed) {
    if (ended_) return;  // the money is paid once
    ended_ = true;
    StartSequence(FinishLevel(failed));
}

engine::Sequence BonusManager::FinishLevel(bool failed) {
    co_await engine::WaitSeconds(0.5f);
    // The last garment's last dip is paid before the income is shown.
    while (pendingReport_ != 0 && engine().scheduler().IsRunning(pendingReport_)) co_await engine::NextFrame();
    ShowCounters(false);
    if (manager && manager->hapticManager)
        StartSequence(manager->hapticManager->PlayContinuous(0.5f, 1.0f, 0.5f, false));
    const float income = manager ? manager->productValue : 0.0f;
    std::string shownIncome = "$";
    shownIncome += GeneralNumber(income);
    SetText(totalIncomeTxt, std::move(shownIncome));
    if (manager && manager->gc) manager->gc->IncrementMoney(engine::TruncateToInt(income));
    // With 4 orders and 1 still open this reads 3/4.
    std::string completed = std::to_string(totalOrderCount - curOrderCount);
    completed += "/";
    completed += std::to_string(totalOrderCount);
    SetText(productsCompletedTxt, std::move(completed));
    if (endScreenPanel) endScreenPanel->SetActive(true);
    if (retryBtn) retryBtn->SetActive(failed);
    if (manager && manager->receiptPanel)
        if (SceneObject* holder = manager->receiptPanel->parent()) holder->SetActive(false);
    if (manager) StartSequence(manager->BonusComplete(0.5f, failed));
}

// "cached" includes garments already destroyed: their entries stay in the list after a hand-in,
// because curCount indexes it from the beginning.
void BonusManager::VisitFields(engine::FieldVisitor& visit) const {
    visit.Int("dipsCounter", dipsCounter);
    visit.Int("curCount", curCount);
    visit.Int("curOrderCount", curOrderCount);
    visit.Int("totalOrderCount", totalOrderCount);
    visit.Int("cached", static_cast<int64_t>(cachedObjects.size()));
    visit.Bool("ended", ended_);
}
