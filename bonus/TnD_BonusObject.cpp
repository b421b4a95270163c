/*
 * Lets a garment be dragged into dye, paints it there and scores the result against a design.
 * Start gathers the meshes, their vertices and one colour per vertex. Update records this frame's
 * height and the last one's; OnTriggerStay compares them to detect a rise and sets the limits that
 * Update hands to the drag. A rise can lead to ColorObject, which files the depth in usedColors
 * through RegisterDye, paints, and passes the colours on through GiveColours. ValidateMatch
 * compares usedColors with designatedColors.
 */
#include "bonus/TnD_BonusObject.h"

#include <cmath>

#include "behaviours/ObjectRotatorScript.h"
#include "cutting/TnD_CuttingManager.h"
#include "dyeshop/ClothHandler.h"
#include "platform/animation/Animator.h"
#include "platform/core/Log.h"
#include "platform/packages/haptics/Haptics.h"
#include "tools/DragMouseToMove.h"

using engine::Color;
using engine::Vec3;

namespace {

Color DyeOf(const engine::SceneObject& bucket) {
    if (auto* renderer = bucket.GetComponent<engine::Renderer>())
        if (!renderer->sharedMaterials.empty() && renderer->sharedMaterials[0]) return renderer->sharedMaterials[0]->color;
    return Color::White();
}

}  // namespace

void TnD_BonusObject::Buzz(int preset) { haptics().Preset(preset, false); }

void TnD_BonusObject::Start() {
    drag = GetComponent<DragMouseToMove>();
    cloth = GetComponent<engine::Cloth>();
    // Taken once, before Update and OnTriggerStay alter scale and position; later values are
    // worked out from these, so changes do not add up from frame to frame.
    initialXScale = transform().localScale().x;
    initialYScale = transform().localScale().y;
    initialZPos = transform().position().z;
    dipSensitivity = 1.0f;
    if (!GetComponent<engine::MeshCollider>()) {
        gameObject().AddComponent<engine::MeshCollider>();
        engine::LogInfo("bonus", "Mesh Collider Added");
    }
    if (auto* own = GetComponent<engine::SkinnedMeshRenderer>()) {
        // The garment paints its own copy, since colours written to the shared mesh would show on
        // other users of it.
        if (own->sharedMesh) own->sharedMesh = own->sharedMesh->Copy();
        mesh = own->sharedMesh;
        if (auto* first = GetComponentInChildren<engine::SkinnedMeshRenderer>(true); first && first->materialCount() > 0) {
            baseMat = first->material(0);
            baseColor = baseMat->color;
        }
        // Keeps the shape from the start: ColorObject tests these positions, and the cutting level
        // puts them into its backup fabric.
        if (mesh) vertices = mesh->vertices;
        if (cloth && mesh) cloth->mesh = mesh;
    } else if (skins.size() >= 2 && skins[0] && skins[1]) {
        meshes = {skins[0]->sharedMesh, skins[1]->sharedMesh};
        if (skins[0]->materialCount() > 0) {
            baseMat = skins[0]->material(0);
            baseColor = baseMat->color;
        }
        if (meshes[0]) vertices = meshes[0]->vertices;
        if (meshes[1]) vertices2 = meshes[1]->vertices;
    } else {
        engine::LogWarning("bonus", "the bonus garment '" + gameObject().name() + "' has no skinned mesh to dye");
    }
    if (baseMat) baseMat->mainTexture = lineTex;
    colors.assign(vertices.size(), baseColor);
    colors2.assign(vertices2.size(), baseColor);
    GiveColours();
}

// mesh is set for a one-part garment; a two-part one fills meshes instead. Entry i must belong to
// vertex i, so a list of another length is skipped.
void TnD_BonusObject::GiveColours() {
    auto give = [](const std::shared_ptr<engine::Mesh>& m, const std::vector<Color>& c) {
        if (!m || m->vertices.size() != c.size()) return;
        m->colors = c;
        m->MarkChanged();
    };
    if (mesh) {
        give(mesh, colors);
    } else {
        give(meshes[0], colors);
        give(meshes[1], colors2);
    }
}

void TnD_BonusObject::Update() {
    prevY = curY;
    curY = transform().position().y;
    if (input().KeyDown(engine::Key::X)) ValidateMatch();
    if (input().KeyDown(engine::Key::D)) SetColors();
    if (drag) {
        if (dippedIn) {
            if (drag->xClampMin != xClampVal - yDipVal) {
                drag->xClampMin = xClampVal - yDipVal;
                drag->xClampMax = xClampVal + yDipVal;
            }
        } else if (drag->xClampMin != -kFreeClampX) {
            drag->xClampMin = -kFreeClampX;
            drag->xClampMax = kFreeClampX;
            drag->yClampMin = -kFreeClampY;
            drag->yClampMax = kFreeClampY;
        }
    }
    // The garment narrows as it sinks; above the surface the last width stays.
    const float y = transform().position().y;
    // With a starting width of 1.4, y = -2.5 lies halfway between 1.4 and 1.4 / 1.75 = 0.8, which
    // gives 1.1. At y = 0 the full width is back.
    if (y <= 0.0f) {
        const Vec3 s = transform().localScale();
        transform().set_localScale(
            {engine::Lerp(initialXScale, initialXScale / kNarrowestScale, std::fabs(y) / 5.0f), initialYScale, s.z});
    }
}

