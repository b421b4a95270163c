#include "dyeshop/StartSprayFreeOnLoad.h"

#include "dyeshop/DI_Manager.h"

void StartSprayFreeOnLoad::Start() { StartSequence(BeginOnNextFrame()); }

engine::Sequence StartSprayFreeOnLoad::BeginOnNextFrame() {
    // Every behaviour of the level has started by the next frame, the garment included.
    co_await engine::NextFrame();
    if (auto* manager = scene()->FindObjectOfType<DI_Manager>()) manager->StartSequence(manager->StartSprayFree(delay));
}
