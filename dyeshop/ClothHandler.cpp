/*
 * Pins cloth particles by editing a copy of the coefficient array and handing the whole copy back.
 * OnEnable has to find the cloth first; without one, each operation stops at Ready with a log
 * line. ApplyCut and ApplyFabric finish in one call, while the three sequences spread the same
 * kind of edit over frames. ResetCoefficients restores the coefficients only: stiffness and motion
 * settings made by the other operations stay.
 */
#include "dyeshop/ClothHandler.h"

#include <cmath>
#include <cstdio>
#include <string>

#include "platform/core/Log.h"
#include "platform/physics/Collider.h"

namespace {

constexpr const char* kLog = "cloth handler";

std::string Describe(const engine::Vec3& p) {
    char text[96];
    std::snprintf(text, sizeof text, "(%g, %g, %g)", p.x, p.y, p.z);
    return text;
}

}  // namespace

void ClothHandler::OnEnable() {
    cloth = GetComponent<engine::Cloth>();
    if (cloth) {
        // Taken anew at each enabling, so pins in force at that moment become part of what
        // ResetCoefficients restores.
        initialPoints = cloth->coefficients();
    } else {
        initialPoints.clear();
        engine::LogWarning(kLog, "'" + gameObject().name() + "' has no cloth; the handler does nothing");
    }
}

bool ClothHandler::Ready(const char* operation) {
    if (cloth) return true;
    engine::LogWarning(kLog, std::string(operation) + " on '" + gameObject().name() + "': no cloth; nothing changes");
    return false;
}

engine::Bounds ClothHandler::FabricBounds(const char* operation) {
    if (auto* collider = GetComponent<engine::Collider>()) return collider->bounds();
    engine::LogWarning(kLog, std::string(operation) + " on '" + gameObject().name() +
                                 "': no collider; the cloth mesh's bounds stand in for it");
    // With neither collider nor cloth mesh, the default bounds are returned.
    engine::Bounds b;
    if (cloth && cloth->mesh) {
        b = cloth->mesh->bounds();
        const engine::Vec3 scale = transform().lossyScale();
        b.center = transform().TransformPoint(b.center);
        // abs keeps the extents positive when the object is mirrored by a negative scale.
        b.extents = glm::abs(b.extents * scale);
    }
    return b;
}

void ClothHandler::ResetCoefficients() {
    if (Ready("ResetCoefficients")) cloth->SetCoefficients(initialPoints);
}

void ClothHandler::ApplyCut() {
    if (!Ready("ApplyCut")) return;
    auto c = cloth->coefficients();
    const std::vector<engine::Vec3>& at = cloth->vertices();
    // Both sizes are tested because coefficients and vertices are separate arrays; particles
    // without a position keep their coefficient.
    for (size_t i = 0; i < c.size() && i < at.size(); ++i)
        if (std::fabs(at[i].y) < 1.0f) c[i].maxDistance = 0.0f;
    cloth->SetCoefficients(c);
    cloth->bendingStiffness = 0.0f;
    cloth->worldAccelerationScale = 1.0f;
    cloth->worldVelocityScale = 1.0f;
}

void ClothHandler::ApplyFabric() {
    if (!Ready("ApplyFabric")) return;
    auto c = cloth->coefficients();
    // extents.y is already half the height, so half of it is a quarter: a collider 4 high has an
    // extent of 2 and pins from y = 1 up.
    const float h = FabricBounds("ApplyFabric").extents.y * 0.5f;
    const std::vector<engine::Vec3>& at = cloth->vertices();
    for (size_t i = 0; i < c.size() && i < at.size(); ++i)
        if (at[i].y >= h) c[i].maxDistance = 0.0f;
    cloth->SetCoefficients(c);
    cloth->bendingStiffness = 1.0f;
    cloth->worldAccelerationScale = 0.5f;
    cloth->worldVelocityScale = 0.5f;
    // Along the world's forward, however the piece is turned.
    cloth->randomAcceleration = engine::Vec3(0.0f, 0.0f, 10.0f);
}

