#include "app/validator/DyeShopPlayer.h"

#include "app/validator/WatchedDrag.h"

#include <algorithm>
#include <sstream>
#include <vector>

#include "dyeshop/Buckets.h"
#include "dyeshop/DI_Manager.h"
#include "dyeshop/DI_Player.h"
#include "platform/render/MeshRenderers.h"
#include "shell/PrefKeys.h"
#include "shell/UIController.h"
#include "tools/TnD_Stencil.h"

namespace validator {

namespace {

constexpr float kAbove = kClearOfTheDye;
// How far short of the last band its first dip stops: short enough that the match stays clearly
// under the top star's 95 % wherever the finger's last pixel leaves the garment.
constexpr float kShortOfTheBand = 0.4f;

// Where the moments of a recorded play fall after what the player sees first: the level-complete
// panel's match counted and its end stars lit; the garment folding after its first fold tap; the
// money total counting up after the sold stamp.
constexpr int kStarsLitFrames = 110, kFoldingFrames = 10, kCountUpFrames = 190;

class DyeShopPlay {
public:
    explicit DyeShopPlay(PlaySession& s) : s_(s) {}

    LevelOutcome Play() {
        s_.Step(2);
        m_ = s_.scene().FindObjectOfType<DI_Manager>(true);
        garment_ = s_.scene().FindObjectOfType<DI_Player>(true);
        if (m_ == nullptr || garment_ == nullptr) return Stopped("the scene has no shop manager or no garment");
        s_.Seconds(0.3f);
        s_.Mark("start");
        s_.Click("startTap");
        s_.Seconds(0.3f);
        if (m_->curStage == Stage::Dye && !DyeTheDesign()) return Stopped(fault_);
        if (!PlayStations()) return Stopped(fault_);
        return Sell();
    }

private:
    engine::SceneObject* BucketOf(const engine::Color& dye) {
        for (engine::SceneObject* bucket : s_.scene().FindObjectsWithTag("Respawn"))
            if (buckets::HoldsDye(*bucket, dye)) return bucket;
        return nullptr;
    }

    // Sinks the garment into the bucket of `dye` until its hem is `depth` below the surface and
    // pulls it out again: quickly to near the depth, then creeping, so it does not overshoot.
    bool Dip(const engine::Color& dye, float depth, bool markDipping = false) {
        engine::SceneObject* bucket = BucketOf(dye);
        if (bucket == nullptr) return Failed("no bucket holds a colour of the design");
        engine::SceneObject& g = garment_->gameObject();
        const float x = buckets::ChannelX(*bucket);
        bool ok = s_.DragTo(g, {x, kAbove});
        ok = ok && s_.DragTo(g, {x, 0.3f - depth}, 0.05f, 900, kSinkingStep);
        ok = ok && s_.DragTo(g, {x, -depth}, 0.02f, 900, 1.0f);
        if (markDipping) s_.Mark("dipping");
        ok = ok && s_.DragTo(g, {x, kAbove}, 0.05f);
        s_.Release();
        s_.Seconds(0.6f);  // the progress bar's move
        if (!ok) {
            std::ostringstream why;
            why << "the garment cannot be dipped " << depth << " deep into the bucket at x " << x;
            return Failed(why.str());
        }
        return true;
    }

    // The bands from the deepest: a later, shallower dip dyes over the lower part of an earlier one.
    // The first goes a little deeper than asked (it costs nothing and leaves no gap); the last is
    // dipped just short first, so the progress bar passes each star on its way to the full match.
    bool DyeTheDesign() {
        const DyeDesign design = garment_->designatedColors;
        for (size_t k = 0; k < design.size(); ++k) {
            const DI_Dye& band = design[k];
            if (k == 0 && !Dip(band.dyeColor, band.dyeAmount + 0.3f, true)) return false;
            if (k + 1 == design.size() && !Dip(band.dyeColor, band.dyeAmount - kShortOfTheBand)) return false;
            if (k != 0 && !Dip(band.dyeColor, band.dyeAmount)) return false;
        }
        s_.Mark("dyed");
        return PressComplete();
    }

    bool PressComplete() {
        const bool ready = s_.WaitFor([&] { return m_->completeBtn->interactable; }, 5.0f);
        if (!ready) return Failed("the complete button never became pressable in stage " +
                                  std::string(StageName(m_->curStage)));
        s_.Click("completeBtn");
        return true;
    }

    bool Failed(const std::string& why) {
        fault_ = why;
        return false;
    }

    bool LevelCompleteShown() { return m_->ui->levelCompletePanel->activeSelf(); }

    bool StageMoved(Stage from) {
        return LevelCompleteShown() || m_->curStage != from || m_->valueAdPanel->activeSelf();
    }

