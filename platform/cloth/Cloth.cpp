/*
 * Simulates cloth with position-based dynamics: particles are predicted forward, moved to satisfy
 * distance and skinning limits, and given velocities from the distance they covered. Each entry
 * point first calls Sync, which rebinds when the meshes were exchanged or resized. Simulate then
 * runs skinning, start, prediction, solving, finishing and write-back in that order, all working
 * on the arrays in runtime_. Setters only mark pins dirty or wake the cloth, and the next step
 * picks that up. With a simulation mesh the particles are its vertices, and the shown mesh is
 * carried along by a surface binding.
 */
#include "platform/cloth/Cloth.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "platform/Engine.h"
#include "platform/cloth/ClothSurface.h"
#include "platform/cloth/ClothTopology.h"
#include "platform/core/Log.h"
#include "platform/scene/SceneObject.h"

namespace engine {

namespace {

constexpr const char* kModule = "cloth";
// Distances at or above this are "no limit" (kClothUnconstrained and anything near it).
constexpr float kHuge = kClothUnconstrained * 0.5f;
// Damping is stated per 0.02 s so that it feels the same at another fixed step.
constexpr float kDampingPeriod = 0.02f;
// Placements whose determinant is below this (a zero scale) cannot be inverted.
constexpr float kSingular = 1e-18f;
// Empty lists passed on where there is no source mesh, or where its normals must not be used.
const std::vector<uint32_t> kNoTriangles;
const std::vector<Vec3> kNoNormals;

// Brings a setting into 0..1; infinity and NaN become 0, so a bad setting switches its effect off.
float Unit(float v) { return std::isfinite(v) ? Clamp01(v) : 0.0f; }
bool Finite(const Vec3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }
// A negative or NaN distance means no limit, while 0 is a real limit that keeps the particle from
// going behind its skinned position.
bool SphereLimited(float distance) { return distance >= 0.0f && distance < kHuge; }
Vec3 Apply(const Mat4& m, const Vec3& p) { return Vec3(m * Vec4(p, 1.0f)); }
bool Invertible(const Mat4& m) { return std::fabs(glm::determinant(m)) > kSingular; }
std::pair<size_t, size_t> Counts(const std::shared_ptr<Mesh>& m) {
    return m ? std::pair<size_t, size_t>{m->vertexCount(), m->triangles.size()} : std::pair<size_t, size_t>{0, 0};
}

// The stiffness of one pass that gives `stiffness` over `passes` passes, so the feel of a cloth
// does not change with its iteration count.
float PassStiffness(float stiffness, int passes) {
    // Each pass leaves a share of the error and the shares multiply. Stiffness 0.5 over 2 passes
    // gives 1 - sqrt(0.5) = 0.293 per pass, and 0.707 * 0.707 = 0.5 remains. Stiffness 0 stays 0
    // and 1 stays 1.
    return 1.0f - std::pow(1.0f - stiffness, 1.0f / static_cast<float>(passes));
}

}  // namespace

// Copies the settings, rest data and coefficients but leaves runtime_ at its defaults, so the copy
// binds itself on first use. The original's mesh is remembered in inherited_, because writing to
// it would deform the original too. The surface binding can be shared because it is never changed
// once made.
Cloth::Cloth(const Cloth& other)
    : Behaviour(other),
      ClothSettings(other),
      mesh(other.mesh),
      simulationMesh(other.simulationMesh),
      coefficients_(other.coefficients_),
      rest_(other.rest_),
      restNormals_(other.restNormals_),
      inherited_(other.mesh),
      surface_(other.surface_) {}

void Cloth::FixedUpdate() { Simulate(time().deltaTime); }

// The next step then starts at rest from the last simulated shape in the object's current
// placement, so movement made while disabled does not arrive as one large jolt.
void Cloth::OnDisable() { runtime_.resume = true; }

// ---- Binding ------------------------------------------------------------------------------------

void Cloth::Sync() {
    // Compares only pointers and element counts, which is cheap enough for every call. Vertices
    // edited in place under the same counts do not cause a rebind.
    const Runtime& r = runtime_;
    if (mesh == r.bound && simulationMesh == r.boundProxy && Counts(mesh) == r.meshCounts &&
        Counts(simulationMesh) == r.proxyCounts)
        return;
    Bind();
}

// The mesh whose vertices are the particles. It answers from what Bind last recorded, so the
// result is current only after Sync.
const Mesh* Cloth::Particles() const { return runtime_.proxied ? runtime_.boundProxy.get() : runtime_.bound.get(); }

bool Cloth::IsInheritedMesh() const {
    std::shared_ptr<Mesh> inherited = inherited_.lock();
    return inherited && inherited == mesh;
}

std::string Cloth::Describe() const { return "cloth on '" + gameObject().name() + "'"; }

void Cloth::Bind() {
    Runtime& r = runtime_;
    // These three must be read before the fields below are overwritten, as they describe the
    // previous binding.
    const bool wasBound = Particles() != nullptr;
    const bool wasProxied = r.proxied;
    const bool proxyHanded = simulationMesh != r.boundProxy || Counts(simulationMesh) != r.proxyCounts;
    r.bound = mesh;
    r.boundProxy = simulationMesh;
    r.meshCounts = Counts(mesh);
    r.proxyCounts = Counts(simulationMesh);
    r.proxied = AcceptsProxy(proxyHanded);
    // Has to follow the assignment of r.proxied, which decides which of the two meshes Particles()
    // returns.
    const Mesh* source = Particles();
    const size_t n = source ? source->vertexCount() : 0;
    const size_t triangleIndices = source ? source->triangles.size() : 0;
    // Another mesh of the same shape (the copy a builder hands over) keeps the simulation going.
    const bool sameShape = wasBound && wasProxied == r.proxied && n == r.position.size() &&
                           triangleIndices == r.boundTriangleIndices;
    r.boundTriangleIndices = triangleIndices;
    r.owns = mesh && !IsInheritedMesh();
    if (mesh && !r.owns)
        LogWarning(kModule, Describe() + ": its mesh is still the one of the object it was copied from; "
                                         "simulating without writing it until it is given its own");
    // With an unchanged shape the rest pose, positions and velocities all stay, even if the new
    // mesh's vertices lie elsewhere. Otherwise the order matters: the rest pose is adopted first,
    // since the constraints and the placement are built from it.
    if (!sameShape) {
        AdoptRestPose(n);
        Allocate(n);
        BuildConstraints();
        PlaceAtSkinned(transform().LocalToWorld());
    }
    BindSurface();
}

// Whether the particles are the simulation mesh's; a refusal is told once per mesh handed over.
bool Cloth::AcceptsProxy(bool handedNow) {
    if (!simulationMesh) return false;
    const char* why = nullptr;
    if (simulationMesh == mesh)
        why = "is the mesh it shows";
    else if (simulationMesh->vertices.empty())
        why = "has no vertices";
    else if (cloth_detail::UsableFaces(simulationMesh->vertices, simulationMesh->triangles).empty())
        why = "has no usable triangle";
    if (why == nullptr) return true;
    // Bind also runs when only the shown mesh changes, and the flag keeps that from repeating the
    // warning.
    if (handedNow)
        LogWarning(kModule, Describe() + ": its simulation mesh " + why + "; simulating its mesh itself");
    return false;
}

// How the shown mesh follows the particles: the binding is made when none fits, then the per-step
// arrays are sized to it.
void Cloth::BindSurface() {
    Runtime& r = runtime_;
    const bool wanted = r.proxied && mesh != nullptr;
    if (wanted) {
        const cloth_detail::SurfaceBinding* s = surface_.get();
        // Compares counts only, so a changed rest pose of equal size goes unseen here; SetRestPose
        // therefore drops the binding itself. A misfit is answered with a new object, since a
        // copied cloth may still share the old one.
        const bool fits = s && s->particles == rest_.size() && s->coarseTriangleIndices == simulationMesh->triangles.size() &&
                          s->rest.size() == mesh->vertexCount() && s->fineTriangleIndices == mesh->triangles.size();
        if (!fits)
            surface_ = std::make_shared<const cloth_detail::SurfaceBinding>(cloth_detail::BindSurface(
                rest_, simulationMesh->triangles.size(), cloth_detail::UsableFaces(rest_, simulationMesh->triangles),
                mesh->vertices, mesh->triangles,
                cloth_detail::RestNormals(mesh->vertices, mesh->triangles, mesh->normals)));
    }
    // When no surface is wanted but one was held before, the code runs on with sizes of 0. That
    // empties held, which is what keeps RefreshPins from calling HoldSurface.
    if (!wanted && r.held.empty()) return;
    const size_t particles = wanted ? rest_.size() : 0;
    const size_t faces = wanted ? surface_->faces.size() : 0;
    r.normal.assign(particles, Vec3(0.0f));
    r.faceNormal.assign(faces, Vec3(0.0f));
    r.moves.assign(particles, cloth_detail::ParticleMove{});
    r.faceMoves.assign(faces, cloth_detail::FaceMove{});
    r.held.assign(wanted ? surface_->rest.size() : 0, 0);
    r.heldList.clear();
    r.heldList.reserve(r.held.size());
    r.pinsDirty = true;  // which shown vertices are held
}

// A rest pose, normals and coefficients of the mesh's length: kept when they already fit (a copy
// keeps its original's), else taken from the mesh as it is now.
void Cloth::AdoptRestPose(size_t n) {
    const Mesh* source = Particles();
    // Each array is tested on its own, so a copied cloth keeps its rest pose and coefficients as
    // long as their lengths match the mesh. New rest vertices also discard the normals, which
    // belonged to the old ones.
    if (rest_.size() != n) {
        rest_ = source ? source->vertices : std::vector<Vec3>{};
        restNormals_.clear();
    }
    if (restNormals_.size() != n)
        restNormals_ = cloth_detail::RestNormals(rest_, source ? source->triangles : kNoTriangles,
                                                 source ? source->normals : kNoNormals);
    if (coefficients_.size() != n) coefficients_.assign(n, ClothSkinningCoefficient{});
}

// Every per-particle array at its final size, so that steps never allocate.
void Cloth::Allocate(size_t n) {
    Runtime& r = runtime_;
    for (auto* array : {&r.position, &r.velocity, &r.start, &r.predicted, &r.skinned, &r.skinnedNormal, &r.local})
        array->assign(n, Vec3(0.0f));
    r.inverseMass.assign(n, 1.0f);
    // Reserved for all particles, because RefreshPins refills this list during a step.
    r.limited.clear();
    r.limited.reserve(n);
}

void Cloth::BuildConstraints() {
    const Mesh* source = Particles();
    cloth_detail::Topology topology = cloth_detail::BuildTopology(rest_, source ? source->triangles : kNoTriangles);
    if (topology.skippedTriangles > 0)
        LogWarning(kModule, Describe() + ": skipped " + std::to_string(topology.skippedTriangles) +
                                " triangles with an index out of range or a repeated corner");
    auto convert = [](const std::vector<cloth_detail::ParticlePair>& pairs, std::vector<Constraint>& out) {
        out.clear();
        out.reserve(pairs.size());
        // Length and shares are placeholders for stretch and bend: Solve measures the lengths each
        // step and RefreshPins sets the shares. Weld pairs keep length 0, which is what pulls the
        // two sides of a seam together.
        for (const auto& p : pairs) out.push_back({p.a, p.b, 0.0f, 0.5f, 0.5f});
    };
    convert(topology.stretch, runtime_.stretch);
    convert(topology.bend, runtime_.bend);
    convert(topology.weld, runtime_.weld);
    runtime_.pinsDirty = true;  // the shares of the new constraints
    runtime_.asleep = false;
}

// Inverse masses (0 pins) and the list of free particles with a finite skinning limit.
void Cloth::RefreshPins() {
    Runtime& r = runtime_;
    r.limited.clear();
    for (size_t i = 0; i < coefficients_.size(); ++i) {
        const ClothSkinningCoefficient& c = coefficients_[i];
        // The negated test pins a distance of 0 and also NaN.
        const bool pinned = !(c.maxDistance > 0.0f);
        r.inverseMass[i] = pinned ? 0.0f : 1.0f;
        if (!pinned && (c.maxDistance < kHuge || SphereLimited(c.collisionSphereDistance)))
            r.limited.push_back(static_cast<uint32_t>(i));
    }
    for (auto* pairs : {&r.stretch, &r.bend, &r.weld})
        for (Constraint& c : *pairs) {
            const float wa = r.inverseMass[c.a], wb = r.inverseMass[c.b];
            const float weight = wa + wb;
            // Splits a correction by inverse mass: two free particles take 0.5 each, and beside a
            // pinned one the free one takes all of it. Two pinned ones get 0 and 0, which also
            // avoids dividing 0 by 0.
            c.shareA = weight > 0.0f ? wa / weight : 0.0f;
            c.shareB = weight > 0.0f ? wb / weight : 0.0f;
        }
    // The held vertices of the shown mesh depend on the inverse masses just set. held is non-empty
    // only when BindSurface has made a surface, which HoldSurface dereferences.
    if (!r.held.empty()) HoldSurface();
    r.pinsDirty = false;
}

// Puts the particles on the skinned pose at rest. Recording the placement as the previous one
// makes the next step see only movement that happens after this call.
void Cloth::PlaceAtSkinned(const Mat4& world) {
    Runtime& r = runtime_;
    ComputeSkinned(world);
    std::copy(r.skinned.begin(), r.skinned.end(), r.position.begin());
    std::fill(r.velocity.begin(), r.velocity.end(), Vec3(0.0f));
    std::copy(rest_.begin(), rest_.end(), r.local.begin());
    r.previousWorld = world;
    r.previousRotation = transform().rotation();
    r.primed = false;
}

// ---- Queries ------------------------------------------------------------------------------------

size_t Cloth::particleCount() {
    // Without the Sync a query after a mesh exchange would still answer for the old mesh; the
    // queries below call it for the same reason.
    Sync();
    return runtime_.position.size();
}

const std::vector<Vec3>& Cloth::vertices() {
    Sync();
    return runtime_.local;
}

const std::vector<Vec3>& Cloth::worldVertices() {
    Sync();
    return runtime_.position;
}

std::vector<ClothSkinningCoefficient> Cloth::coefficients() {
    Sync();
    return coefficients_;
}

// Takes the list only if it has one entry per particle, then repairs single values instead of
// refusing the whole. Inverse masses and constraint shares follow at the next step through
// pinsDirty.
void Cloth::SetCoefficients(const std::vector<ClothSkinningCoefficient>& values) {
    Sync();
    if (values.size() != coefficients_.size()) {
        LogWarning(kModule, Describe() + ": " + std::to_string(values.size()) + " skinning coefficients handed for " +
                                std::to_string(coefficients_.size()) + " particles; keeping the current ones");
        return;
    }
    size_t repaired = 0;
    for (size_t i = 0; i < values.size(); ++i) {
        ClothSkinningCoefficient c = values[i];
        // A negative or NaN limit becomes 0, which pins the particle. repaired counts distances,
        // so a particle with two bad values adds 2.
        if (!(c.maxDistance >= 0.0f)) {
            c.maxDistance = 0.0f;
            ++repaired;
        }
        if (std::isnan(c.collisionSphereDistance)) {
            c.collisionSphereDistance = kClothUnconstrained;
            ++repaired;
        }
        coefficients_[i] = c;
    }
    if (repaired > 0)
        LogWarning(kModule, Describe() + ": " + std::to_string(repaired) +
                                " skinning distances were negative or NaN; a bad max distance pins, a bad "
                                "collision sphere distance is ignored");
    runtime_.pinsDirty = true;
    runtime_.asleep = false;
}

const std::vector<Vec3>& Cloth::restPose() {
    Sync();
    return rest_;
}

// Changes what the cloth strives for, not where it is: positions and velocities stay, and the next
// steps pull the particles towards the new shape.
void Cloth::SetRestPose(const std::vector<Vec3>& rest) {
    Sync();
    if (rest.size() != rest_.size()) {
        LogWarning(kModule, Describe() + ": a rest pose of " + std::to_string(rest.size()) + " vertices for " +
                                std::to_string(rest_.size()) + " particles; keeping the current one");
        return;
    }
    // An empty pose can pass the size test when there is no mesh, and Particles() would then be
    // null below.
    if (rest.empty()) return;
    rest_ = rest;
    // The mesh's own normals describe its old pose, so none are handed over.
    restNormals_ = cloth_detail::RestNormals(rest_, Particles()->triangles, kNoNormals);
    BuildConstraints();  // seams are found by rest position
    if (runtime_.proxied) {
        surface_.reset();  // bound against the old rest pose
        BindSurface();
    }
}

bool Cloth::ownsMesh() {
    Sync();
    return runtime_.owns;
}

bool Cloth::simulatesProxy() {
    Sync();
    return runtime_.proxied;
}

// ---- The step -----------------------------------------------------------------------------------

void Cloth::Simulate(float dt) {
    // The negated comparison also refuses a NaN step, and a step of 0 would be divided by later
    // on.
    if (!(dt > 0.0f) || !std::isfinite(dt) || scene() == nullptr) return;
    Sync();
    if (runtime_.position.empty()) return;
    // Done before the first use of inverseMass in this step, which StartStep, Predict and the
    // solver all read.
    if (runtime_.pinsDirty) RefreshPins();
    const Transform& placement = transform();
    const Mat4 world = placement.LocalToWorld();
    if (StaysAsleep(world)) return;
    const Quat rotation = placement.rotation();
    ComputeSkinned(world);
    StartStep(world, rotation, dt);
    Predict(dt);
    Solve();
    FinishStep(dt);
    WriteBack(world);
    NoteRest(world);
    // Updated last because StaysAsleep, StartStep and NoteRest all compare the current placement
    // with the one of the step before.
    runtime_.previousWorld = world;
    runtime_.previousRotation = rotation;
}

bool Cloth::StaysAsleep(const Mat4& world) {
    Runtime& r = runtime_;
    if (!r.asleep) return false;
    // Any change that could move the cloth wakes it: a new placement, a requested reset or resume,
    // random acceleration, or gravity that differs from the value noted on falling asleep.
    const bool unchanged = world == r.previousWorld && !r.clearMotion && !r.resume &&
                           randomAcceleration == Vec3(0.0f) && (!useGravity || engine().gravity() == r.gravityAtSleep);
    if (unchanged) return true;
    r.asleep = false;
    // Waking this way asks for a full run of quiet steps before the cloth may sleep again.
    r.quietSteps = 0;
    return false;
}

void Cloth::NoteRest(const Mat4& world) {
    Runtime& r = runtime_;
    // Ten quiet steps in a row, with the object where it was, put the cloth to sleep.
    constexpr int kQuietStepsToSleep = 10;
    const float limit = std::max(sleepThreshold, 0.0f);
    // A threshold of 0 or less never counts as quiet, so it turns sleeping off. One particle at or
    // above the threshold is enough to restart the count.
    bool quiet = limit > 0.0f && world == r.previousWorld && randomAcceleration == Vec3(0.0f);
    for (size_t i = 0; quiet && i < r.velocity.size(); ++i) quiet = glm::dot(r.velocity[i], r.velocity[i]) < limit * limit;
    r.quietSteps = quiet ? r.quietSteps + 1 : 0;
    if (r.quietSteps < kQuietStepsToSleep) return;
    r.asleep = true;
    r.gravityAtSleep = useGravity ? engine().gravity() : Vec3(0.0f);
    std::fill(r.velocity.begin(), r.velocity.end(), Vec3(0.0f));
}

void Cloth::ComputeSkinned(const Mat4& world) {
    Runtime& r = runtime_;
    const glm::mat3 linear(world);
    // Normals need the inverse transpose to stay perpendicular under uneven scale. With x scaled
    // by 2, the normal (1, 1, 0) becomes (0.5, 1, 0), which is still at right angles to the edge
    // (1, -1, 0), now (2, -1, 0).
    const glm::mat3 normalMatrix =
        std::fabs(glm::determinant(linear)) > kSingular ? glm::transpose(glm::inverse(linear)) : glm::mat3(1.0f);
    for (size_t i = 0; i < rest_.size(); ++i) {
        r.skinned[i] = Apply(world, rest_[i]);
        const Vec3 normal = normalMatrix * restNormals_[i];
        const float length = glm::length(normal);
        // A normal that shrinks to almost nothing cannot be normalized, so the rest normal is used
        // instead.
        r.skinnedNormal[i] = length > 1e-12f ? normal / length : restNormals_[i];
    }
}

// Where each particle starts this step: carried with the object's movement since the last step
// as far as the world scales say, or reset.
void Cloth::StartStep(const Mat4& world, const Quat& rotation, float dt) {
    Runtime& r = runtime_;
    const size_t n = r.position.size();
    if (r.clearMotion || r.resume) {
        // From the skinned pose, or from the shape the mesh shows, in today's placement; at rest.
        for (size_t i = 0; i < n; ++i)
            r.position[i] = (r.clearMotion || r.inverseMass[i] == 0.0f) ? r.skinned[i] : Apply(world, r.local[i]);
        std::copy(r.position.begin(), r.position.end(), r.start.begin());
        std::fill(r.velocity.begin(), r.velocity.end(), Vec3(0.0f));
        // primed goes false because previousDelta no longer describes the step just before; the
        // next step then applies no inertia.
        r.clearMotion = r.resume = r.primed = false;
        return;
    }
    // The share of the object's movement that particles receive for free. With worldVelocityScale
    // 0.25 and an object that moved 0.1, a particle starts 0.075 further along and has to be
    // pulled the remaining 0.025.
    const float carry = 1.0f - Unit(worldVelocityScale);
    const Mat4 delta = Invertible(r.previousWorld) ? world * glm::inverse(r.previousWorld) : Mat4(1.0f);
    // Turns velocities by the same share of the object's rotation, found between no rotation and
    // the full one.
    const glm::mat3 turn = glm::mat3_cast(glm::slerp(Quat(1, 0, 0, 0), rotation * glm::inverse(r.previousRotation), carry));
    // The object's acceleration at a particle, as the change of its movement over two steps.
    const float inertia = r.primed ? Unit(worldAccelerationScale) * carry / dt : 0.0f;
    for (size_t i = 0; i < n; ++i) {
        if (r.inverseMass[i] == 0.0f) {
            // Pinned particles follow the skin exactly and keep no velocity.
            r.start[i] = r.skinned[i];
            r.velocity[i] = Vec3(0.0f);
            continue;
        }
        const Vec3 x = r.position[i];
        const Vec3 moved = Apply(delta, x) - x;
        const Vec3 movedBefore = Apply(r.previousDelta, x) - x;
        r.start[i] = x + carry * moved;
        // Steady translation cancels out in the bracket and only a change is felt. With carry and
        // acceleration scale 1 and a step of 0.02, movement of 0.02 after 0.01 adds a speed of
        // 0.01 / 0.02 = 0.5 against the motion.
        r.velocity[i] = turn * r.velocity[i] - inertia * (moved - movedBefore);
    }
    r.previousDelta = delta;
    r.primed = true;
}

void Cloth::Predict(float dt) {
    Runtime& r = runtime_;
    Vec3 acceleration(0.0f);
    if (useGravity) acceleration += engine().gravity();
    if (randomAcceleration != Vec3(0.0f)) {
        // Drawn one at a time so the order of the draws is fixed.
        Random& generator = random();
        const float gx = generator.Value();
        const float gy = generator.Value();
        const float gz = generator.Value();
        acceleration += randomAcceleration * Vec3(gx, gy, gz);
    }
    // A non-finite acceleration would send every free particle to infinity, and FinishStep would
    // then set them all back on the skin.
    if (!Finite(acceleration)) acceleration = Vec3(0.0f);
    // Acceleration is added to the position only; FinishStep turns it into velocity. From rest
    // with gravity -9.81 and a step of 0.02 the push is -0.003924, and dividing by the step gives
    // -0.1962, the expected change of speed before damping.
    const Vec3 push = acceleration * (dt * dt);
    for (size_t i = 0; i < r.position.size(); ++i)
        r.predicted[i] = r.inverseMass[i] == 0.0f ? r.skinned[i] : r.start[i] + r.velocity[i] * dt + push;
}

void Cloth::Solve() {
    Runtime& r = runtime_;
    // Lengths are measured on the skinned pose in world space each step, so they follow the
    // object's scale. The weld list is left out so that its lengths stay 0.
    for (auto* pairs : {&r.stretch, &r.bend})
        for (Constraint& c : *pairs) c.length = glm::distance(r.skinned[c.a], r.skinned[c.b]);
    const int passes = std::clamp(solverIterations, 1, 64);
    const float stretch = PassStiffness(Unit(stretchingStiffness), passes);
    const float bend = PassStiffness(Unit(bendingStiffness), passes);
    for (int pass = 0; pass < passes; ++pass) {
        if (stretch > 0.0f) ProjectPairs(r.stretch, stretch);
        // Welds run at full strength in every pass, whatever the stiffness settings, so seams stay
        // closed.
        ProjectPairs(r.weld, 1.0f);
        if (bend > 0.0f) ProjectPairs(r.bend, bend);
        ProjectSkinning();  // last, so the skinning limits hold when the step ends
    }
}

void Cloth::ProjectPairs(std::vector<Constraint>& pairs, float stiffness) {
    // The exact share of d to remove is 1 - L / |d|; (|d|^2 - L^2) / (|d|^2 + L^2) agrees with it to
    // first order in the strain and has the same fixed point, without the square root: the solver
    // is bound by the divider, and this halves its work.
    Vec3* p = runtime_.predicted.data();
    for (const Constraint& c : pairs) {
        const Vec3 d = p[c.b] - p[c.a];
        const float length2 = glm::dot(d, d);
        const float rest2 = c.length * c.length;
        // Both lengths are practically zero, and the quotient below would divide by zero.
        if (length2 + rest2 < 1e-18f) continue;
        // For a pair 1.1 apart with rest length 1 and stiffness 1 the factor is 0.21 / 2.21 =
        // 0.095, where the exact share is 0.091. For a weld the rest length is 0 and the factor 1,
        // so one projection closes the gap.
        const Vec3 correction = d * (stiffness * (length2 - rest2) / (length2 + rest2));
        // Written back at once, so later pairs in the same pass already see the moved particles
        // and the order of the pairs affects the result.
        p[c.a] += c.shareA * correction;
        p[c.b] -= c.shareB * correction;
    }
}

void Cloth::ProjectSkinning() {
    Runtime& r = runtime_;
    // Only free particles with a finite limit are listed, which spares the others this test in
    // each pass.
    for (uint32_t i : r.limited) {
        const ClothSkinningCoefficient& c = coefficients_[i];
        Vec3 offset = r.predicted[i] - r.skinned[i];
        bool moved = false;
        if (SphereLimited(c.collisionSphereDistance)) {
            const float depth = glm::dot(offset, r.skinnedNormal[i]);
            if (depth < -c.collisionSphereDistance) {
                // With a limit of 0.01 and a depth of -0.03 this adds 0.02 along the normal,
                // leaving the particle 0.01 behind its skinned position.
                offset += (-c.collisionSphereDistance - depth) * r.skinnedNormal[i];
                moved = true;
            }
        }
        // Runs after the sphere limit, and cannot undo it: shortening the offset brings its depth
        // closer to 0.
        if (c.maxDistance < kHuge) {
            const float length2 = glm::dot(offset, offset);
            if (length2 > c.maxDistance * c.maxDistance) {
                offset *= c.maxDistance / std::sqrt(length2);
                moved = true;
            }
        }
        if (moved) r.predicted[i] = r.skinned[i] + offset;
    }
}

void Cloth::FinishStep(float dt) {
    Runtime& r = runtime_;
    // Joins damping and the division by the step. Damping 0.2 keeps 0.8 of the velocity over a
    // step of 0.02, and 0.894 over a step of 0.01, which is again 0.8 after two of them.
    const float keep = std::pow(1.0f - Unit(damping), dt / kDampingPeriod) / dt;
    for (size_t i = 0; i < r.position.size(); ++i) {
        // A pinned particle, or one that a degenerate input sent to infinity, rests on its skin.
        if (r.inverseMass[i] == 0.0f || !Finite(r.predicted[i])) {
            r.position[i] = r.skinned[i];
            r.velocity[i] = Vec3(0.0f);
            continue;
        }
        // Measured from start and not from the old position, so movement carried along with the
        // object does not turn into velocity.
        r.velocity[i] = (r.predicted[i] - r.start[i]) * keep;
        r.position[i] = r.predicted[i];
    }
}

void Cloth::WriteBack(const Mat4& world) {
    Runtime& r = runtime_;
    const bool invertible = Invertible(world);
    const Mat4 toLocal = invertible ? glm::inverse(world) : Mat4(1.0f);
    // local is kept up to date even when no mesh is written, since vertices(), a resume and
    // WriteSurface read it. Pinned particles take the rest position itself, free of rounding from
    // the way through world space.
    for (size_t i = 0; i < r.position.size(); ++i)
        r.local[i] = (r.inverseMass[i] == 0.0f || !invertible) ? rest_[i] : Apply(toLocal, r.position[i]);
    // An inherited mesh is also the original's, so it is left untouched. Owning implies that mesh
    // is not null.
    if (!r.owns) return;
    if (r.proxied) {
        WriteSurface();
        return;
    }
    std::copy(r.local.begin(), r.local.end(), mesh->vertices.begin());
    if (mesh->normals.size() == r.local.size()) mesh->RecalculateNormals();
    mesh->RecalculateBounds();
    mesh->MarkChanged();
}

// ---- The shown mesh, carried by a simulation mesh -------------------------------------------------

// Which shown vertices stay at rest: those on three pinned corners, and those on the mesh's outline
// whose nearest stretch of the simulation mesh's outline runs between two pinned particles.
void Cloth::HoldSurface() {
    Runtime& r = runtime_;
    const cloth_detail::SurfaceBinding& s = *surface_;
    auto pinned = [&r](uint32_t i) { return r.inverseMass[i] == 0.0f; };
    // Starts from nothing held, so that unpinned particles release their vertices again.
    std::fill(r.held.begin(), r.held.end(), 0);
    if (!s.faces.empty())
        for (size_t i = 0; i < s.vertices.size(); ++i) {
            const cloth_detail::BoundVertex& b = s.vertices[i];
            r.held[i] = pinned(b.a) && pinned(b.b) && pinned(b.c);
        }
    for (size_t k = 0; k < s.outline.size(); ++k) {
        const uint32_t v = s.outline[k];
        float nearest = std::numeric_limits<float>::infinity();
        // Only outline edges with both ends pinned are measured. If there are none, nearest stays
        // infinite and the vertex is not held by this rule.
        for (const cloth_detail::ParticlePair& e : s.coarseOutline)
            if (pinned(e.a) && pinned(e.b))
                nearest = std::min(nearest, cloth_detail::SegmentDistance(s.rest[v], rest_[e.a], rest_[e.b]));
        // The tolerance makes up for rounding when the nearest pinned edge lies at just about the
        // stored reach.
        if (nearest <= s.outlineReach[k] * 1.0001f + 1e-6f) r.held[v] = 1;
    }
    r.heldList.clear();  // reserved for every shown vertex when bound
    for (size_t i = 0; i < r.held.size(); ++i)
        if (r.held[i]) r.heldList.push_back(static_cast<uint32_t>(i));
}

void Cloth::WriteSurface() {
    Runtime& r = runtime_;
    const cloth_detail::SurfaceBinding& s = *surface_;
    const size_t particles = r.local.size(), faces = s.faces.size();
    Vec3* out = mesh->vertices.data();
    // Without usable faces nothing can carry the mesh, so it shows its rest shape.
    if (faces == 0) {
        std::copy(s.rest.begin(), s.rest.end(), out);
    } else {
        // Works in the object's local space throughout, since both local and the rest data are
        // stored there.
        cloth_detail::SurfaceNormals(r.local.data(), particles, s.faces, r.faceNormal.data(), r.normal.data());
        for (size_t k = 0; k < particles; ++k) {
            const Vec3 turn = r.normal[k] - s.particleRestNormals[k];
            // What is carried over is the change since the rest pose, in position and in normal,
            // so an undeformed simulation mesh leaves the shown one at rest.
            r.moves[k] = {r.local[k] - rest_[k], turn.x, turn.y, turn.z, 0.0f, 0.0f};
        }
        for (size_t f = 0; f < faces; ++f) r.faceMoves[f] = {r.faceNormal[f] - s.faceRestNormals[f], 0.0f};
        cloth_detail::CarrySurface(s, r.moves.data(), r.faceMoves.data(), out,
                                   mesh->normals.size() == s.rest.size() ? mesh->normals.data() : nullptr);
        // Has to follow CarrySurface, which writes these vertices as well; only their positions
        // are put back.
        for (uint32_t v : r.heldList) out[v] = s.rest[v];
    }
    mesh->RecalculateBounds();
    mesh->MarkChanged();
}

}  // namespace engine