// The three sequences share a shape: walk the particles in order, change some, and at every index
// that is a multiple of the batch size (among those that pin) hand the array over and wait for the
// next frame. Handing over once per batch rather than after every particle gives the cloth the
// same arrays at the same frames: nothing reads them in between.

engine::Sequence ClothHandler::StiffenFabric() {
    // The handler may be removed during a wait, so this handle, not the bare object, is asked
    // after each one before any member is touched.
    const engine::Handle<ClothHandler> self(this);
    if (!Ready("StiffenFabric")) co_return;
    auto p = cloth->coefficients();
    for (size_t i = 0; i < p.size(); ++i) {
        p[i].maxDistance = 0.0f;
        if (i % kBatch == 0) {
            cloth->SetCoefficients(p);
            co_await engine::WaitSeconds(time().deltaTime / 5.0f);
            if (!self || !cloth) co_return;
        }
    }
    // Hands over the tail after the last full batch. With 31 particles the last index, 30, was
    // already sent in the loop; with 32, index 31 is still waiting. The empty test comes first
    // because size() - 1 would wrap around.
    if (!p.empty() && (p.size() - 1) % kBatch != 0) cloth->SetCoefficients(p);
}

engine::Sequence ClothHandler::StiffenBottomFabric() {
    const engine::Handle<ClothHandler> self(this);
    if (!Ready("StiffenBottomFabric")) co_return;
    auto p = cloth->coefficients();
    bool pending = false;
    for (size_t i = 0; i < p.size(); ++i) {
        // Read again for each particle, since the cloth moves during the waits and the height rule
        // applies to where the particle is now.
        const std::vector<engine::Vec3>& at = cloth->vertices();
        if (i >= at.size() || !(at[i].y < 1.0f)) continue;
        engine::LogInfo(kLog, "pinning particle " + std::to_string(i) + " at " + Describe(at[i]));
        p[i].maxDistance = 0.0f;
        pending = true;
        // Only a pinned particle can close a batch. If index 15 is too high and is skipped, the
        // pins from 1 to 14 wait for the next pinned multiple of 15 or for the final handover.
        if (i % kBatch == 0) {
            cloth->SetCoefficients(p);
            pending = false;
            co_await engine::WaitSeconds(time().deltaTime / 5.0f);
            if (!self || !cloth) co_return;
        }
    }
    if (pending) cloth->SetCoefficients(p);
}

engine::Sequence ClothHandler::StiffenTopFabric() {
    const engine::Handle<ClothHandler> self(this);
    if (!Ready("StiffenTopFabric")) co_return;
    auto p = cloth->coefficients();
    const float top = FabricBounds("StiffenTopFabric").size().y;
    // A collider 5 high gives a rim of 4.9. The rim is measured once, before the first wait, and
    // stays fixed while the particles are tested.
    const float rim = top - 0.02f * top;
    bool pending = false;
    for (size_t i = 0; i < p.size(); ++i) {
        const std::vector<engine::Vec3>& at = cloth->vertices();
        const bool onRim = i < at.size() && at[i].y > rim;
        // Writes every particle, so pins left below the rim by an earlier operation are loosened
        // to 1 here.
        p[i].maxDistance = onRim ? 0.0f : 1.0f;
        pending = true;
        if (onRim && i % kBatch == 0) {
            cloth->SetCoefficients(p);
            pending = false;
            co_await engine::WaitSeconds(time().deltaTime / 5.0f);
            if (!self || !cloth) co_return;
        }
    }
    if (pending) cloth->SetCoefficients(p);
    // Set only after the last batch; a sequence that ends early leaves these settings as they
    // were.
    cloth->stretchingStiffness = 1.0f;
    cloth->bendingStiffness = 0.0f;
    cloth->worldVelocityScale = 0.5f;
    cloth->worldAccelerationScale = 1.0f;
    cloth->randomAcceleration = engine::Vec3(20.0f);
}
