// A spray can of the spray stations. Switched on, it jumps to the top of the station and shakes;
// half a second later it follows the finger and sprays while the finger is held. Between press
// and release its hit component paints the garment with its sphere brush (through the stencil's
// cut-out when the stencil lies over the garment); where its aim meets the garment or the
// stencil, a puff of the can's colour rises, with a tick of haptics and the spray sound.
//
// The can's object carries, from the scene: a particle emitter with the painting package's
// ParticleToggle, ObjectToMousePosition, and in its children the PaintHitter, the SphereBrush and
// a mesh whose material 1 is the can's colour.
#pragma once

#include <memory>

#include "platform/Engine.h"

class DI_Manager;
class TnD_HapticManager;
class TnD_AudioManager;

class TnD_SprayCan final : public engine::Behaviour {
    ENGINE_COMPONENT(TnD_SprayCan)
public:
    std::shared_ptr<engine::SceneObject> smokePuff;  // a puff emitter, spawned where the spray hits
    engine::Handle<TnD_HapticManager> hapticManager;
    engine::Handle<TnD_AudioManager> audioManager;
    engine::Handle<DI_Manager> manager;

    void Awake() override;
    void Start() override;
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

    // In a level that sprays freehand, the brush is a wide flat disc (radius 1, scale (1, 1, 0.42)).
    void CheckSetFree();
    void EnablePaint();
    void DisablePaint();
    // A puff of the can's colour two units in front of `point` (towards the camera).
    void SpawnSmoke(const engine::Vec3& point);
    // The shake sound, then after half a second the can follows the finger and sprays.
    engine::Sequence EnableSpraying();
    // Half a second, then the can stops following and spraying.
    engine::Sequence DisableSpraying();

    // The can's colour: material 1 of the first mesh renderer among its children (white if none).
    engine::Color CanColor() const;

private:
    void SetSpraying(bool on);
};
