// The sticker stamper (TnD_Sticker) of the sticker stations. Half a second after it is switched
// on it follows the finger and unlocks; while the finger is held, its stamp head aims straight
// ahead, and lifting the finger while the head was last aimed at the garment or the stencil
// stamps: the seal animation, 50 dollars of sticker value (100 at most), a popup, the stamp
// haptic and the stamp sound. The press itself never stamps.
//
// The stamper's object has its stamp head as child 0 (aimed along its forward, with the animator
// whose state "TnD_Stamper_Seal" seals), and an ObjectToMousePosition among its children. What
// puts the sticker's picture on the garment is the head's own (TnD_StamperPrint).
#pragma once

#include "platform/Engine.h"

class DI_Manager;
class TnD_HapticManager;
class TnD_AudioManager;

class TnD_Sticker final : public engine::Behaviour {
    ENGINE_COMPONENT(TnD_Sticker)
public:
    engine::Handle<TnD_HapticManager> hapticManager;
    engine::Handle<TnD_AudioManager> audioManager;
    engine::Handle<DI_Manager> manager;
    bool canStamp = false;
    bool stampLocked = true;

    static constexpr const char* kSealState = "TnD_Stamper_Seal";
    static constexpr float kStampValue = 50.0f;
    static constexpr float kMostValue = 100.0f;

    void Awake() override;
    void OnEnable() override;
    void Start() override;
    void OnDisable() override;
    void Update() override;

    // Half a second, then the stamper follows the finger and may stamp.
    engine::Sequence EnableStamper();

private:
    engine::SceneObject* Head() const;
    void PlaceCrossheir();
    void Stamp();
};
