#include "app/validator/CuttingPlayer.h"
#include "app/validator/WatchedDrag.h"

#include <cmath>
#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

#include "behaviours/BezierFollowScript.h"
#include "bonus/TnD_BonusObject.h"
#include "cutting/TnD_CuttingLevel.h"
#include "cutting/TnD_CuttingManager.h"
#include "dyeshop/Buckets.h"
#include "platform/animation/Animator.h"
#include "platform/packages/slicing/Slicing.h"
#include "platform/physics2d/Collider2D.h"
#include "platform/render/Sprite.h"
#include "shell/UIController.h"

namespace validator {

namespace {

constexpr float kAbove = kClearOfTheDye;
constexpr float kDepthTolerance = 0.1f;          // how near a band's depth a dip must record
constexpr engine::Vec2 kHoldAt{540.0f, 960.0f};  // the finger rests mid-screen, clear of the buttons

std::string Size(const engine::Bounds& b) {
    char text[48];
    std::snprintf(text, sizeof text, "%.2f x %.2f", b.size().x, b.size().y);
    return text;
}

std::string Point(engine::Vec2 p) {
    char text[48];
    std::snprintf(text, sizeof text, "(%g, %g)", p.x, p.y);
    return text;
}

class CuttingPlay {
public:
    CuttingPlay(PlaySession& s, const BonusCuttingLevel& level) : s_(s), design_(level) {}

    LevelOutcome Play() {
        if (!ToTheScissor() || !Cut() || !Finish()) return Stopped(fault_);
        return Read();
    }

    // The level started, the garment dyed, CUT pressed and the scissor let go.
    bool ToTheScissor() {
        s_.Step(2);
        level_ = s_.scene().FindObjectOfType<TnD_CuttingLevel>(true);
        ui_ = s_.scene().FindObjectOfType<UIController>(true);
        if (level_ == nullptr || ui_ == nullptr || !level_->garment || !level_->manager || !level_->scissorPath)
            return Failed("the scene has no cutting level with its garment, cutting manager and scissor");
        s_.Seconds(0.3f);
        if (ui_->startPanel && ui_->startPanel->activeInHierarchy()) s_.Click("startTap");
        s_.Seconds(0.3f);
        return DyeTheDesign() && LetTheScissorGo();
    }

    const std::string& fault() const { return fault_; }

private:
    bool Failed(const std::string& why) {
        fault_ = why;
        return false;
    }

    engine::SceneObject* BucketOf(const engine::Color& dye) {
        for (engine::SceneObject* bucket : s_.scene().FindObjectsWithTag("Respawn"))
            if (buckets::HoldsDye(*bucket, dye)) return bucket;
        return nullptr;
    }

    // Sinks the garment into the bucket of `dye` until its pivot is `depth` below the surface and
    // pulls it out again: quickly to near the depth, then creeping, so it does not overshoot.
    bool Dip(const engine::Color& dye, float depth) {
        engine::SceneObject* bucket = BucketOf(dye);
        if (bucket == nullptr) return Failed("no bucket holds a colour of the design");
        engine::SceneObject& g = level_->garment->gameObject();
        const float x = buckets::ChannelX(*bucket);
        bool ok = s_.DragTo(g, {x, kAbove});
        ok = ok && s_.DragTo(g, {x, 0.3f - depth}, 0.05f);
        ok = ok && s_.DragTo(g, {x, -depth}, 0.02f, 900, 1.0f);
        ok = ok && s_.DragTo(g, {x, kAbove}, 0.05f);
        s_.Release();
        s_.Seconds(0.3f);
        if (ok) return true;
        std::ostringstream why;
        why << "the garment cannot be dipped " << depth << " deep into the bucket at x " << x;
        return Failed(why.str());
    }

