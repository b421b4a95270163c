#include "app/validator/BonusSeriesPlayer.h"

#include "app/validator/WatchedDrag.h"

#include <sstream>
#include <string>

#include "bonus/BonusManager.h"
#include "dyeshop/Buckets.h"
#include "dyeshop/DI_Player.h"
#include "shell/UIController.h"

namespace validator {

namespace {

constexpr float kAbove = kClearOfTheDye;

class SeriesPlayer {
public:
    explicit SeriesPlayer(PlaySession& s) : s_(s) {}

    LevelOutcome Play() {
        s_.Seconds(0.5f);
        s_.Click("startTap");
        bonus_ = s_.scene().FindObjectOfType<BonusManager>();
        ui_ = s_.scene().FindObjectOfType<UIController>();
        if (bonus_ == nullptr || ui_ == nullptr) return Stopped("the scene has no bonus series");
        while (!bonus_->hasEnded()) {
            if (!s_.WaitFor([&] { return OnLineAndDraggable(); }, 5.0f)) return Stopped("no garment came onto the line");
            if (!DyeTheDesign()) {
                // The last dip hands the garment in by itself: the budget, not the finger, ended it.
                if (bonus_->hasEnded() || bonus_->dipsCounter <= 0) {
                    s_.Seconds(2.0f);  // the end screen comes in
                    LevelOutcome out = Read();
                    out.why = "the dips ran out with " + std::to_string(bonus_->curOrderCount) + " orders left";
                    return out;
                }
                return Stopped(fault_);
            }
            if (bonus_->hasEnded()) break;  // the last dip handed it in
            if (!s_.WaitFor([&] { return bonus_->nextBtn->interactable; }, 3.0f))
                return Stopped("the next button never became pressable");
            s_.Click("nextBtn");
        }
        s_.WaitFor([&] { return ui_->levelCompleteText && !ui_->levelCompleteText->text.empty(); }, 3.0f);
        s_.Seconds(0.5f);
        return Read();
    }

private:
    bool OnLineAndDraggable() {
        engine::SceneObject* g = bonus_->garmentOnLine();
        return g != nullptr && g->GetComponent<DragMouseToMove>()->enabled();
    }

    engine::SceneObject* BucketOf(const engine::Color& dye) {
        for (const auto& bucket : bonus_->containers)
            if (bucket && buckets::HoldsDye(*bucket, dye)) return bucket.Get();
        return nullptr;
    }

    // One dip to `depth` and out; with no dips left, leaving the dye hands the garment in and it
    // slides away, so the finger follows it in short goes and lets go once it is handed in.
    bool Dip(engine::SceneObject& g, const engine::Color& dye, float depth) {
        engine::SceneObject* bucket = BucketOf(dye);
        if (bucket == nullptr) return Failed("no bucket holds a colour of the design");
        const float x = buckets::ChannelX(*bucket);
        bool ok = s_.DragTo(g, {x, kAbove});
        ok = ok && s_.DragTo(g, {x, 0.3f - depth}, 0.05f, 900, kSinkingStep);
        ok = ok && s_.DragTo(g, {x, -depth}, 0.02f, 900, 1.0f);
        bool out = false;
        for (int go = 0; ok && !out && go < 100 && bonus_->IsOnLine(g); ++go) out = s_.DragTo(g, {x, kAbove}, 0.05f, 8);
        s_.Release();
        s_.Seconds(0.6f);
        if (ok && (out || !bonus_->IsOnLine(g))) return true;
        std::ostringstream why;
        why << "garment " << bonus_->curCount << " cannot be dipped " << depth << " deep at x " << x;
        return Failed(why.str());
    }

    bool DyeTheDesign() {
        engine::SceneObject& g = *bonus_->garmentOnLine();
        const DyeDesign design = g.GetComponent<DI_Player>()->designatedColors;
        for (const DI_Dye& band : design) {
            // A dip that spent the last of the budget hands the garment in and it is removed.
            if (!bonus_->IsOnLine(g)) return Failed("garment " + std::to_string(bonus_->curCount) + " was handed in undyed");
            if (!Dip(g, band.dyeColor, band.dyeAmount + 0.1f)) return false;
        }
        return true;
    }

    LevelOutcome Read() {
        LevelOutcome out;
        const std::string banner = ui_->levelCompleteText ? ui_->levelCompleteText->text : "";
        out.reached = banner + " " + bonus_->productsCompletedTxt->text + " orders, " +
                      std::to_string(bonus_->dipsCounter) + " dips left";
        out.best = banner == "BONUS COMPLETE!" && bonus_->curOrderCount == 0;
        if (!out.best) out.why = "the series ended with " + std::to_string(bonus_->curOrderCount) + " orders left";
        return out;
    }

    bool Failed(const std::string& why) {
        fault_ = why;
        return false;
    }

    PlaySession& s_;
    BonusManager* bonus_ = nullptr;
    UIController* ui_ = nullptr;
    std::string fault_;
};

}  // namespace

LevelOutcome PlayBonusSeries(PlaySession& session) { return SeriesPlayer(session).Play(); }

}  // namespace validator
