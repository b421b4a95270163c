// Cloth: a position-based simulation of an object's mesh, one particle per mesh vertex (or per
// vertex of a coarser simulation mesh that carries it; see "Simulation mesh" below).
//
// Spaces and units. Particles live in world space (metres, seconds). The *skinned* position of
// particle i is its rest vertex carried by the object's current local-to-world placement; the rest
// pose is the mesh as it was when the cloth first bound to it, or what SetRestPose hands over.
// Every physics step the cloth moves the free particles (gravity, random acceleration, the
// object's own motion as the world scales say), keeps triangle edges near their skinned length
// (stretch), keeps the far corners of adjacent triangles apart (bend), welds vertices that share a
// rest position (seams), and finally keeps each particle within its skinning coefficient:
//   maxDistance              how far (world units) it may be from its skinned position; 0 pins it
//                            there exactly, every step, however the object moves
//   collisionSphereDistance  how far it may go behind its skinned position along the skinned
//                            normal; negative or huge (>= kClothUnconstrained / 2) disables it
// The simulated positions are written back into `mesh->vertices` in the object's local space
// (pinned vertices get their rest vertex bit for bit), with normals and bounds refreshed, and
// `mesh->MarkChanged()`.
//
// Simulation mesh. A cloth may simulate a coarser stand-in of its mesh: `simulationMesh`, in the
// same space as `mesh`, of the same shape. Then the particles are the simulation mesh's vertices:
// stretch, bend and weld constraints come from its triangles; coefficients, the rest pose, pins,
// sleep and settings address its vertices, and vertices(), worldVertices() and particleCount()
// report them. The simulation mesh is only read (when binding), never written, so copies may share
// it. `mesh`, the one shown, is bound to it once (at bind time): each vertex of `mesh` to the
// simulation triangle nearest to it in the rest pose (of those facing the vertex's own way, when
// any does), by the barycentric coordinates of its foot on that triangle's plane plus its height
// along the triangle's normal; vertices at the same rest position share a binding, so seams stay
// closed. After each step every vertex of `mesh` is its rest position moved by the interpolated
// movement of its triangle's corners and the turn of the triangle's normal (in exact arithmetic,
// the interpolated, offset position). Held vertices keep their rest position bit for bit: those
// whose three corners are pinned, and those on the mesh's outline whose nearest stretch of the
// simulation mesh's outline runs between two pinned particles (a hanging edge). Normals are the
// rest normals turned by the change of the simulation mesh's smooth normals, interpolated the same
// way (cheaper than recomputing them from the triangles, and smooth across the coarse triangles);
// bounds are recomputed. The rest of `mesh` is its vertices and normals when it was bound; the
// binding is kept (and shared by copies) while the vertex and triangle counts of both meshes fit
// and the rest pose is not replaced. A simulation mesh without vertices or without a usable
// triangle (indices in range, three corners, non-zero area), or `mesh` itself, is refused with one
// log line, and the cloth simulates `mesh` itself (simulatesProxy() tells which). Binding is
// O(fine x coarse) at worst; about 8 ms for 3,800 shown vertices on 390 particles.
//
// Ownership. The cloth writes only into a mesh it owns: the one it was given. A copy (a template
// spawn or a copy of a live object) inherits the original's mesh pointer but does not own that
// mesh; it simulates its own particles and reports them, but leaves the mesh alone (and says so
// in the log) until it is given its own. Scene builders therefore give each garment's copy its
// own mesh (`mesh->Copy()`), the same instance that the copy's renderer shows, and assign it to
// the copy's cloth before the next physics step. A copy keeps the original's coefficients, rest
// pose, settings, simulation mesh and binding; its particles start from the skinned pose.
//
// Lifetime. The cloth binds to `mesh` lazily (first step or first query) and rebinds whenever the
// pointer or the vertex or triangle count of `mesh` or of `simulationMesh` changes. Rest pose and coefficients are kept
// while their length fits the mesh, and taken afresh from it (coefficients unconstrained)
// otherwise; a new mesh of the same counts also keeps the particles in motion. Binding allocates;
// a step does not. Positions are those of the last step: a frame without a physics step leaves
// them, and the mesh, as they were. Steps run in FixedUpdate with the fixed step. A disabled cloth does not step and
// leaves the mesh as it is; when it steps again it resumes from the shape the mesh shows, carried
// to the object's current placement, at rest — or from the skinned pose if ClearTransformMotion
// was called meanwhile.
//
// Sleep. A cloth whose object has not moved and whose particles have all moved slower than
// `sleepThreshold` (world units per second) for ten steps in a row falls asleep: it stops
// stepping, its velocities are zeroed and the mesh keeps its shape. It wakes on the first step in
// which the object's placement, the gravity, the coefficients, the mesh or a ClearTransformMotion
// differ, or while `randomAcceleration` is not zero, and goes on from where it slept. A threshold of
// 0 never sleeps.
//
// Determinism: the same inputs, placements and generator state give the same positions. The
// generator is drawn from only while `randomAcceleration` is not zero. Main thread only.
#pragma once

