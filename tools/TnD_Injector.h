// A dye injector under a tie-dye piece: while the finger is down and the piece is over the
// injector's trigger, it fills one of three concentric rings of the piece's tie-dye shader with
// the injector's colour, picked by how far the piece's middle is from the nozzle in the x-z plane
// (the centre ring within 0.5, the middle one to 1, the outer one to 1.5). Holding one second over
// a ring fills it completely.
//
// Development keys: keypad 1, 2 and 3 load red, blue and green.
#pragma once

#include <memory>

#include "platform/Engine.h"

class TnD_Object;
namespace engine {
class Collider;
class Material;
}  // namespace engine

class TnD_Injector final : public engine::Behaviour {
    ENGINE_COMPONENT(TnD_Injector)
public:
    engine::Handle<engine::SceneObject> playerObj;  // carries the TnD_Object
    bool isPressed = false;
    engine::Handle<TnD_Object> player;
    std::shared_ptr<engine::Material> playerMat;  // of the piece's skinned mesh renderer
    engine::Color clr = engine::Color::Red();

    void Start() override;
    void Update() override;
    void OnTriggerStay(engine::Collider& other) override;

    // The ring (1 outer, 2 middle, 3 centre) at distance `d` from the nozzle; 0 for none.
    static int RingAt(float d);
    // The shader parameters of ring 1, 2 or 3.
    static const char* AlphaParameter(int ring);
    static const char* ColorParameter(int ring);

    static constexpr engine::Color kBlue{0.0f, 0.0f, 1.0f, 1.0f};
    static constexpr engine::Color kGreen{0.0f, 1.0f, 0.0f, 1.0f};
};
