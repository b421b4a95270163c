/*
 * Sets the level manager up and answers its settings buttons. Awake fills the handles the rest of
 * the class works through, and InitializeLevel runs the station and palette set-up in a fixed
 * order. The two toggles share StoreToggle, which keeps the flag, the button's mark and the stored
 * value in step. VisitFields only reports state and changes none of it.
 */
#include "dyeshop/DI_Manager.h"

#include "dyeshop/DI_Player.h"

#include "shell/GameController.h"
#include "shell/PrefKeys.h"
#include "shell/TnD_AudioManager.h"
#include "shell/TnD_HapticManager.h"
#include "shell/UIController.h"

namespace {

// The flag is flipped first, and both the mark and the stored 1 or 0 follow from its new value. A
// missing button or mark skips only the display; the setting still changes and is stored.
void StoreToggle(engine::PreferenceStore& store, const char* key, bool& setting, engine::SceneObject* button) {
    setting = !setting;
    // Child 1 of a settings toggle is its "off" mark.
    if (button != nullptr)
        if (engine::SceneObject* offMark = button->GetChild(1)) offMark->SetActive(!setting);
    store.SetInt(key, setting ? 1 : 0);
}

// Returns the first match in child order, or null. Components on the object itself are not looked
// at, only those on its children and below.
template <class T>
T* AmongChildren(const engine::SceneObject& object) {
    for (const auto& child : object.children())
        if (T* found = child->GetComponentInChildren<T>(true)) return found;
    return nullptr;
}

}  // namespace

const char* StageName(Stage stage) {
    switch (stage) {
        case Stage::Dye: return "Dye";
        case Stage::SprayStencil: return "SprayStencil";
        case Stage::SprayFree: return "SprayFree";
        case Stage::Ironing: return "Ironing";
        case Stage::StickerStencil: return "StickerStencil";
        case Stage::StickerFree: return "StickerFree";
        case Stage::Reveal: return "Reveal";
        case Stage::Fold: return "Fold";
    }
    // Reached only by a value outside the enum, such as one cast from a bad number.
    return "?";
}

void DI_Manager::Awake() {
    // The player and the game controller may sit anywhere in the scene; the interface, haptic and
    // audio managers must be below this object to be found.
    player = scene()->FindObjectOfType<DI_Player>(true);
    ui = AmongChildren<UIController>(gameObject());
    gc = scene()->FindObjectOfType<GameController>(true);
    hapticManager = AmongChildren<TnD_HapticManager>(gameObject());
    audioManager = AmongChildren<TnD_AudioManager>(gameObject());
}

void DI_Manager::InitializeLevel() {
    // After the counters are restored: the replay's stations depend on the progress, and the
    // palettes' links and unlocks come from the store.
    RandomizeLevel();
    PopulatePalletes();
}

void DI_Manager::ToggleVibrations() {
    StoreToggle(prefs(), prefkeys::kCanVibrate, canVibrate, ui ? ui->vibrationBtn.Get() : nullptr);
}

void DI_Manager::ToggleSFX() { StoreToggle(prefs(), prefkeys::kCanSFX, canSFX, ui ? ui->sfxBtn.Get() : nullptr); }

void DI_Manager::VisitFields(engine::FieldVisitor& visit) const {
    // The stage goes out by name rather than number, so the dump stays readable.
    visit.String("curStage", StageName(curStage));
    visit.Bool("isBonus", isBonus);
    visit.Bool("isExpPlaying", isExpPlaying);
    visit.Float("productValue", productValue);
    visit.Float("dyeValue", dyeValue);
    visit.Float("ironValue", ironValue);
    visit.Float("stencilValue", stencilValue);
    visit.Float("sprayValue", sprayValue);
    visit.Float("stickerValue", stickerValue);
    visit.Int("starsCollected", starsCollected);
    visit.Float("dyeProgress", dyeProgress);
    visit.Float("stencilProgress", stencilProgress);
    visit.Float("ironProgress", ironProgress);
    visit.Float("dyePercentage", dyePercentage);
    visit.Int("matchAccuracy", matchAccuracy);
    visit.Float("finalScore", finalScore);
    visit.Bool("canSprayFree", canSprayFree);
    visit.Bool("canStickerFree", canStickerFree);
    visit.Bool("canIron", canIron);
    visit.Bool("canSprayStencil", canSprayStencil);
    visit.Bool("canStickerStencil", canStickerStencil);
    visit.Int("stagesCount", stagesCount);
    visit.Bool("isPerfect", isPerfect);
    visit.Bool("vipClaimed", vipClaimed);
    visit.Bool("canVibrate", canVibrate);
    visit.Bool("canSFX", canSFX);
}
