/*
 * Reads the state of the gallery's behaviours into one JSON object keyed by behaviour.
 * GalleryState passes the same object through three helpers, each of which looks up its behaviours
 * in the scene and adds a key for those it finds. A behaviour that is absent leaves no key.
 * References that may be empty are checked before use and replaced by null or zero, so a partly
 * built station can still be dumped.
 */
#include "app/GalleryDump.h"

#include "behaviours/AddForce.h"
#include "behaviours/CombineMeshes.h"
#include "behaviours/DeleteVertices.h"
#include "behaviours/ExtendVertices.h"
#include "behaviours/FourAxisSwipe.h"
#include "behaviours/JoystickMovement.h"
#include "behaviours/JoystickMovement2D.h"
#include "behaviours/LaneMarker.h"
#include "behaviours/MoveVelocity.h"
#include "behaviours/RotateClickedObject.h"
#include "behaviours/TextureOffsetter.h"
#include "behaviours/Waypoints.h"
#include "cutting/TnD_FabricManager.h"
#include "cutting/TnD_PatternLine.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/MeshRenderers.h"
#include "tools/DragMouseToMove.h"

using nlohmann::ordered_json;

namespace {

ordered_json Vec(const engine::Vec3& v) { return ordered_json::array({v.x, v.y, v.z}); }
ordered_json Vec(const engine::Vec2& v) { return ordered_json::array({v.x, v.y}); }

// Gives 0 both for an object without a mesh filter and for a filter without a mesh, so a 0 in the
// dump does not say which of the two it was.
size_t Triangles(const engine::Component& c) {
    const auto* filter = c.GetComponent<engine::MeshFilter>();
    return filter && filter->sharedMesh ? filter->sharedMesh->triangleCount() : 0;
}

// Covers the behaviours that move or turn something. One component of each type is looked up, so a
// second one in the scene would not be reported.
void Movers(engine::Scene& scene, ordered_json& out) {
    if (auto* m = scene.FindObjectOfType<JoystickMovement>())
        out["JoystickMovement"] = {{"zAngle", m->transform().eulerAngles().z}, {"isPressed", m->isPressed}};
    // The position is that of the player the joystick steers, not of the joystick's own object; it
    // is null when no player is set.
    if (auto* m = scene.FindObjectOfType<JoystickMovement2D>())
        out["JoystickMovement2D"] = {{"player", m->player ? Vec(m->player->transform().position()) : ordered_json()},
                                     {"touchStart", m->touchStart}};
    if (auto* m = scene.FindObjectOfType<FourAxisSwipe>())
        out["FourAxisSwipe"] = {{"swipeAngle", m->swipeAngle}, {"currentSwipe", Vec(m->currentSwipe)}};
    if (auto* m = scene.FindObjectOfType<RotateClickedObject>())
        out["RotateClickedObject"] = {{"yAngle", m->transform().localEulerAngles().y}, {"_isRotating", m->_isRotating}};
    if (auto* m = scene.FindObjectOfType<MoveVelocity>()) {
        // Reads the body through the behaviour's own reference, so a velocity of null means that
        // this reference is empty, whatever components the object has.
        const auto* body = m->rb.Get();
        out["MoveVelocity"] = {{"velocity", body ? Vec(body->velocity()) : ordered_json()},
                               {"position", Vec(m->transform().position())},
                               {"force", Vec(m->force)}};
    }
    if (auto* m = scene.FindObjectOfType<AddForce>()) {
        // Here the body is looked up on the object itself, and null means it has no Rigidbody.
        const auto* body = m->GetComponent<engine::Rigidbody>();
        out["AddForce"] = {{"velocity", body ? Vec(body->velocity()) : ordered_json()},
                           {"position", Vec(m->transform().position())}};
    }
}

// Covers lanes, waypoints, texture scrolling and the mesh-editing behaviours. For the mesh ones
// the triangle or vertex count is the evidence of what they did.
void Others(engine::Scene& scene, ordered_json& out) {
    if (auto* w = scene.FindObjectOfType<Waypoints>())
        out["Waypoints"] = {{"position", Vec(w->transform().position())},
                            {"current", w->current},
                            {"canMove", w->canMove},
                            {"isBridge", w->isBridge},
                            {"hasRigidbody", w->GetComponent<engine::Rigidbody>() != nullptr}};
    // A marker without lanes is skipped entirely, since the lane name is read through that
    // reference. The key is named after the lanes, while the position is the marker's own.
    if (auto* l = scene.FindObjectOfType<LaneMarker>(); l && l->lanes)
        out["ENUMLanes"] = {{"CurrentLane", std::string(LaneName(l->lanes->CurrentLane))},
                            {"marker", Vec(l->transform().position())}};
    if (auto* t = scene.FindObjectOfType<TextureOffsetter>()) {
        auto* renderer = t->GetComponent<engine::MeshRenderer>();
        // The count is tested before the first material is read, because indexing an empty list
        // would be out of bounds. No renderer, no materials or an empty first slot all end in a
        // null offset.
        const auto material = renderer && renderer->materialCount() > 0 ? renderer->sharedMaterials[0] : nullptr;
        out["TextureOffsetter"] = {{"offset", material ? Vec(material->mainTextureOffset) : ordered_json()}};
    }
    if (auto* c = scene.FindObjectOfType<CombineMeshes>()) {
        const auto* filter = c->GetComponent<engine::MeshFilter>();
        out["CombineMeshes"] = {{"vertices", filter && filter->sharedMesh ? filter->sharedMesh->vertexCount() : 0},
                                {"triangles", Triangles(*c)}};
    }
    if (auto* d = scene.FindObjectOfType<DeleteVertices>())
        out["DeleteVertices"] = {{"triangles", Triangles(*d)}, {"heightCutOff", d->heightCutOff}};
    if (auto* e = scene.FindObjectOfType<ExtendVertices>()) out["ExtendVertices"] = {{"triangles", Triangles(*e)}};
}

// Covers the fabric grid and the pattern line.
void Swatches(engine::Scene& scene, ordered_json& out) {
    if (auto* f = scene.FindObjectOfType<TnD_FabricManager>()) {
        ordered_json pieces = ordered_json::array();
        // Lists the direct children in index order. The number of pieces comes from the hierarchy,
        // not from rows times columns, so the two can be compared.
        for (int i = 0; i < f->gameObject().childCount(); ++i)
            pieces.push_back(Vec(f->gameObject().GetChild(i)->transform().position()));
        out["TnD_FabricManager"] = {{"rows", f->rows}, {"columns", f->columns}, {"pieces", pieces}};
    }
    if (auto* p = scene.FindObjectOfType<TnD_PatternLine>()) {
        const auto* drag = p->GetComponentInParent<DragMouseToMove>();
        // The height reported is that of the line's parent, not of the line itself. Without a
        // parent, or without a drag component for the clamp, the value is 0, which looks the same
        // as a real 0.
        const engine::Transform* held = p->transform().parent();
        out["TnD_PatternLine"] = {{"heldY", held ? held->position().y : 0.0f},
                                  {"yClampMax", drag ? drag->yClampMax : 0.0f}};
    }
}

}  // namespace

// The order of the three calls sets the order of the keys. Each helper only adds keys of its own,
// so none depends on what another has written.
ordered_json GalleryState(engine::Scene& scene) {
    ordered_json out = ordered_json::object();
    Movers(scene, out);
    Others(scene, out);
    Swatches(scene, out);
    return out;
}