    // Each station once, in the order the level walks them, answering the sticker offer with yes
    // (stickers add to the price), until the level-complete panel opens.
    bool PlayStations() {
        std::vector<Stage> played;
        for (int round = 0; round < 16 && !LevelCompleteShown(); ++round) {
            if (m_->valueAdPanel->activeSelf()) {
                s_.Mark("offer");
                s_.Click("acceptBtn");
                s_.WaitFor([&] { return !m_->valueAdPanel->activeSelf(); }, 3.0f);
                continue;
            }
            const Stage stage = m_->curStage;
            const bool station = stage == Stage::Ironing || stage == Stage::SprayStencil || stage == Stage::SprayFree ||
                                 stage == Stage::StickerStencil || stage == Stage::StickerFree;
            if (station && std::find(played.begin(), played.end(), stage) == played.end()) {
                if (!PlayStation(stage)) return false;
                played.push_back(stage);
            }
            s_.WaitFor([&] { return StageMoved(stage); }, 10.0f);
        }
        if (!s_.WaitFor([&] { return LevelCompleteShown(); }, 10.0f))
            return Failed("the level-complete panel never opened (stage " + std::string(StageName(m_->curStage)) + ")");
        return true;
    }

    bool PlayStation(Stage stage) {
        switch (stage) {
            case Stage::Ironing: return Iron();
            case Stage::SprayStencil: return SprayTheStencil();
            case Stage::StickerStencil:
            case Stage::StickerFree: return StampStickers();
            case Stage::SprayFree:  // freehand spraying is the player's own art: it scores nothing
                if (!s_.WaitFor([&] { return m_->colorPallete->activeInHierarchy(); }, 5.0f))
                    return Failed("the colour palette never opened");
                s_.Mark(StageName(stage), 30);
                return PressComplete();
            default: return true;
        }
    }

    // The garment's extent in the world, where it lies at a station.
    engine::Bounds GarmentBounds() {
        if (auto* renderer = garment_->meshObj->GetComponentInChildren<engine::MeshRenderer>()) return renderer->bounds();
        return engine::Bounds::FromMinMax({-2.2f, 3.5f, 0.0f}, {2.2f, 8.6f, 0.0f});
    }

    // Rows across the garment, the finger lifted after each so the iron never burns, until the
    // iron ends the station by itself.
    bool Iron() {
        engine::SceneObject* station = s_.scene().FindWithTag("Iron");
        if (station == nullptr || station->childCount() == 0) return Failed("the ironing stage has no iron");
        engine::SceneObject& iron = *station->GetChild(0);
        if (!s_.WaitFor([&] { return iron.activeInHierarchy(); }, 5.0f)) return Failed("the iron never came");
        s_.Seconds(1.2f);
        const engine::Bounds b = GarmentBounds();
        for (int pass = 0; pass < 3 && iron.activeInHierarchy(); ++pass)
            for (float y = b.min().y + 0.3f; y <= b.max().y - 0.2f && iron.activeInHierarchy(); y += 0.5f)
                for (float x : {b.min().x + 0.4f, b.max().x - 0.4f}) {
                    if (!iron.activeInHierarchy()) break;
                    if (pass == 0 && y >= b.center.y && y < b.center.y + 0.5f && x > b.center.x) s_.Mark("ironing");
                    s_.DragTo(iron, {x, y}, 0.1f, 120);
                    s_.Release();
                    s_.Seconds(0.5f);
                }
        if (iron.activeInHierarchy()) return Failed("ironing the whole garment three times did not finish the iron's station");
        return true;
    }

    // The can in hand follows the finger over the stencil's cut-out until the stencil is full.
    bool SprayTheStencil() {
        if (!s_.WaitFor([&] { return m_->colorPallete->activeInHierarchy(); }, 5.0f))
            return Failed("the colour palette never opened");
        engine::SceneObject* can = nullptr;
        s_.WaitFor([&] {
            for (int k = 0; k < garment_->sprayPainters->childCount(); ++k)
                if (garment_->sprayPainters->GetChild(k)->activeInHierarchy()) can = garment_->sprayPainters->GetChild(k);
            return can != nullptr;
        }, 3.0f);
        if (can == nullptr) return Failed("no spray can came to hand");
        s_.Seconds(0.6f);  // the can gets ready
        TnD_Stencil& stencil = *garment_->stencil->GetComponent<TnD_Stencil>();
        const engine::Vec3 sheet = stencil.transform().position();
        for (int pass = 0; pass < 3 && stencil.fill < 1.0f; ++pass)
            for (float y = sheet.y - 1.5f; y <= sheet.y + 1.5f && stencil.fill < 1.0f; y += 0.35f)
                for (float x : {sheet.x - 1.4f, sheet.x + 1.4f}) s_.DragTo(*can, {x, y}, 0.1f, 60);
        s_.Release();
        if (stencil.fill < 1.0f) return Failed("spraying all over the stencil three times did not fill it");
        s_.Mark(StageName(m_->curStage));
        return PressComplete();
    }