#include <cstddef>
#include <cstdint>
#include <limits>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/cloth/ClothSurface.h"
#include "platform/core/Math.h"
#include "platform/render/Mesh.h"
#include "platform/scene/Component.h"

namespace engine {


// "No limit" for both skinning distances: the default of a fresh coefficient.
inline constexpr float kClothUnconstrained = std::numeric_limits<float>::max();

struct ClothSkinningCoefficient {
    float maxDistance = kClothUnconstrained;
    float collisionSphereDistance = kClothUnconstrained;
};

// The tunables of a cloth, all read at every step. Out-of-range values are clamped when used.
struct ClothSettings {
    float stretchingStiffness = 1.0f;  // 0..1: how firmly edges keep their length
    float bendingStiffness = 0.5f;     // 0..1: how firmly the cloth resists folding
    float damping = 0.05f;             // 0..1: share of the particles' own velocity lost per 0.02 s
    bool useGravity = true;            // the engine's gravity
    // 0..1: share of the object's own movement the free particles are left behind by each step,
    // as if held by the air. 1 leaves them in place in the world while the object moves.
    float worldVelocityScale = 0.5f;
    // 0..1: share of the object's acceleration the free particles resist (inertia) for the part of
    // the movement they are carried along with. With both scales 0 the cloth moves with the object
    // as if simulated in its local space.
    float worldAccelerationScale = 1.0f;
    // World acceleration of the free particles, each component scaled every step by its own
    // draw from [0, 1] of the engine's generator: gusts along this direction.
    Vec3 randomAcceleration{0.0f};
    int solverIterations = 8;  // constraint passes per step, 1..64
    float sleepThreshold = 0.05f;  // world units per second; 0: never sleep
};

class Cloth final : public Behaviour, public ClothSettings {
    ENGINE_COMPONENT(Cloth)
public:
    Cloth() = default;
    explicit Cloth(std::shared_ptr<Mesh> clothMesh, std::shared_ptr<Mesh> coarseMesh = nullptr)
        : mesh(std::move(clothMesh)), simulationMesh(std::move(coarseMesh)) {}
    // Copies settings, coefficients and the rest pose; the copy's particles start fresh and it
    // does not own the mesh it inherits (see the header comment).
    Cloth(const Cloth& other);

    // The simulated mesh, shown by the object's renderer. May be replaced at any time.
    std::shared_ptr<Mesh> mesh;
    // Null, or the coarse mesh whose vertices are the particles and which carries `mesh` (see the
    // header comment). Read when binding only. May be replaced at any time.
    std::shared_ptr<Mesh> simulationMesh;

    void FixedUpdate() override;
    void OnDisable() override;

    // One step of `dt` seconds (FixedUpdate calls it with the fixed step). Non-positive or
    // non-finite `dt` does nothing.
    void Simulate(float dt);

    size_t particleCount();
    // Current particle positions in the object's local space, the space of the mesh vertices
    // (what the mesh shows). The reference stays valid until the next step or rebind.
    const std::vector<Vec3>& vertices();
    // The same positions in world space.
    const std::vector<Vec3>& worldVertices();

    // A copy of the per-particle coefficients, indexed like vertices().
    std::vector<ClothSkinningCoefficient> coefficients();
    // Takes the whole array; one of another length is refused with a log line. A negative or NaN
    // maxDistance pins, a NaN collisionSphereDistance disables it (one log line per call).
    void SetCoefficients(const std::vector<ClothSkinningCoefficient>& values);

