#include "dyeshop/SprayFreeAfterDye.h"

#include "dyeshop/DI_Manager.h"

namespace {
constexpr float kDyePressRest = 3.0f;  // the complete button rests as long as after any dye stage
}

void SprayFreeAfterDye::OnCompletePressed() {
    if (!manager) return;
    if (manager->curStage != Stage::Dye || dyeEnded_) {
        // Later stages, and presses while the garment is on its way, are the manager's to answer.
        manager->OnNextButtonPressed();
        return;
    }
    dyeEnded_ = true;
    manager->EndDyeing();
    manager->StartSequence(manager->StartSprayFree(delay));
    manager->AcknowledgePress(kDyePressRest);
}