    // The sticker in hand stamped on the middle of the garment, and again until its value stops.
    bool StampStickers() {
        if (!s_.WaitFor([&] { return m_->stickerPallete->activeInHierarchy(); }, 5.0f))
            return Failed("the sticker palette never opened");
        engine::SceneObject* stamper = nullptr;
        s_.WaitFor([&] {
            for (int k = 0; k < garment_->stickers->childCount(); ++k)
                if (garment_->stickers->GetChild(k)->activeInHierarchy()) stamper = garment_->stickers->GetChild(k);
            return stamper != nullptr;
        }, 3.0f);
        if (stamper == nullptr) return Failed("no stamper came to hand");
        s_.Seconds(0.6f);
        // Each stamp is a drag of the stamper to a spot on the upper garment and a lift there; the
        // spots move about, so the finger never rests on the palette band below.
        const engine::Bounds b = GarmentBounds();
        engine::SceneObject& head = *stamper->GetChild(0);
        const engine::Vec3 offset = head.transform().position() - stamper->transform().position();
        const float heights[] = {0.5f, 0.3f, 0.7f, 0.4f, 0.6f, 0.2f};
        for (int stamp = 0; stamp < 6 && m_->stickerValue < 100.0f; ++stamp) {
            const engine::Vec2 aim{b.center.x + (stamp % 2 ? 0.3f : -0.3f) * b.extents.x,
                                   b.center.y + heights[stamp] * b.extents.y};
            s_.DragTo(*stamper, {aim.x - offset.x, aim.y - offset.y}, 0.05f);
            s_.Seconds(0.6f);  // a lift too soon after the stamper arrives does not stamp
            s_.Release();
            s_.Seconds(0.6f);
        }
        if (m_->stickerValue < 100.0f) {
            std::ostringstream why;
            why << "stamping reached a sticker value of " << m_->stickerValue << " of 100";
            return Failed(why.str());
        }
        s_.Mark(StageName(m_->curStage));
        return PressComplete();
    }

    int EndStarsLit() {
        int lit = 0;
        for (int k = 0; k < m_->endStars->childCount(); ++k)
            if (m_->endStars->GetChild(k)->GetChild(1)->activeSelf()) ++lit;
        return lit;
    }

    // The level's scene is over once its manager is gone: the next level may be this same build
    // index again (the order follows the player's progress, not the index played).
    bool LevelOver() { return !level_; }

    // Steps `seconds` as Seconds does, noting the moment the garment is sold.
    void SecondsWatchingTheSale(float seconds) {
        for (int f = 0; f < static_cast<int>(seconds * 60.0f + 0.5f); ++f) {
            s_.Step();
            MarkTheSale();
        }
    }
    void MarkTheSale() {
        if (saleMarked_ || !garment_ || !garment_->sold()) return;
        saleMarked_ = true;
        s_.Mark("sale", kCountUpFrames);
    }

    LevelOutcome Sell() {
        level_ = engine::Handle<DI_Manager>(m_);
        s_.Mark("complete", kStarsLitFrames);
        if (!s_.WaitFor([&] { return m_->sellBtn->gameObject().activeInHierarchy(); }, 15.0f))
            return Stopped("the sell button never came");
        s_.Seconds(0.5f);
        s_.Mark("buyer");
        const int match = m_->matchAccuracy;
        const int stars = EndStarsLit(), progressStars = m_->starsCollected;
        const bool celebrity = m_->vipClaimed;
        s_.Click("sellBtn");
        for (int tap = 0; tap < 6 && !LevelOver(); ++tap) {  // fold taps
            SecondsWatchingTheSale(0.6f);
            if (!LevelOver() && !garment_->sold()) s_.Tap(s_.ScreenOf(garment_->transform().position()));
            if (tap == 0) s_.Mark("folding", kFoldingFrames);
        }
        s_.WaitFor([&] {
            if (!LevelOver()) MarkTheSale();
            return LevelOver();
        }, 20.0f);
        const bool movedOn = LevelOver();
        s_.Seconds(0.2f);
        LevelOutcome out;
        std::ostringstream reached;
        reached << match << "% match, " << stars << (stars == 1 ? " star" : " stars") << " (" << progressStars
                << " on the bar), "
                << (celebrity ? "celebrity" : "customer");
        out.reached = reached.str();
        std::ostringstream why;
        if (match < 100) why << "the match reached only " << match << "%; ";
        if (stars < 3) why << "only " << stars << " of 3 stars; ";
        if (progressStars < 3) why << "only " << progressStars << " of 3 progress stars; ";
        if (!celebrity) why << "no celebrity came; ";
        if (!movedOn) why << "the sale never moved on to the next level; ";
        out.why = why.str();
        if (!out.why.empty()) out.why.resize(out.why.size() - 2);
        out.best = out.why.empty();
        return out;
    }

    PlaySession& s_;
    DI_Manager* m_ = nullptr;
    DI_Player* garment_ = nullptr;
    engine::Handle<DI_Manager> level_;
    std::string fault_;
    bool saleMarked_ = false;
};

}  // namespace

LevelOutcome PlayDyeShopLevel(PlaySession& session) { return DyeShopPlay(session).Play(); }

}  // namespace validator
