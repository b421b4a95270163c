/*
 * Plays a dye shop level through the same input a player has. The constructor launches the game
 * and looks up the manager, the garment and its paintable mesh. Dip drags the garment into one
 * bucket and out again, DyeAndComplete repeats that for the wanted bands, and PlayStationsThrough
 * clicks through the stages that follow. The waiting helpers step frames until a condition holds
 * or the time is used up.
 */
#include "dyeshop/Buckets.h"
#include "support/ShopLevel.h"

#include <algorithm>

#include "app/validator/WatchedDrag.h"

#include "platform/physics/Collider.h"
#include "platform/render/Material.h"
#include "platform/render/MeshRenderers.h"
#include "platform/ui/Widgets.h"
#include "shell/UIController.h"

namespace testing_support {

ShopLevel::ShopLevel(const std::filesystem::path& folder, int scene, engine::Screen screen)
    : w(folder, scene, 1, screen), finger(w) {
    w.Step(2);
    m = w.Find<DI_Manager>();
    garment = w.Find<DI_Player>();
    // Stays unset in a scene without a garment or mesh, so PaintAt may be called only where one
    // was found.
    if (garment != nullptr && garment->meshObj) paintable = garment->meshObj->GetComponent<engine::PaintableMesh>();
}

// Seconds count as 60 frames each, so 0.5 allows 30 steps. The condition is tested before each
// step and once after the last, so a change made by the final frame still counts.
bool ShopLevel::WaitFor(const std::function<bool()>& done, float maxSeconds) {
    for (int f = 0; f < static_cast<int>(maxSeconds * 60.0f); ++f) {
        if (done()) return true;
        w.Step();
    }
    return done();
}

// Stars are numbered from 1, while children are numbered from 0.
bool ShopLevel::Lit(int star) const { return m->progressStars->GetChild(star - 1)->GetChild(1)->activeSelf(); }

std::vector<engine::SceneObject*> ShopLevel::Buckets() {
    auto buckets = w.scene().FindObjectsWithTag("Respawn");
    std::sort(buckets.begin(), buckets.end(), [](auto* a, auto* b) {
        return a->transform().position().x < b->transform().position().x;
    });
    return buckets;
}

engine::SceneObject* ShopLevel::BucketOf(const engine::Color& dye) {
    for (engine::SceneObject* bucket : Buckets())
        if (buckets::HoldsDye(*bucket, dye)) return bucket;
    return nullptr;
}

// With depth 0.5 the garment's targets in y are kAbove, -0.2, -0.5, -0.4 and kAbove again. A drag
// that fails skips the later ones, but the finger is still lifted, so the next dip starts with a
// fresh press.
bool ShopLevel::Dip(const engine::Color& dye, float depth) {
    engine::SceneObject* bucket = BucketOf(dye);
    if (bucket == nullptr) return false;
    engine::SceneObject& g = garment->gameObject();
    const float x = buckets::ChannelX(*bucket);
    bool ok = finger.DragTo(g, {x, kAbove});
    // Down to near the depth, then a careful creep, so the garment does not overshoot.
    ok = ok && finger.DragTo(g, {x, 0.3f - depth}, 0.05f, 900, validator::kSinkingStep);
    ok = ok && finger.DragTo(g, {x, -depth}, 0.02f, 900, 1.0f);
    // The first of the way up slowly too: the dye records the depth the garment rises from.
    ok = ok && finger.DragTo(g, {x, 0.1f - depth}, 0.02f, 900, 1.0f);
    ok = ok && finger.DragTo(g, {x, kAbove}, 0.05f);
    finger.Release();
    Seconds(0.6f);  // the progress bar's move
    return ok;
}

bool ShopLevel::DyeAndComplete(size_t bands) {
    finger.Click("startTap");
    bool ok = true;
    for (size_t k = 0; k < bands && k < garment->designatedColors.size(); ++k) {
        const DI_Dye band = garment->designatedColors[k];
        // Dip stands before ok so that it runs even after an earlier band has failed.
        ok = Dip(band.dyeColor, band.dyeAmount) && ok;
    }
    finger.Click("completeBtn");
    return ok;
}

// Returns the stages in the order met, adding one only when it differs from the last. The limit
// counts turns of the loop, and a click steps two frames in one turn, so game time can run past
// maxSeconds.
std::vector<Stage> ShopLevel::PlayStationsThrough(bool acceptStickers, float maxSeconds) {
    std::vector<Stage> met{m->curStage};
    for (int frame = 0; frame < static_cast<int>(maxSeconds * 60.0f); ++frame) {
        if (m->ui->levelCompletePanel->activeSelf()) return met;
        if (m->curStage != met.back()) met.push_back(m->curStage);
        // The offer is answered first; the complete button is not considered while its panel is
        // open.
        if (m->valueAdPanel->activeSelf()) {
            w.Click(acceptStickers ? "acceptBtn" : "declineBtn");
            continue;
        }
        engine::Button& complete = *m->completeBtn;
        // StageSettled comes last because it counts its own calls: only turns in which the button
        // is ready add to the count.
        if (complete.gameObject().activeInHierarchy() && complete.interactable && m->curStage != Stage::Reveal &&
            StageSettled()) {
            w.Click("completeBtn");
            continue;
        }
        w.Step();
    }
    return met;  // the level-complete panel never opened: the caller sees it closed
}

bool ShopLevel::StageSettled() {
    if (m->curStage != lastStage_) {
        lastStage_ = m->curStage;
        settledFrames_ = 0;
    }
    // True from the 31st call in the same stage, and it stays true until the stage changes.
    return ++settledFrames_ > 30;
}

bool ShopLevel::WaitForSellButton(float maxSeconds) {
    return WaitFor([&] { return m->sellBtn->gameObject().activeInHierarchy(); }, maxSeconds);
}

bool ShopLevel::WaitForNextScene(int from, float maxSeconds) {
    return WaitFor([&] { return w.sceneIndex() != from; }, maxSeconds);
}

engine::Vec2 ShopLevel::ScreenCentre() {
    const engine::Screen& s = w.engine().screen();
    return {s.width * 0.5f, s.height * 0.5f};
}

engine::Color ShopLevel::PaintAt(int layer, float x, float y) {
    // The ray starts at z -30 and runs towards +z, so it reads the side of the garment that faces
    // that way. A miss gives the clear colour, the same as an unpainted clear texel would.
    auto hit = engine::RaycastPaintable(*paintable, {x, y, -30.0f}, {0, 0, 1});
    if (!hit) return engine::Color::Clear();
    return paintable->TexelAt(layer, hit->uv);
}

}  // namespace testing_support