    // From the deepest band: a later, shallower dip dyes over the lower part of an earlier one.
    bool DyeTheDesign() {
        const DyeDesign design = level_->garment->designatedColors;
        for (const DI_Dye& band : design)
            if (!Dip(band.dyeColor, band.dyeAmount)) return false;
        // Each dip is recorded as the band of the design nearest its depth.
        const DyeDesign& used = level_->garment->usedColors;
        for (size_t k = 0; k < design.size(); ++k) {
            const bool dyed = k < used.size() && engine::ColorsEqual(used[k].dyeColor, design[k].dyeColor) &&
                              std::fabs(used[k].dyeAmount - design[k].dyeAmount) <= kDepthTolerance;
            if (!dyed) return Failed("band " + std::to_string(k + 1) + " of the design was not dyed where it asks");
        }
        bandsDyed_ = design.size();
        return true;
    }

    // Which crossing of the fabric the scissor is on, by the distance it has come along its path.
    size_t Crossing() const {
        size_t k = 0;
        const std::vector<float>& starts = level_->crossingStarts;
        while (k + 1 < starts.size() && level_->scissorPath->distanceTravelled >= starts[k + 1]) ++k;
        return k;
    }

    // The cutting button, and the wait while the garment is photographed into the fabric.
    bool LetTheScissorGo() {
        if (!level_->cuttingButton || !level_->cuttingButton->activeInHierarchy())
            return Failed("the cutting button is not shown after dyeing");
        s_.Click(level_->cuttingButton->name());
        BezierFollowScript& path = *level_->scissorPath;
        if (!s_.WaitFor([&] { return path.enabled(); }, 8.0f)) return Failed("the scissor was never let go");
        // The boxes the score compares, as they stand before the first cut.
        engine::SceneObject* fabric = s_.scene().FindWithTag("Fabric");
        const auto* picture = fabric ? fabric->GetComponent<engine::SpriteRenderer>() : nullptr;
        if (picture == nullptr || !picture->sprite || picture->sprite->outlines().empty())
            return Failed("the camera's picture of the garment came out empty: there is no fabric to cut");
        if (auto* collider = fabric->GetComponent<engine::Collider2D>()) fabricBox_ = collider->bounds();
        if (auto* c = level_->manager->pattern ? level_->manager->pattern->GetComponent<engine::Collider2D>() : nullptr)
            patternBox_ = c->bounds();
        return true;
    }

    // The finger held until the scissor has run its whole path; each slice is put down to the side
    // of the pattern the scissor was crossing.
    bool Cut() {
        BezierFollowScript& path = *level_->scissorPath;
        const auto* slicer = path.GetComponent<engine::slicing::TrackedSlicer2D>();
        cutSides_.assign(std::max<size_t>(level_->crossingStarts.size(), 1), false);
        int slices = slicer ? slicer->slicesMade() : 0;
        s_.Press(kHoldAt);
        s_.WaitFor([&] {
            if (slicer && slicer->slicesMade() > slices) slices = slicer->slicesMade(), cutSides_[Crossing()] = true;
            return path.hasEnded;
        }, 120.0f);
        s_.Release();
        if (!path.hasEnded) return Failed("the scissor never reached the end of its path");
        s_.Seconds(0.5f);
        return true;
    }

    bool Finish() {
        engine::SceneObject* finish = level_->cuttingControls ? level_->cuttingControls->FindChild("finishBtn") : nullptr;
        if (finish == nullptr || !finish->activeInHierarchy()) return Failed("the finish button is not shown after cutting");
        s_.Click("finishBtn");
        const bool shown = s_.WaitFor([&] {
            return ui_->levelCompletePanel->activeSelf() && ui_->levelCompleteText->text.find("MATCH") != std::string::npos;
        }, TnD_CuttingLevel::kRevealSeconds + 3.0f);
        if (!shown) return Failed("the level-complete panel never showed the cut's score");
        stars_ = EndStars();
        score_ = level_->manager->cuttingPercentage;
        shownScore_ = ui_->levelCompleteText->text;
        // The income counts up, then the panel's buttons come; next takes the player on.
        engine::Handle<TnD_CuttingLevel> alive(level_);
        engine::SceneObject* buttons = ui_->levelCompletePanel->FindChild("Buttons");
        if (!s_.WaitFor([&] { return buttons && buttons->activeSelf(); }, 8.0f)) return Failed("the next button never came");
        s_.Click("nextBtn");
        movedOn_ = s_.WaitFor([&] { return !alive; }, 5.0f);
        s_.Seconds(0.2f);  // the next level starts with the saved money
        return true;
    }

