/*
 * Turns a drag through dye into vertex colours and a record of dips. Update samples the piece's
 * height into `prevY` and `curY` while the pointer is held; OnTriggerStay reads the two to spot a
 * lift and calls ColorObject, which first records the dip through RegisterDye and then recolours
 * the mesh. The trigger callbacks also set the sideways limit that Update applies to the position.
 * ValidateMatch compares the record with the recipe, slot for slot.
 */
#include "tools/TnD_Object.h"

#include <cmath>

#include "platform/animation/Animator.h"
#include "platform/core/Log.h"
#include "platform/physics/Collider.h"
#include "platform/render/MeshRenderers.h"
#include "platform/render/ParticleSystem.h"
#include "shell/UIController.h"
#include "tools/DragMouseToMove.h"

using engine::Color;
using engine::Vec3;

namespace {

constexpr const char* kLog = "tie-dye";
constexpr const char* kDippedBool = "isDipped";

// The dye of a liquid: the base colour of the material on its renderer.
Color DyeColour(const engine::SceneObject& dye) {
    if (auto* renderer = dye.GetComponent<engine::Renderer>())
        if (!renderer->sharedMaterials.empty() && renderer->sharedMaterials[0]) return renderer->sharedMaterials[0]->color;
    return Color::White();
}

// Writes the flag only when it differs from the animator's current value, and skips objects
// without an animator or a controller.
void SetDipped(engine::SceneObject& object, bool dipped) {
    if (auto* animator = object.GetComponent<engine::Animator>())
        if (animator->controller() != nullptr && animator->GetBool(kDippedBool) != dipped)
            animator->SetBool(kDippedBool, dipped);
}

}  // namespace

void TnD_Object::Start() {
    ui = scene()->FindObjectOfType<UIController>(true);
    auto* collider = GetComponent<engine::MeshCollider>();
    if (collider == nullptr) {
        collider = &gameObject().AddComponent<engine::MeshCollider>();
        engine::LogInfo(kLog, "Mesh Collider Added");
    }
    engine::Renderer* renderer = nullptr;
    if (auto* skinned = GetComponent<engine::SkinnedMeshRenderer>()) {
        // Colouring writes into the mesh, so the piece takes a copy; otherwise other renderers
        // sharing the asset would be recoloured too.
        if (skinned->sharedMesh) skinned->sharedMesh = skinned->sharedMesh->Copy();
        mesh = skinned->sharedMesh;
        renderer = skinned;
    } else if (auto* filter = GetComponent<engine::MeshFilter>()) {
        mesh = filter->mesh();
        renderer = GetComponent<engine::MeshRenderer>();
    }
    if (!collider->sharedMesh() && mesh) collider->set_sharedMesh(mesh);
    if (renderer != nullptr) baseMat = renderer->material(0);
    if (baseMat) {
        baseColor = baseMat->color;
    } else {
        engine::LogWarning(kLog, "'" + gameObject().name() + "' has no renderer material; it starts white");
        baseColor = Color::White();
    }
    if (mesh)
        vertices = mesh->vertices;
    else
        engine::LogWarning(kLog, "'" + gameObject().name() + "' has no mesh; dips are recorded but nothing is coloured");
    // Must stay the same length as `vertices`, since ColorObject pairs the two by index. Without a
    // mesh both are empty and its loop does nothing.
    colors.assign(vertices.size(), baseColor);
    if (usedColors.size() < designatedColors.size()) {
        engine::LogWarning(kLog, "'" + gameObject().name() + "' records fewer dips than its recipe has; the rest start undipped");
        usedColors.resize(designatedColors.size());
    }
}

void TnD_Object::Update() {
    // Heights are sampled only while the pointer is held, so `curY > prevY` means the piece rose
    // between the last two held samples.
    if (input().PointerHeld()) {
        prevY = curY;
        curY = transform().position().y;
    } else if (input().PointerUp()) {
        colored = false;
    }
    if (input().KeyDown(engine::Key::X)) ColorObject(Color::Red());

    Vec3 p = transform().position();
    const Vec3 before = p;
    p.x = engine::Clamp(p.x, -kHalfWidth, kHalfWidth);
    p.y = engine::Clamp(p.y, kFloor, kCeiling);
    // Applied after the world box, so the dye's narrower range has the last word on x.
    if (dippedIn) p.x = engine::Clamp(p.x, xClampVal - yDipVal, xClampVal + yDipVal);
    if (p != before) transform().set_position(p);
}

void TnD_Object::OnTriggerEnter(engine::Collider& other) {
    if (other.gameObject().CompareTag("Respawn")) SetDipped(gameObject(), true);
}