    // The rest pose in the mesh's space, one vertex per particle (another length is refused).
    const std::vector<Vec3>& restPose();
    void SetRestPose(const std::vector<Vec3>& rest);

    // Forgets the object's motion since the last step: the next step starts from the skinned pose
    // at rest (use it after teleporting the object, or before re-enabling).
    void ClearTransformMotion() { runtime_.clearMotion = true; }

    // Whether the cloth writes its mesh (false for a copy still sharing the original's mesh).
    bool ownsMesh();
    // Whether the particles are the simulation mesh's (false without one, or when it was refused).
    bool simulatesProxy();

private:
    struct Constraint {
        uint32_t a, b;
        float length;          // refreshed from the skinned pose every step
        float shareA, shareB;  // how much of a correction each end takes (0 when pinned)
    };
    // The simulation state of one binding. Copying a cloth never copies it: a copy starts empty.
    struct Runtime {
        Runtime() = default;
        Runtime(const Runtime&) {}
        Runtime& operator=(const Runtime&) = delete;

        std::shared_ptr<Mesh> bound, boundProxy;
        std::pair<size_t, size_t> meshCounts{0, 0}, proxyCounts{0, 0};  // vertices, triangle indices
        size_t boundTriangleIndices = 0;  // of the mesh the particles are
        bool owns = false;
        bool proxied = false;  // the particles are boundProxy's vertices
        std::vector<Vec3> position, velocity, start, predicted, skinned, skinnedNormal, local;
        std::vector<float> inverseMass;
        std::vector<uint32_t> limited;  // free particles with a finite skinning limit
        std::vector<Constraint> stretch, bend, weld;
        Mat4 previousWorld{1.0f}, previousDelta{1.0f};
        Quat previousRotation{1, 0, 0, 0};
        bool primed = false;        // previousDelta describes the last step
        bool pinsDirty = true;      // coefficients changed since inverse masses were made
        bool resume = false;        // disabled since the last step
        bool clearMotion = false;   // ClearTransformMotion asked
        bool asleep = false;        // at rest: steps are skipped until something changes
        int quietSteps = 0;         // steps in a row with the object still and the particles slow
        Vec3 gravityAtSleep{0.0f};
        // With a simulation mesh: per particle, its smooth normal, its movement from rest and the
        // change of that normal; per coarse face, its normal and that normal's change; per shown
        // vertex, whether it is held at rest, and the list of those held.
        std::vector<Vec3> normal, faceNormal;
        std::vector<cloth_detail::ParticleMove> moves;
        std::vector<cloth_detail::FaceMove> faceMoves;
        std::vector<uint8_t> held;
        std::vector<uint32_t> heldList;
    };

    void Sync();
    void Bind();
    bool AcceptsProxy(bool handedNow);
    const Mesh* Particles() const;
    void BindSurface();
    void AdoptRestPose(size_t n);
    void Allocate(size_t n);
    void BuildConstraints();
    void RefreshPins();
    void PlaceAtSkinned(const Mat4& world);
    bool StaysAsleep(const Mat4& world);
    void NoteRest(const Mat4& world);
    void ComputeSkinned(const Mat4& world);
    void StartStep(const Mat4& world, const Quat& rotation, float dt);
    void Predict(float dt);
    void Solve();
    void ProjectPairs(std::vector<Constraint>& pairs, float stiffness);
    void ProjectSkinning();
    void FinishStep(float dt);
    void WriteBack(const Mat4& world);
    void HoldSurface();
    void WriteSurface();
    bool IsInheritedMesh() const;
    std::string Describe() const;

    std::vector<ClothSkinningCoefficient> coefficients_;
    std::vector<Vec3> rest_, restNormals_;
    std::weak_ptr<Mesh> inherited_;  // the mesh this cloth was copied with (not its own)
    // How `mesh` follows the simulation mesh; immutable once made, shared with copies.
    std::shared_ptr<const cloth_detail::SurfaceBinding> surface_;
    Runtime runtime_;
};

}  // namespace engine