    int EndStars() {
        const auto* panel = ui_->levelCompletePanel->GetComponent<engine::Animator>();
        if (panel == nullptr) return 0;
        if (panel->IsPlaying("LevelComplete_ThreeStar")) return 3;
        if (panel->IsPlaying("LevelComplete_TwoStar")) return 2;
        return panel->IsPlaying("LevelComplete_OneStar") ? 1 : 0;
    }

    // Why the cut fell short of the pattern: a pattern larger than the fabric it is printed on, or
    // the sides whose crossing never cut the fabric. Read after the level is over: from what was
    // seen while it was on.
    std::string WhyShort() {
        if (patternBox_.size().x > fabricBox_.size().x || patternBox_.size().y > fabricBox_.size().y)
            return "the pattern (" + Size(patternBox_) + ") is bigger than the fabric it is printed on (" + Size(fabricBox_) + ")";
        const auto& pattern = design_.pattern;
        std::vector<std::string> uncut;
        for (size_t k = 0; k < cutSides_.size(); ++k)
            if (!cutSides_[k] && k < pattern.size())
                uncut.push_back("side " + std::to_string(k + 1) + " of the pattern, " + Point(pattern[k]) + " to " +
                                Point(pattern[(k + 1) % pattern.size()]));
        if (uncut.size() == cutSides_.size()) return "the scissor's path never crossed the fabric";
        if (uncut.empty()) return "the fabric cut along every side does not fit the pattern's box (" + Size(patternBox_) + ")";
        std::string why = "the scissor never cut the fabric along ";
        for (size_t k = 0; k < uncut.size(); ++k) why += (k ? "; " : "") + uncut[k];
        return why;
    }

    LevelOutcome Read() {
        LevelOutcome out;
        size_t cut = 0;
        for (bool c : cutSides_) cut += c ? 1 : 0;
        std::ostringstream reached;
        reached << shownScore_ << " " << bandsDyed_ << " bands dyed, " << cut << "/" << cutSides_.size() << " sides cut, " << stars_
                << (stars_ == 1 ? " star" : " stars");
        out.reached = reached.str();
        if (score_ < 100.0f) {
            char score[32];
            std::snprintf(score, sizeof score, "%.1f%%", score_);
            out.why = std::string("the cut scored ") + score + ": " + WhyShort();
        } else if (stars_ < 3) {
            out.why = "a perfect cut completed without three stars";
        } else if (!movedOn_) {
            out.why = "next never took the player on from the level-complete panel";
        }
        out.best = out.why.empty();
        return out;
    }

    PlaySession& s_;
    const BonusCuttingLevel& design_;
    TnD_CuttingLevel* level_ = nullptr;
    UIController* ui_ = nullptr;
    std::string fault_;
    engine::Bounds fabricBox_, patternBox_;
    size_t bandsDyed_ = 0;
    std::vector<bool> cutSides_;
    int stars_ = 0;
    float score_ = 0.0f;
    std::string shownScore_;
    bool movedOn_ = false;
};

}  // namespace

LevelOutcome PlayCuttingLevel(PlaySession& session, const LevelEntry& entry) {
    return CuttingPlay(session, entry.bonusCutting).Play();
}

std::string PlayToTheScissor(PlaySession& session, const LevelEntry& entry) {
    CuttingPlay play(session, entry.bonusCutting);
    return play.ToTheScissor() ? std::string() : play.fault();
}

}  // namespace validator