void TnD_Object::OnTriggerStay(engine::Collider& other) {
    if (!other.gameObject().CompareTag("Respawn")) return;
    // Example: at y = -2.5 the depth is 0.5, so the piece may stray 0.54 from the dye's centre and
    // its x scale is halfway between its z scale and 1. Starting from z rather than from the
    // current x keeps the narrowing from compounding at every step.
    const float depth = std::fabs(transform().position().y) / kDipDepth;
    xClampVal = other.bounds().center.x;
    yDipVal = engine::Lerp(1.0f, 0.08f, depth);  // deeper, less room sideways
    Vec3 scale = transform().localScale();
    scale.x = engine::Lerp(scale.z, 1.0f, depth);
    transform().set_localScale(scale);
    dippedIn = true;
    // Coloured at y = -2 and pushed down to -3, the piece stays locked until it is back at -2. The
    // step that unlocks does not colour; a later one may.
    if (colored) {
        if (curY >= lastMaxY) colored = false;  // back up where it was last coloured
    } else if (curY > prevY) {
        const Color dye = DyeColour(other.gameObject());
        // `lastMaxY` starts at 100, so the first lift passes. After that, dye equal to `lastClr`
        // colours only below the height of the last colouring, while a different dye colours at
        // any height.
        if (!engine::ColorsEqual(lastClr, dye) || curY < lastMaxY) ColorObject(dye);
    }
}

void TnD_Object::OnTriggerExit(engine::Collider& other) {
    if (!other.gameObject().CompareTag("Respawn")) return;
    haptics().Preset(static_cast<int>(engine::HapticPreset::MediumImpact), false);
    colored = false;
    dippedIn = false;
    SetDipped(gameObject(), false);
}

void TnD_Object::OnCollisionEnter(const engine::Collision& collision) {
    // Drops that land on the piece stay on it.
    if (collision.gameObject != nullptr && collision.gameObject->CompareTag("Particle"))
        collision.gameObject->transform().SetParent(&transform(), true);
}

void TnD_Object::ColorObject(const Color& clr) {
    RegisterDye(std::fabs(curY), clr);
    haptics().Preset(static_cast<int>(engine::HapticPreset::LightImpact), false);
    const engine::Mat4 toWorld = transform().LocalToWorld();
    const size_t n = std::min(vertices.size(), colors.size());
    for (size_t k = 0; k < n; ++k) {
        // The surface is a world height, so each local vertex goes through the piece's current
        // transform, including the narrowing.
        const Vec3 p = Vec3(toWorld * engine::Vec4(vertices[k], 1.0f));
        if (p.y > 0.0f) continue;
        // With no regions every submerged vertex qualifies. Null entries are skipped, so a list
        // holding nothing else lets no vertex take colour.
        bool inside = cols.empty();
        for (const auto& region : cols)
            if (region && region->bounds().Contains(p)) {
                inside = true;
                break;
            }
        if (inside) colors[k] = clr;
    }
    if (dropsMat) dropsMat->color = clr;
    if (drops) drops->Play();
    if (mesh) {
        // `colors` keeps earlier dips, which is how bands form: a shallower second dip overwrites
        // only the lower part and leaves the first colour above it.
        mesh->colors = colors;
        mesh->MarkChanged();
    }
    lastMaxY = transform().position().y;
    colored = true;
}

void TnD_Object::RegisterDye(float dipLength, const Color& dipColor) {
    if (designatedColors.empty()) {
        if (!warnedRecipe_) {
            warnedRecipe_ = true;
            engine::LogWarning(kLog, "'" + gameObject().name() + "' has no recipe; its dips are not recorded");
        }
        return;
    }
    // The slot search runs only on a recipe with entries. A later dip that falls nearest to the
    // same slot replaces the earlier one: with depths 1 and 3, dips of 2.6 and 3.2 both land in
    // slot 1.
    const size_t slot = NearestRecipeSlot(designatedColors, dipLength);
    if (slot >= usedColors.size()) usedColors.resize(designatedColors.size());
    usedColors[slot] = TnD_Dye{dipLength, dipColor};
}

float TnD_Object::ValidateMatch() const { return ScoreTieDye(designatedColors, usedColors, kLog); }

engine::Sequence TnD_Object::MoveObject() {
    const Vec3 start = transform().position();
    for (float t = 0.0f; t < 1.0f;) {
        t += time().deltaTime;
        // A quarter sine wave starts fast and settles gently: at t = 0.5 the piece has already
        // covered about 0.71 of the way.
        const float s = engine::Clamp01(std::sin(t * 90.0f * engine::kDeg2Rad));
        const Vec3 target(kAside.x, kAside.y, transform().position().z);
        transform().set_position(start + (target - start) * s);
        co_await engine::NextFrame();
    }
    if (auto* drag = GetComponent<DragMouseToMove>()) drag->set_enabled(false);
}
