// The bonus garment: dyed by dipping it into the buckets (each rise through the dye paints the
// vertices below the surface and records the dip as a band), then sent to the cutting stage.
//
// One-part garments carry their skinned mesh on the object itself; two-part garments name their
// two skinned renderers in `skins`. The liquid of a bucket is a trigger tagged "Respawn" whose
// material's base colour is the dye; the dye surface is the plane y = 0.
#pragma once

#include <array>
#include <memory>
#include <vector>

#include "dyeshop/DI_Dye.h"
#include "platform/Engine.h"
#include "platform/cloth/Cloth.h"
#include "platform/physics/Collider.h"
#include "platform/render/MeshRenderers.h"
#include "platform/render/ParticleSystem.h"

class DragMouseToMove;

class TnD_BonusObject final : public engine::Behaviour {
    ENGINE_COMPONENT(TnD_BonusObject)
public:
    static constexpr float kNarrowestScale = 1.75f;  // the width divides by this at a depth of 5
    static constexpr float kFreeClampX = 8.5f, kFreeClampY = 10.0f;

    std::shared_ptr<engine::Mesh> mesh;
    std::array<std::shared_ptr<engine::Mesh>, 2> meshes;
    std::vector<engine::Handle<engine::SkinnedMeshRenderer>> skins;
    std::vector<engine::Vec3> vertices;
    std::vector<engine::Vec3> vertices2;
    std::shared_ptr<engine::Material> baseMat;
    engine::Color baseColor = engine::Color::White();
    std::vector<engine::Color> colors, colors2;
    engine::Color lastClr = engine::Color::Clear();
    engine::Handle<DragMouseToMove> drag;
    engine::Handle<engine::Cloth> cloth;
    float dipSensitivity = 1.0f;
    float prevY = 0.0f, curY = 0.0f;
    float lastMaxY = 100.0f;
    float xClampVal = 0.0f;
    float yDipVal = 0.0f;
    float initialXScale = 1.0f, initialYScale = 1.0f;
    float initialZPos = 0.0f;
    bool inMargin = false;
    bool dippedIn = false;
    engine::Handle<engine::ParticleSystem> drops;
    std::shared_ptr<engine::Material> dropsMat;
    std::shared_ptr<engine::SceneObject> ripple;  // template with a particle emitter
    engine::Handle<engine::ParticleSystem> stars;
    DyeDesign designatedColors;
    DyeDesign usedColors;
    std::shared_ptr<engine::Texture> lineTex;
    std::shared_ptr<engine::Texture> unlineTex;
    engine::Vec3 rotateDir = engine::kUp;

    void Start() override;
    void Update() override;
    void OnTriggerEnter(engine::Collider& other) override;
    void OnTriggerStay(engine::Collider& other) override;
    void OnTriggerExit(engine::Collider& other) override;
    void OnCollisionEnter(const engine::Collision& collision) override;

    void ColorObject(const engine::Color& c);
    void RegisterDye(float dipLength, const engine::Color& c);
    float ValidateMatch();
    void MoveToCutting();
    engine::Sequence WiggleCloth();
    void SpawnRipple(const engine::Color& c, float xPos);
    void SetColors();
    engine::Sequence MoveObject();

private:
    void GiveColours();
    void SetDipped(bool dipped);
    void Buzz(int preset);
};