void TnD_BonusObject::SetDipped(bool dipped) {
    auto* animator = GetComponent<engine::Animator>();
    if (animator && animator->GetBool("isDipped") != dipped) animator->SetBool("isDipped", dipped);
}

void TnD_BonusObject::OnTriggerEnter(engine::Collider& other) {
    if (!other.gameObject().CompareTag("Respawn")) return;
    SetDipped(true);
    if (drag) drag->sensitivity = dipSensitivity;
    dippedIn = true;
    SpawnRipple(DyeOf(other.gameObject()), other.transform().position().x);
}

// At y = -2.5 yDipVal is halfway from 1.0 to 0.08, so 0.54; in a middle bucket centred on x = 0,
// Update then limits the drag to -0.54 to 0.54.
void TnD_BonusObject::OnTriggerStay(engine::Collider& other) {
    if (!other.gameObject().CompareTag("Respawn")) return;
    const engine::Bounds b = other.bounds();
    const Vec3 p = transform().position();
    if (p.x < -2.0f)
        xClampVal = b.center.x + b.extents.x;  // the bucket's right edge
    else if (p.x > 2.0f)
        xClampVal = b.center.x - b.extents.x;  // its left edge
    else
        xClampVal = b.center.x;
    // The deeper, the narrower the range.
    yDipVal = engine::Lerp(1.0f, 0.08f, std::fabs(p.y) / 5.0f);
    // Worked out from initialZPos, not the present z, so repeated calls do not add up: at depth
    // 1.5 the garment stands 1 unit from its starting z.
    transform().set_position({p.x, p.y, engine::Lerp(initialZPos, initialZPos + 2.0f, std::fabs(p.y) / 3.0f)});
    const Color dye = DyeOf(other.gameObject());
    if (curY > prevY && (!engine::ColorsEqual(lastClr, dye) || curY < lastMaxY)) ColorObject(dye);
    if (curY != prevY)
        Buzz(static_cast<int>(inMargin ? engine::HapticPreset::MediumImpact : engine::HapticPreset::LightImpact));
}

void TnD_BonusObject::OnTriggerExit(engine::Collider& other) {
    if (!other.gameObject().CompareTag("Respawn")) return;
    dippedIn = false;
    SetDipped(false);
    if (drag) drag->sensitivity = drag->initialSensitivity;
    Buzz(static_cast<int>(engine::HapticPreset::SoftImpact));
}

void TnD_BonusObject::OnCollisionEnter(const engine::Collision& collision) {
    // Drops that land ride with the garment.
    if (collision.gameObject && collision.gameObject->CompareTag("Particle"))
        collision.gameObject->transform().SetParent(&transform(), true);
}

// Vertices are taken to world space because the dye surface is a world plane. What is above it
// keeps its colour, so a deep dip followed by a shallower one in another dye leaves the first
// colour showing above the second.
void TnD_BonusObject::ColorObject(const Color& c) {
    RegisterDye(std::fabs(curY), c);
    const engine::Mat4 place = transform().LocalToWorld();
    auto paint = [&](const std::vector<Vec3>& at, std::vector<Color>& into) {
        for (size_t i = 0; i < at.size() && i < into.size(); ++i)
            if ((place * engine::Vec4(at[i], 1.0f)).y <= 0.0f) into[i] = c;
    };
    paint(vertices, colors);
    paint(vertices2, colors2);
    if (dropsMat) dropsMat->color = c;
    if (drops) drops->Play();
    GiveColours();
    lastMaxY = transform().position().y;
}

// Picks the band whose designated depth is nearest. With bands at 4 and 2, a dip of 2.9 is 1.1 and
// 0.9 away and goes to the second; a dip of exactly 3 ties and stays with the first.
void TnD_BonusObject::RegisterDye(float dipLength, const Color& c) {
    if (designatedColors.empty() || usedColors.size() < designatedColors.size()) {
        engine::LogWarning("bonus", "the bonus garment has no band for a dip");
        return;
    }
    size_t band = 0;
    for (size_t i = 1; i < designatedColors.size(); ++i)
        if (std::fabs(designatedColors[i].dyeAmount - dipLength) < std::fabs(designatedColors[band].dyeAmount - dipLength))
            band = i;
    DI_Dye& used = usedColors[band];
    // Another dye replaces the band's record, depth included, even if it is shallower. The same
    // dye can only deepen it, so smaller depths reported during the rise do not erase the
    // greatest.
    if (!engine::ColorsEqual(used.dyeColor, c)) {
        used.dyeColor = c;
        used.dyeAmount = dipLength;
    } else if (dipLength > used.dyeAmount) {
        used.dyeAmount = dipLength;
    }
}

