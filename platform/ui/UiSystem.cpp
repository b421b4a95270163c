/*
 * Keeps each scene's list of canvases and hands out the showing outermost ones in draw order.
 * Canvases are held by handle and filtered on every request, so a registered canvas that is
 * hidden, nested or destroyed is left out.
 */
#include "platform/ui/UiSystem.h"

#include <algorithm>

namespace engine {
namespace {

// Stable and free of allocation: the lists are short and sorted every frame.
void InsertionSortByOrder(std::vector<Canvas*>& canvases) {
    for (size_t i = 1; i < canvases.size(); ++i) {
        Canvas* c = canvases[i];
        size_t j = i;
        // The strict comparison keeps equal orders in their existing sequence.
        for (; j > 0 && canvases[j - 1]->sortOrder > c->sortOrder; --j) canvases[j] = canvases[j - 1];
        canvases[j] = c;
    }
}

}  // namespace

bool IsShowingRootCanvas(const Canvas& canvas) {
    // CanvasOf finds the outermost canvas, so a nested one fails this test.
    return canvas.isActiveAndEnabled() && CanvasOf(canvas.gameObject()) == &canvas;
}

UiSystem& UiSystem::Get(Scene& scene) {
    if (UiSystem* ui = Find(scene)) return *ui;
    UiSystem& ui = scene.AddSystem<UiSystem>();
    // Canvases that showed before the state existed did not register; find them once.
    scene.ForEachObject([&](SceneObject& o) {
        for (Canvas* c : o.GetComponents<Canvas>())
            if (c->isActiveAndEnabled()) ui.Register(*c);
    });
    return ui;
}

void UiSystem::Register(Canvas& canvas) {
    // Registering twice keeps the canvas's first place, which decides between equal sort orders.
    for (const auto& h : canvases_)
        if (h.Get() == &canvas) return;
    canvases_.emplace_back(&canvas);
}

void UiSystem::Unregister(Canvas& canvas) {
    std::erase_if(canvases_, [&](const Handle<Canvas>& h) { return !h || h.Get() == &canvas; });
}

const std::vector<Canvas*>& UiSystem::CanvasesInDrawOrder() {
    // Each call overwrites the list returned by the one before; ShowingCanvases returns a copy.
    sorted_.clear();
    for (const auto& h : canvases_)
        if (Canvas* c = h.Get(); c != nullptr && IsShowingRootCanvas(*c)) sorted_.push_back(c);
    InsertionSortByOrder(sorted_);
    return sorted_;
}

std::vector<Canvas*> ShowingCanvases(const Scene& scene) {
    // Find does not create the state, so this can be called while the scene walks its systems.
    if (UiSystem* ui = UiSystem::Find(scene)) return ui->CanvasesInDrawOrder();
    std::vector<Canvas*> found;
    scene.ForEachObject([&](SceneObject& o) {
        for (Canvas* c : o.GetComponents<Canvas>())
            if (IsShowingRootCanvas(*c)) found.push_back(c);
    });
    InsertionSortByOrder(found);
    return found;
}

}  // namespace engine
