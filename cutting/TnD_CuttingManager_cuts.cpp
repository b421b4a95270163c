// After each slice: which piece stays, the offcut that falls as cloth, backups and undo, and the
// per-frame checks.
#include <cmath>
#include <string>

#include "cutting/TnD_CuttingManager.h"
#include "dyeshop/ClothHandler.h"
#include "platform/cloth/Cloth.h"
#include "platform/core/Log.h"
#include "platform/packages/haptics/Haptics.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics2d/Collider2D.h"
#include "platform/render/MeshRenderers.h"

using engine::SceneObject;
using engine::Vec2;
using engine::Vec3;

namespace {

// The centre of the box around an object's 2D collider (its position when it has none).
Vec2 BoxCentre(SceneObject& o) {
    if (auto* c = o.GetComponent<engine::Collider2D>()) return Vec2(c->bounds().center);
    return Vec2(o.transform().position());
}

// A box of 3 by 4 with no depth gives 5. A piece without a collider gives 0, so it loses the size
// comparison in IdentifyCuts to one that has an extent.
float BoxDiagonal(SceneObject& o) {
    auto* c = o.GetComponent<engine::Collider2D>();
    return c ? glm::length(c->bounds().size()) : 0.0f;
}

// Points on the edge count as inside, and depth is ignored.
bool BoxHolds(const engine::Bounds& box, Vec2 p) {
    return p.x >= box.min().x && p.x <= box.max().x && p.y >= box.min().y && p.y <= box.max().y;
}

}  // namespace

// Looks at the first two pieces only. The boxes of their colliders, not their exact shapes, decide
// which one stays; that piece becomes `fabric`, and the other goes to ConvertCut, which destroys
// it.
void TnD_CuttingManager::IdentifyCuts(const engine::slicing::SliceResult& slices) {
    // An ignored slice changes nothing here: tags, `fabric` and the pieces stay as they are.
    if (slices.pieces.size() < 2 || !slices.pieces[0] || !slices.pieces[1]) {
        engine::LogWarning("cutting", "a slice left fewer than two pieces; it is ignored");
        return;
    }
    SceneObject& a = *slices.pieces[0];
    SceneObject& b = *slices.pieces[1];
    // Both tags are cleared before the kept piece gets "Fabric" again, so that CurrentFabric's
    // search by tag cannot pick up the dropped one.
    a.set_tag("Untagged");
    b.set_tag("Untagged");
    // Without a pivot, distances are measured from the world origin.
    const Vec2 p = cutPivot ? Vec2(cutPivot->transform().position()) : Vec2(0.0f);
    const Vec2 ca = BoxCentre(a), cb = BoxCentre(b);
    const float dA = glm::distance(p, ca), dB = glm::distance(p, cb);
    auto* target = pattern ? pattern->GetComponent<engine::Collider2D>() : nullptr;
    const engine::Bounds box = target ? target->bounds() : engine::Bounds{};
    // Without a pattern collider both are false, and the choice falls through to the size
    // comparison of Case 4.
    const bool aIn = target && BoxHolds(box, ca), bIn = target && BoxHolds(box, cb);
    bool keepA = false;
    if (aIn && bIn) {
        engine::LogInfo("cutting", "Case 1");
        // Both centres lie within the pattern's box, so the piece nearer the pivot stays: with dA
        // = 1.2 and dB = 0.8, b is kept. A tie also keeps b.
        keepA = dA < dB;
    } else if (aIn) {
        engine::LogInfo("cutting", "Case 2");
        keepA = true;
    } else if (bIn) {
        keepA = dA < dB;
        engine::LogInfo("cutting", keepA ? "Case 3 - alt" : "Case 3");
    } else {
        engine::LogInfo("cutting", "Case 4");
        // Neither centre lies within the pattern's box, so the larger piece stays; equal diagonals
        // keep b.
        keepA = BoxDiagonal(a) > BoxDiagonal(b);
    }
    SceneObject& kept = keepA ? a : b;
    SceneObject& dropped = keepA ? b : a;
    kept.set_name("Original");
    dropped.set_name("Cut");
    kept.set_tag("Fabric");
    if (originalsHolder) kept.transform().SetParent(&originalsHolder->transform(), true);
    fabric = &kept;
    if (clothSprite) clothSprite->gameObject().SetActive(false);
    haptics().Preset(static_cast<int>(engine::HapticPreset::RigidImpact), false);
    ConvertCut(dropped);
}