// A band dyed in the right colour earns 20 minus its depth error, any other 0; the mean times 5
// puts a perfect garment at 100. With two bands, one off by 2 and one in the wrong dye, the result
// is 18 / 2 * 5 = 45. The call also starts MoveObject, so it is no mere query.
float TnD_BonusObject::ValidateMatch() {
    if (stars) stars->Play();
    float sum = 0.0f;
    for (size_t i = 0; i < designatedColors.size() && i < usedColors.size(); ++i)
        if (usedColors[i].dyeAmount != 0.0f && engine::ColorsEqual(usedColors[i].dyeColor, designatedColors[i].dyeColor))
            sum += 20.0f - std::fabs(designatedColors[i].dyeAmount - usedColors[i].dyeAmount);
    StartSequence(MoveObject());
    return designatedColors.empty() ? 0.0f : sum / static_cast<float>(designatedColors.size()) * 5.0f;
}

// The sine eases the move out: after half a second about 71 % of the way is done.
engine::Sequence TnD_BonusObject::MoveObject() {
    const Vec3 start = transform().position();
    float t = 0.0f;
    while (t < 1.0f) {
        t += time().deltaTime;
        transform().set_position(engine::Lerp(start, Vec3(-4.0f, 1.5f, 7.8f), std::sin(t * engine::kPi * 0.5f)));
        co_await engine::NextFrame();
    }
    if (drag) drag->set_enabled(false);
    gameObject().AddComponent<ObjectRotatorScript>().dir = rotateDir;
}

engine::Sequence TnD_BonusObject::WiggleCloth() {
    if (!cloth) co_return;
    cloth->worldVelocityScale = cloth->worldAccelerationScale = 0.2f;
    cloth->bendingStiffness = 0.5f;
    co_await engine::WaitSeconds(0.2f);
    if (!cloth) co_return;
    cloth->worldVelocityScale = cloth->worldAccelerationScale = 0.1f;
    cloth->bendingStiffness = 1.0f;
}

void TnD_BonusObject::SpawnRipple(const Color&, float xPos) {
    if (!ripple) return;
    scene()->Instantiate(*ripple, {xPos, 0.0f, transform().position().z}, engine::Euler({90.0f, 0.0f, 0.0f}));
}

// A one-part garment trades the lineTex given in Start for unlineTex; the parts of a two-part
// garment lose their texture.
void TnD_BonusObject::MoveToCutting() {
    if (mesh) {
        if (auto* handler = GetComponent<ClothHandler>()) handler->StartSequence(handler->StiffenFabric());
        if (baseMat) baseMat->mainTexture = unlineTex;
    } else {
        for (auto& skin : skins) {
            if (!skin) continue;
            if (auto* handler = skin->GetComponent<ClothHandler>()) handler->StartSequence(handler->StiffenFabric());
            if (auto m = skin->material(0)) m->mainTexture = nullptr;
        }
    }
    if (auto* manager = scene()->FindObjectOfType<TnD_CuttingManager>())
        manager->InitiateCutting();
    else
        engine::LogWarning("bonus", "there is no cutting manager to send the garment to");
}

// Repaints a one-part garment as a gradient along local y. Depths 4, 3, 2 scale to 1, 0.5, 0 and
// are reversed to 0, 0.5, 1; a vertex at y = 0.25 then gets the colour halfway between bands 0 and
// 1. Where steps overlap, the later one wins.
void TnD_BonusObject::SetColors() {
    if (!mesh || usedColors.size() < 2) return;
    const size_t n = usedColors.size();
    const float top = usedColors[0].dyeAmount, last = usedColors[n - 1].dyeAmount;
    if (top == last) return;  // no spread of depths to share out
    std::vector<float> f(n);
    for (size_t i = 0; i < n; ++i) f[i] = (usedColors[i].dyeAmount - last) / (top - last);
    std::reverse(f.begin(), f.end());
    for (size_t j = 1; j < n; ++j)
        for (size_t v = 0; v < vertices.size() && v < colors.size(); ++v) {
            const float y = vertices[v].y;
            const float floor = f[j - 1] - (f[j - 1] == 0.0f ? 1.0f : 0.0f);
            // Equal neighbours are left out, as their difference is the divisor.
            if (y <= 2.0f * f[j] && y > floor && f[j] != f[j - 1])
                colors[v] = engine::Lerp(usedColors[j - 1].dyeColor, usedColors[j].dyeColor, (y - f[j - 1]) / (f[j] - f[j - 1]));
        }
    GiveColours();
}
