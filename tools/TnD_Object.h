// A stand-alone tie-dye piece (a bandana, a scarf): dragged into a dye (a collider tagged
// "Respawn", whose colour is its renderer's material base colour) and lifted out, it colours every
// vertex of its own mesh that is at or below the dye surface (y = 0), optionally only inside a set
// of regions, drips, and records the dip against its recipe. Deeper in the dye it may move less
// sideways and is drawn narrower.
//
// States: out of the dye -> in the dye, not yet coloured (`dippedIn`; colours on the first upward
// frame) -> coloured (`colored`; no more colouring until it rises to where it was last coloured,
// the finger lets go, or it leaves the dye) -> out of the dye.
//
// Development key: X colours the piece red at once.
#pragma once

#include <memory>
#include <vector>

#include "platform/Engine.h"
#include "tools/TnD_Dye.h"

class UIController;
namespace engine {
class Collider;
class Material;
class Mesh;
class ParticleSystem;
}  // namespace engine

class TnD_Object final : public engine::Behaviour {
    ENGINE_COMPONENT(TnD_Object)
public:
    std::shared_ptr<engine::Mesh> mesh;     // the piece's own copy of its mesh
    std::vector<engine::Vec3> vertices;     // local space, read before the first frame
    std::shared_ptr<engine::Material> baseMat;
    engine::Color baseColor;
    std::vector<engine::Color> colors;      // one per vertex
    engine::Color lastClr;                  // compared with the dye; set in the scene
    engine::Handle<UIController> ui;
    float prevY = 0.0f;
    float curY = 0.0f;
    float lastMaxY = 100.0f;
    float xClampVal = 0.0f;  // x centre of the dye the piece is in
    float yDipVal = 0.0f;    // half-width of the x range allowed while dipped
    bool colored = false;
    bool dippedIn = false;
    engine::Handle<engine::ParticleSystem> drops;
    std::shared_ptr<engine::Material> dropsMat;
    TieDyeRecipe designatedColors;  // the recipe
    TieDyeRecipe usedColors;        // the dips made, slot for slot
    std::vector<engine::Handle<engine::Collider>> cols;  // when set, only vertices inside one take colour

    void Start() override;
    void Update() override;
    void OnTriggerEnter(engine::Collider& other) override;
    void OnTriggerStay(engine::Collider& other) override;
    void OnTriggerExit(engine::Collider& other) override;
    void OnCollisionEnter(const engine::Collision& collision) override;

    // Colours the vertices at or below the dye surface with `clr`, drips, and records the dip.
    void ColorObject(const engine::Color& clr);
    // Puts the dip into the recipe slot whose depth is nearest to `dipLength`.
    void RegisterDye(float dipLength, const engine::Color& dipColor);
    // 0 to 100: how well the dips made match the recipe.
    float ValidateMatch() const;
    void ResetColorLock() { colored = false; }
    // Eases the piece to (-3, 2.5) in one second, then stops its drag.
    engine::Sequence MoveObject();

    // The world box in which the piece may move out of the dye.
    static constexpr float kHalfWidth = 8.5f;
    static constexpr float kFloor = -5.0f;
    static constexpr float kCeiling = 10.0f;
    static constexpr float kDipDepth = 5.0f;  // where the sideways freedom and the width bottom out
    static inline const engine::Vec3 kAside{-3.0f, 2.5f, 0.0f};

private:
    bool warnedRecipe_ = false;
};
