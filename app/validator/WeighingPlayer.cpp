/*
 * Solves the level from its table entry before touching the scene, then carries out the solution
 * with the finger. BalancingSet returns indices into the level's items; PlayWeighingLevel looks
 * each one up in the scene by name, drops it and lets it settle before fetching the next. An item
 * that is missing or cannot be carried ends the play at once; otherwise the level-complete panel
 * and its animation decide the outcome.
 */
#include "app/validator/WeighingPlayer.h"

#include <cmath>
#include <sstream>

#include "minigames/WM_ScalesText.h"
#include "platform/animation/Animator.h"
#include "shell/UIController.h"

namespace validator {

namespace {

constexpr char kThreeStars[] = "LevelComplete_ThreeStar";

// Rounds rather than truncates, because a product such as 2.3f * 10 may land just beside 23.
int Tenths(float mass) { return static_cast<int>(std::lround(mass * 10.0f)); }

}  // namespace

// Fills a table of totals from 0 to the goal, item by item. The target already counts in tenths,
// so it is only rounded. With masses 1, 2 and 3 and target 30, the first two items reach 30 as a
// pair, then the third reaches it alone and replaces them. Target 0 gives an empty set, a negative
// target none.
std::optional<std::vector<size_t>> BalancingSet(const std::vector<WeighingItem>& items, float target) {
    const int goal = static_cast<int>(std::lround(target));
    if (goal < 0) return std::nullopt;
    // fewest[w]: the fewest items weighing w, and the item last added to reach it.
    constexpr int kNone = 1 << 30;
    std::vector<int> fewest(goal + 1, kNone);
    std::vector<std::vector<size_t>> sets(goal + 1);
    fewest[0] = 0;
    for (size_t i = 0; i < items.size(); ++i) {
        const int w = Tenths(items[i].mass);
        // Counting down keeps the entry at `total - w` free of the current item; counting up, a
        // single item of 10 would fill 10 and then 20 with itself.
        for (int total = goal; total >= w; --total)  // each item once
            if (fewest[total - w] != kNone && fewest[total - w] + 1 < fewest[total]) {
                fewest[total] = fewest[total - w] + 1;
                sets[total] = sets[total - w];
                sets[total].push_back(i);
            }
    }
    if (fewest[goal] == kNone) return std::nullopt;
    return sets[goal];
}

LevelOutcome PlayWeighingLevel(PlaySession& s, const LevelEntry& entry) {
    LevelOutcome out;
    const WeighingLevel& level = entry.weighing;
    const auto set = BalancingSet(level.items, level.targetWeight);
    std::ostringstream target;
    target << level.targetWeight << "g";
    if (!set) {
        out.reached = "not played";
        out.why = "no set of the items weighs the target " + target.str();
        return out;
    }
    s.Step(3);
    auto* scale = s.scene().FindObjectOfType<WM_ScalesText>(true);
    auto* ui = s.scene().FindObjectOfType<UIController>(true);
    if (scale == nullptr || ui == nullptr) {
        out.reached = "stopped";
        out.why = "the scene has no scale or no interface";
        return out;
    }
    s.Click("startTap");
    const models::BalanceMeasures& m = models::Balance();
    // Sideways offsets from the pan's centre, so that items do not all land on one spot; a
    // thirteenth item starts the row again.
    const float spots[] = {0.0f, -0.45f, 0.45f, -0.8f, 0.8f, -0.2f, 0.2f, -0.6f, 0.6f, 0.0f, -0.35f, 0.35f};
    for (size_t k = 0; k < set->size(); ++k) {
        const WeighingItem& item = level.items[(*set)[k]];
        engine::SceneObject* object = s.scene().Find(item.name);
        if (object == nullptr) {
            out.reached = "stopped";
            out.why = "the item " + item.name + " is not in the scene";
            return out;
        }
        // Read again for each item, since the pan can move under the load already on it.
        const float panTop = scale->weighLeftRb->position().y;
        const bool carried = s.DragTo(*object, {-m.panSpacing + spots[k % 12], panTop + 0.5f}, 0.05f);
        // The finger lifts whether or not the item arrived; the 90 frames that follow let the item
        // drop and settle.
        s.Release();
        s.Seconds(1.5f);
        if (!carried) {
            out.reached = "stopped";
            out.why = "the finger cannot carry " + item.name + " over the left pan";
            return out;
        }
    }
    const bool complete = s.WaitFor([&] { return ui->levelCompletePanel->activeSelf(); }, 6.0f);
    const auto* panel = ui->levelCompletePanel->GetComponent<engine::Animator>();
    const bool threeStars = complete && panel != nullptr && panel->IsPlaying(kThreeStars);
    out.reached = (complete ? ui->levelCompleteText->text : "no level-complete panel") + ", " +
                  std::to_string(set->size()) + " items" + (threeStars ? ", 3 stars" : "");
    if (!complete) {
        std::ostringstream why;
        why << "the scale read " << scale->resultantWeight << " with a set weighing " << target.str()
            << " on the left pan, and the level never completed";
        out.why = why.str();
    } else if (!threeStars) {
        out.why = "the level completed without three stars";
    }
    out.best = out.why.empty();
    return out;
}

}  // namespace validator
