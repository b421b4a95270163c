/*
 * Links the chosen design to what the player sees, what the paint can reach and what gets counted.
 * ApplyPrint puts the print on the sheet and the mask on the garment, then has CutOutArea build a
 * count mask for each counter. During the spray stage Update reads those counters through
 * UpdateStencilProgress and passes the result to the manager. A design therefore has to be applied
 * before the fill measures its cut-out.
 */
#include "tools/TnD_Stencil.h"

#include <string>

#include "dyeshop/DI_Manager.h"
#include "dyeshop/DI_Player.h"
#include "platform/core/Log.h"
#include "platform/packages/paint/Paint.h"
#include "platform/render/Material.h"
#include "platform/render/Renderer.h"
#include "shell/TnD_HapticManager.h"

namespace {

constexpr const char* kLog = "stencil";

engine::PaintMaskShape* GarmentMask(const engine::Scene& scene) {
    DI_Player* garment = scene.FindObjectOfType<DI_Player>(true);
    if (garment == nullptr || !garment->paintMask) return nullptr;
    return garment->paintMask->GetComponent<engine::PaintMaskShape>();
}

}  // namespace

void TnD_Stencil::Start() {
    manager = scene()->FindObjectOfType<DI_Manager>(true);
    hapticManager = scene()->FindObjectOfType<TnD_HapticManager>(true);
    // With `isBonus` set no design is applied here; RandomizePrint can still bring one in.
    if (!manager || !manager->isBonus) ApplyPrint();
    engine::Vec3 p = transform().position();
    p.x = kParkedX;
    transform().set_position(p);
}

void TnD_Stencil::Update() {
    if (manager && manager->curStage == Stage::SprayStencil) UpdateStencilProgress();
}

void TnD_Stencil::RandomizePrint() {
    if (stencilPrints.empty()) {
        engine::LogWarning(kLog, "'" + gameObject().name() + "' has no designs to draw from; the sheet stays as it is");
        return;
    }
    printIndex = random().Range(0, static_cast<int>(stencilPrints.size()));
    ApplyPrint();
}

std::shared_ptr<engine::Texture> TnD_Stencil::CutOutArea(const engine::PaintCounter& counter,
                                                          const engine::PaintMaskShape& shape) {
    if (!shape.shape) return nullptr;  // a mask without a shape lets paint in everywhere
    engine::PaintableMesh* target =
        counter.paintable ? counter.paintable.Get() : counter.gameObject().GetComponentInParent<engine::PaintableMesh>();
    const engine::SurfaceBake* bake = target ? target->EnsureBake(counter.layer) : nullptr;
    if (bake == nullptr || bake->empty()) return nullptr;
    // Takes baked positions from the garment's object space to the sheet's own space, where the
    // sheet spans -0.5 to 0.5 in x and y.
    const engine::Mat4 toSheet = shape.SheetFromObject(target->localToWorld());
    auto area = std::make_shared<engine::Texture>(bake->width(), bake->height(), engine::Color::Clear());
    area->name = "CutOutArea";
    const auto& texels = bake->texels();
    const uint32_t width = static_cast<uint32_t>(bake->width());
    for (size_t i = 0; i < texels.size(); ++i) {
        if (!bake->covered(i)) continue;
        // The same reading of the sheet as the paint's: straight through along the sheet's z.
        const engine::Vec3 q = engine::Vec3(toSheet * engine::Vec4(texels[i].position, 1.0f));
        // Example: q = (0.25, -0.5) reads the mask at u = 0.75, v = 0. The depth q.z is ignored.
        const float u = q.x + 0.5f, v = q.y + 0.5f;
        // Points beyond the sheet keep `outside` as it is; `invert` applies only to values sampled
        // from the mask.
        float open = shape.outside;
        if (u >= 0.0f && u <= 1.0f && v >= 0.0f && v <= 1.0f) {
            open = engine::SampleChannel(*shape.shape, shape.channel, u, v);
            if (shape.invert) open = 1.0f - open;
        }
        // The count is all or nothing: a sample of 0.3 is left out, but inverted it becomes 0.7
        // and counts.
        if (open < 0.5f) continue;
        // Texel indices run row by row: in a layer 256 wide, index 515 is x = 3, y = 2.
        area->SetPixel(static_cast<int>(texels[i].texel % width), static_cast<int>(texels[i].texel / width),
                       engine::Color::White());
    }
    return area;
}

void TnD_Stencil::ApplyPrint() {
    if (printIndex < 0 || static_cast<size_t>(printIndex) >= stencilPrints.size()) {
        engine::LogWarning(kLog, "'" + gameObject().name() + "': no design " + std::to_string(printIndex) + " among its " +
                                     std::to_string(stencilPrints.size()) + "; the sheet stays as it is");
        return;
    }
    const TnD_Stencils& design = stencilPrints[static_cast<size_t>(printIndex)];
    if (auto* renderer = GetComponentInChildren<engine::Renderer>(true))
        if (auto material = renderer->material(0)) material->mainTexture = design.print;
    engine::PaintMaskShape* mask = GarmentMask(*scene());
    if (mask == nullptr) {
        engine::LogWarning(kLog, "the garment has no paint mask to take the stencil's cut-out");
        return;
    }
    // Must come before the loop, because CutOutArea reads the shape from this mask; the other way
    // round the counters would measure the previous design.
    mask->shape = design.mask;
    for (const auto& counter : counters) {
        if (!counter) continue;
        counter->countMask = CutOutArea(*counter, *mask);
        counter->countMaskChannel = engine::PaintChannel::A;
    }
}

engine::Sequence TnD_Stencil::MoveStencil(float endX) {
    const engine::Vec3 start = transform().position();
    for (float t = 0.0f; t < 1.0f;) {
        // `t` grows by 2 per second, so after 0.25 s it is 0.5 and the sheet is halfway.
        t += 2.0f * time().deltaTime;
        const engine::Vec3 now = transform().position();
        transform().set_position(engine::Lerp(start, engine::Vec3(endX, now.y, now.z), t));
        co_await engine::NextFrame();
    }
}

void TnD_Stencil::UpdateStencilProgress() {
    // The exact comparison works because completion assigns 1.0f below. It also keeps the star
    // from being collected again.
    if (fill == 1.0f) return;  // complete: it scores no more
    lastFill = fill;
    // Example: a painted ratio of 0.4 with multiplier 2 gives 0.8, a value of 80. At 0.48 the fill
    // is 0.96, which passes the threshold and is raised to 1.
    fill = engine::PaintCounter::CombinedRatio(counters) * multiplier;
    if (fill == lastFill || !manager) return;
    if (manager->progressBarFill) manager->progressBarFill->set_fillAmount(fill);
    // On the manager, like every tool's popup, so no tool hidden mid-flight cuts one short.
    manager->StartSequence(manager->SpawnCashExpression(2, false, false, 3.0f));
    if (fill > 0.95f) {
        manager->CollectStar(manager->DarkStarFrom(manager->starsCollected + 1));
        fill = 1.0f;
        if (manager->progressBarFill) manager->progressBarFill->set_fillAmount(1.0f);
    }
    // Comes after the completion step, so finishing at 0.96 stores 100, not 96. Halves round to
    // the even number: 12.5 becomes 12.
    manager->stencilValue = static_cast<float>(engine::RoundHalfToEven(fill * 100.0f));
    manager->CalculateScore();
}