// Builds a new object with the piece's mesh, first material and pose, then destroys the piece
// itself. A piece without a mesh still leaves an empty "newCut" object behind.
void TnD_CuttingManager::ConvertCut(SceneObject& cut) {
    auto* filter = cut.GetComponent<engine::MeshFilter>();
    auto* renderer = cut.GetComponent<engine::MeshRenderer>();
    std::shared_ptr<engine::Mesh> mesh = filter ? filter->sharedMesh : nullptr;
    std::shared_ptr<engine::Material> material =
        renderer && renderer->materialCount() > 0 ? renderer->sharedMaterials[0] : nullptr;
    // VisitFields finds the same object by this tag and reports its children as the offcuts.
    SceneObject* holder = scene()->FindWithTag("Holder");
    SceneObject& offcut = scene()->CreateObject("newCut", holder);
    offcut.transform().set_position(cut.transform().position());
    offcut.transform().set_rotation(cut.transform().rotation());
    offcut.transform().set_localScale(cut.transform().localScale());
    if (mesh) {
        auto& collider = offcut.AddComponent<engine::MeshCollider>();
        collider.set_convex(true);
        collider.set_sharedMesh(mesh);
        auto& skin = offcut.AddComponent<engine::SkinnedMeshRenderer>();
        skin.sharedMesh = mesh;
        if (material) skin.sharedMaterials = {material};
        auto& body = offcut.AddComponent<engine::Rigidbody>();
        body.set_collisionDetectionMode(engine::CollisionDetectionMode::ContinuousDynamic);
        // Larger offcuts are pushed harder, sideways away from the manager and downwards.
        const engine::Bounds box = collider.bounds();
        const float s = glm::length(box.size());
        // For a diagonal of 2 and a centre 1.5 to the right of the manager, the impulse is 0.25 *
        // 2 * 1.5 = 0.75 sideways and -0.5 vertically. A centre to the left makes the sideways
        // part negative.
        body.AddForceAtPosition({0.25f * s * (box.center.x - transform().position().x), -0.25f * s, 0.0f}, box.center,
                                engine::ForceMode::Impulse);
        // Our meshes are always readable, so every offcut hangs as cloth.
        offcut.AddComponent<engine::Cloth>(mesh);
        offcut.AddComponent<ClothHandler>().ApplyCut();
    }
    scene()->Destroy(cut);
}

// The newest backup sits at the end of the list, where UndoCut takes it from. The object is hidden
// rather than copied, so the caller must hand over a copy it no longer needs.
void TnD_CuttingManager::AddBackup(SceneObject& obj) {
    backups.emplace_back(&obj);
    if (backupHolder) obj.transform().SetParent(&backupHolder->transform(), true);
    obj.SetActive(false);
}

// Goes back one step by swapping all standing pieces for the newest backup. With no live backup
// left it becomes a restart, and is then subject to the limits RestartCutting sets.
void TnD_CuttingManager::UndoCut() {
    // Drop backups that are gone.
    while (!backups.empty() && !backups.back()) backups.pop_back();
    if (backups.empty()) return RestartCutting();
    if (originalsHolder)
        while (originalsHolder->childCount() > 0) scene()->DestroyImmediate(*originalsHolder->GetChild(0));
    SceneObject& last = *backups.back();
    if (originalsHolder) last.transform().SetParent(&originalsHolder->transform(), true);
    last.SetActive(true);
    // The entry is used up, so the next undo reaches the backup before it. `fabric` is not set
    // here; CurrentFabric searches by tag once the old handle is empty.
    backups.pop_back();
}

// CalculateMatch sets `hasFinished`, which ends both the key handling and the check for empty
// pieces.
void TnD_CuttingManager::Update() {
    if (hasFinished) return;
    if (input().KeyDown(engine::Key::C)) RestoreLastCut();
    if (input().KeyDown(engine::Key::V)) StartSequence(ConvertLastSprite());
    // With fewer than two pieces under the holder there is nothing to check.
    if (!originalsHolder || originalsHolder->childCount() < 2) return;
    // A slice that left an empty piece is undone.
    for (int i = 0; originalsHolder && i < originalsHolder->childCount(); ++i) {
        auto* filter = originalsHolder->GetChild(i)->GetComponent<engine::MeshFilter>();
        if (filter && filter->sharedMesh && filter->sharedMesh->vertices.empty()) {
            UndoCut();
            // UndoCut has just replaced the holder's children, so the index no longer fits and the
            // loop must stop.
            break;
        }
    }
}

void TnD_CuttingManager::VisitFields(engine::FieldVisitor& visit) const {
    visit.Float("cuttingPercentage", cuttingPercentage);
    visit.Bool("hasFinished", hasFinished);
    visit.Bool("canRestart", canRestart);
    int64_t kept = 0;
    // Handles whose object is gone stay in the list until UndoCut reaches them, so only live ones
    // are counted.
    for (const auto& backup : backups) kept += backup ? 1 : 0;
    visit.Int("backups", kept);
    visit.Int("fabricPieces", originalsHolder ? originalsHolder->childCount() : 0);
    const SceneObject* holder = scene() ? scene()->FindWithTag("Holder") : nullptr;
    visit.Int("offcuts", holder ? holder->childCount() : 0);
}
