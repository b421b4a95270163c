#include "dyeshop/DI_Manager.h"

#include "shell/PrefKeys.h"
#include "shell/UIController.h"

namespace {
void StoreToggle(engine::PreferenceStore& store, const char* key, bool& setting,
                 engine::SceneObject* button) {
    setting = !setting;
    // Child 1 of a settings toggle is its "off" mark.
    if (button != nullptr)
        if (engine::SceneObject* offMark = button->GetChild(1)) offMark->SetActive(!setting);
    store.SetInt(key, setting ? 1 : 0);
}
}  // namespace

void DI_Manager::Awake() { ui = scene()->FindObjectOfType<UIController>(true); }

void DI_Manager::InitializeLevel() {
    // Stations and palettes are chosen here once the dye shop has them; the shell only needs
    // the call to happen after the counters are restored.
}

void DI_Manager::ToggleVibrations() {
    StoreToggle(prefs(), prefkeys::kCanVibrate, canVibrate, ui ? ui->vibrationBtn.Get() : nullptr);
}

void DI_Manager::ToggleSFX() { StoreToggle(prefs(), prefkeys::kCanSFX, canSFX, ui ? ui->sfxBtn.Get() : nullptr); }

void DI_Manager::VisitFields(engine::FieldVisitor& visit) const {
    visit.Bool("isBonus", isBonus);
    visit.Bool("canSFX", canSFX);
    visit.Bool("canVibrate", canVibrate);
}
