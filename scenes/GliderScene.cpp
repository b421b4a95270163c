/*
 * Builds the scene of one glider run from its course data. BuildGliderScene fills a Build and
 * hands it by reference down the builders: first the HUD and gravity, then the slow-motion clock
 * and the course pieces, then the runner with its character, glider, camera and effects. Each
 * piece becomes a mesh, its colliders and the behaviour component that reacts to the runner, so
 * the code here sets things up and the components do the work during play. Things that are spawned
 * later (the thrown glider, the star burst, the rope parts) are built once as ordinary objects and
 * passed through kit::TemplateOf.
 */
#include "scenes/GliderScene.h"

#include "behaviours/DestroyScript.h"
#include "behaviours/FadeObstructingObjects.h"
#include "behaviours/PlayParticle.h"
#include "behaviours/PlayParticleOnTrigger.h"
#include "behaviours/SlowDownTrigger.h"
#include "behaviours/SpawnRope.h"
#include "behaviours/SpriteBillboard.h"
#include "behaviours/TimeManagerScript.h"
#include "minigames/GS_Bouncer.h"
#include "minigames/GS_Collectible.h"
#include "minigames/GS_Finish.h"
#include "minigames/GS_Ground.h"
#include "minigames/GS_Hoop.h"
#include "minigames/GS_Obstacle.h"
#include "minigames/GS_Player.h"
#include "minigames/Ragdoll.h"
#include "platform/physics/CharacterJoint.h"
#include "platform/render/Camera.h"
#include "platform/render/Sprite.h"
#include "scenes/HudArt.h"
#include "scenes/kit/Kit.h"
#include "scenes/models/Glider.h"
#include "shell/GameController.h"
#include "shell/UIController.h"

using engine::Color;
using engine::SceneObject;
using engine::Vec3;

namespace {

// The course is centred on x = 0, so its slabs reach 4 units to each side; gate posts at 4.6 and
// overhang posts at 4.7 stand just outside that.
constexpr float kCourseWidth = 8.0f;
constexpr Color kSky{0.55f, 0.8f, 0.98f, 1};
constexpr Color kWhite{1, 1, 1, 1};

// What the builders share during one BuildGliderScene call. The scene, course and assets are
// references and must outlive the call; the white material is one object used by the course
// meshes, the limbs and the gliders alike.
struct Build {
    engine::Scene& scene;
    const GliderCourse& course;
    const GameAssets& assets;
    kit::Animations animations;
    std::shared_ptr<engine::Material> white = kit::MakeMaterial("Course", kWhite, 0.25f);
};

// ---- The runner ------------------------------------------------------------------------------

struct LimbDef {
    const char* name;
    // A function rather than a mesh, so the mesh is made when Limb builds the part.
    std::shared_ptr<engine::Mesh> (*mesh)();
    // Relative to the parent limb, while the collider's centre below is relative to this limb's
    // own origin. An arm's centre of y = -0.32 makes its box hang down from the shoulder.
    Vec3 at;
    Vec3 colliderCentre, colliderSize;
    float mass;
};

// Adds one body part under its parent, with a trigger box, a kinematic body and, where the parent
// has a body too, a joint to it. Parents must therefore be built before their children.
SceneObject& Limb(Build& b, SceneObject& parent, const LimbDef& d) {
    auto& limb = kit::MeshObject(b.scene, &parent, d.name, d.mesh(), b.white, d.at);
    // A trigger, so that the limbs don't push against the course while the runner is animated; the
    // solid contact is left to the feet box made in BuildRunner.
    kit::AddTriggerBox(limb, d.colliderCentre, d.colliderSize);
    auto& body = kit::KinematicBody(limb);  // loose only at death (the ragdoll), when gravity takes it
    body.set_useGravity(true);
    body.set_mass(d.mass);
    // The hips hang under the character object, which is given no body, so they get no joint and
    // become the free root of the chain. The chest and legs join to the hips, the head and arms to
    // the chest.
    if (auto* above = parent.GetComponent<engine::Rigidbody>()) {
        auto& joint = limb.AddComponent<engine::CharacterJoint>();
        joint.set_connectedBody(above);
        // Twist turns about the sideways x axis, so a limb can swing 60 degrees forward or back,
        // with tighter limits on the other swings.
        joint.set_axis({1, 0, 0});
        joint.set_twistLimits(-60.0f, 60.0f);
        joint.set_swingLimits(50.0f, 30.0f);
    }
    return limb;
}

// The jointed character; its hips are the ragdoll's root.
SceneObject& BuildCharacter(Build& b, SceneObject& player) {
    // Raised by 0.12, the height of the feet box. The hips then sit at 0.12 + 0.95 = 1.07 and the
    // legs start at 0.95, so their 0.8 long boxes end at 0.15, just above the top of the feet box.
    auto& character = kit::PlacedObject(b.scene, &player, "Character", {0, 0.12f, 0});
    kit::Animate(character, b.animations, "GS_Character");
    auto& hips = Limb(b, character, {"Hips", models::RunnerHips, {0, 0.95f, 0}, {0, 0, 0}, {0.5f, 0.3f, 0.3f}, 1.0f});
    auto& chest = Limb(b, hips, {"Chest", models::RunnerChest, {0, 0.15f, 0}, {0, 0.3f, 0}, {0.6f, 0.6f, 0.32f}, 1.0f});
    // The head is what the slow-motion gates look for.
    Limb(b, chest, {"Head", models::RunnerHead, {0, 0.65f, 0}, {0, 0.25f, 0}, {0.45f, 0.5f, 0.45f}, 0.4f}).set_tag("Target");
    // The side is the sign of x: -1 gives the L limb at negative x, 1 its mirror image, and the
    // shared mesh serves both.
    for (float side : {-1.0f, 1.0f}) {
        Limb(b, chest, {side < 0 ? "ArmL" : "ArmR", models::RunnerArm, {0.38f * side, 0.55f, 0}, {0, -0.32f, 0},
                        {0.16f, 0.65f, 0.16f}, 0.3f});
        Limb(b, hips, {side < 0 ? "LegL" : "LegR", models::RunnerLeg, {0.14f * side, -0.12f, 0}, {0, -0.4f, 0},
                       {0.2f, 0.8f, 0.2f}, 0.5f});
    }
    character.AddComponent<Ragdoll>().root = hips;
    return character;
}

// The glider the runner wears. It hangs under the character, so it moves with it, and has no
// collider or body of its own; the one that is thrown away is a separate object, built by
// ThrownGlider.
SceneObject& BuildGlider(Build& b, SceneObject& character) {
    auto& glider = kit::MeshObject(b.scene, &character, "Glider", models::GliderWing(), b.white, {0, 3.2f, 0});
    kit::Animate(glider, b.animations, "GS_Glider");
    glider.SetActive(false);  // shown only while gliding
    return glider;
}

// A loose copy of the wing for GS_Player to use as its gliderMesh. It shares the wing's mesh
// function with the worn glider, but has a solid box and a dynamic body in place of the animation,
// so physics can carry it.
std::shared_ptr<SceneObject> ThrownGlider(Build& b) {
    auto& thrown = kit::MeshObject(b.scene, nullptr, "ThrownGlider", models::GliderWing(), b.white, {0, 0, 0});
    kit::AddBox(thrown, {0, 0, 0}, {3.2f, 0.2f, 1.6f});
    kit::DynamicBody(thrown, {.mass = 0.5f, .drag = 0.3f, .angularDrag = 0.5f});
    return kit::TemplateOf(b.scene, thrown);
}

// The camera is a child of the player and follows it without any code of its own. It sits 20
// behind and 5 up; over that distance a 12 degree tilt drops the line of sight by about 4.25, so
// it meets the runner near knee height.
void BuildCamera(Build& b, SceneObject& player) {
    auto& camera = kit::PlacedObject(b.scene, &player, "Main Camera", {0, 5.0f, -20.0f}, {12, 0, 0});
    camera.set_tag("MainCamera");
    auto& cam = camera.AddComponent<engine::Camera>();
    cam.fieldOfView = 60.0f;
    cam.clearFlags = engine::CameraClearFlags::SolidColor;
    cam.backgroundColor = kSky;
    cam.farClipPlane = 600.0f;
    camera.AddComponent<FadeObstructingObjects>();  // overhangs between the camera and the runner fade
}

// Gives GS_Player its two emitters, both children of the player. The confetti is a single burst of
// 40 with no steady rate; the wind lines flow at 60 a second.
void BuildRunnerEffects(Build& b, SceneObject& player, GS_Player& runner) {
    auto& confetti = kit::PlacedObject(b.scene, &player, "confetti", {0, 2, 1});
    runner.confetti = kit::AddEmitter(confetti, {.color = Color{1, 0.85f, 0.3f, 1}, .material = kit::Unlit("Confetti"), .looping = false, .duration = 0.5f,
                                                 .lifetime = {0.6f, 1.0f}, .speed = {4, 8}, .size = {0.15f, 0.25f},
                                                 .gravity = 0.05f, .rate = 0, .bursts = {{0, 40}},
                                                 .shape = engine::ParticleShapeType::Sphere, .radius = 0.5f,
                                                 .fade = true, .fadeTo = kit::kFadeToClear});
    // Placed 6 ahead and turned round by 180 degrees, so the streaks fly back past the runner.
    auto& wind = kit::PlacedObject(b.scene, &player, "windLines", {0, 1.5f, 6}, {0, 180, 0});
    runner.windLines = kit::AddEmitter(wind, {.color = Color{1, 1, 1, 0.7f}, .material = kit::Unlit("WindLines"), .lifetime = {0.3f, 0.5f}, .speed = {25, 35},
                                              .size = {0.06f, 0.1f}, .rate = 60, .angle = 5, .radius = 3.0f,
                                              .fade = true, .fadeTo = kit::kFadeToClear});
}

// Assembles the player object. The character has to exist before BuildGlider, which attaches the
// glider to it.
void BuildRunner(Build& b) {
    auto& player = kit::PlacedObject(b.scene, nullptr, "Player", {0, 0, 2});
    player.set_tag("Player");
    // Rotation is frozen so that a knock can't topple the runner, and with it the camera that
    // hangs from the same object.
    auto& body = kit::DynamicBody(player, {.mass = 1.0f, .drag = b.course.drag, .freezeRotation = true});
    // The feet box is only 0.12 thick, so in a fast fall it could move past a surface between two
    // physics steps; continuous detection sweeps the path between them.
    body.set_collisionDetectionMode(engine::CollisionDetectionMode::Continuous);
    kit::AddBox(player, {0, 0.06f, 0}, {0.8f, 0.12f, 0.8f});  // the feet: what touches the course
    auto& runner = player.AddComponent<GS_Player>();
    runner.speed = b.course.speed;
    runner.character = BuildCharacter(b, player);
    runner.glider = BuildGlider(b, *runner.character);
    runner.gliderMesh = ThrownGlider(b);
    BuildCamera(b, player);
    BuildRunnerEffects(b, player, runner);
}

// ---- The course ------------------------------------------------------------------------------

SceneObject& Piece(Build& b, SceneObject& course, const char* name, std::shared_ptr<engine::Mesh> mesh, Vec3 at) {
    // The material is plain white for all the pieces; differences in colour come from the mesh, as
    // with models::Post, which takes its colour as an argument.
    return kit::MeshObject(b.scene, &course, name, std::move(mesh), b.white, at);
}

// Makes the burst a collectible leaves behind. It plays on waking, and its clip's "Destroy" event
// ends it, so a spawned copy needs no further handling.
std::shared_ptr<SceneObject> StarBurst(Build& b) {
    auto& stars = kit::PlacedObject(b.scene, nullptr, "Stars", {0, 1.5f, 0});
    kit::AddEmitter(stars, {.color = Color{1, 0.9f, 0.2f, 1}, .material = kit::Unlit("Stars"), .playOnAwake = true, .looping = false, .duration = 0.3f,
                            .lifetime = {0.5f, 0.9f}, .speed = {3, 6}, .size = {0.2f, 0.35f}, .rate = 0,
                            .bursts = {{0, 30}}, .shape = engine::ParticleShapeType::Sphere, .radius = 0.4f,
                            .space = engine::ParticleSimulationSpace::Local, .fade = true, .fadeTo = kit::kFadeToClear});
    stars.AddComponent<DestroyScript>();
    auto& animator = kit::Animate(stars, b.animations, "GS_Stars");
    // The burst's clip says when the stars are done.
    animator.SetEventHandler("Destroy", [](engine::Animator& a, const engine::AnimationEvent& e) {
        // The component is looked up through the animator that raised the event, and nothing is
        // captured, so the handler isn't tied to the object built here.
        if (auto* destroy = a.GetComponent<DestroyScript>()) destroy->Destroy(e.floatParameter);
    });
    return kit::TemplateOf(b.scene, stars);
}

// The ring's parts work in two steps: the sphere trigger and GS_Hoop take care of the boost, while
// a "Play" event in the hoop's clip sets off the sparkles through PlayParticle.
void Hoop(Build& b, SceneObject& course, const GliderPiece& p) {
    auto& hoop = Piece(b, course, "Hoop", models::Hoop(), {0, p.height, p.z});
    auto& trigger = hoop.AddComponent<engine::SphereCollider>();
    // Slightly smaller than the ring, so the trigger stays within its rim.
    trigger.set_radius(models::kHoopRadius - 0.1f);
    trigger.set_isTrigger(true);
    hoop.AddComponent<GS_Hoop>().boost = p.boost;
    // A child of the course and not of the hoop, so that nothing the clip does to the hoop's
    // transform carries over to the sparkles.
    auto& sparkle = kit::PlacedObject(b.scene, &course, "HoopSparkles", {0, p.height, p.z});
    auto& play = hoop.AddComponent<PlayParticle>();
    play.ps = kit::AddEmitter(sparkle, {.color = Color{1, 0.95f, 0.5f, 1}, .material = kit::Unlit("HoopSparkles"), .looping = false, .duration = 0.4f,
                                        .lifetime = {0.4f, 0.8f}, .speed = {2, 5}, .size = {0.12f, 0.2f}, .rate = 0,
                                        .bursts = {{0, 50}}, .shape = engine::ParticleShapeType::Sphere,
                                        .radius = models::kHoopRadius, .fade = true, .fadeTo = kit::kFadeToClear});
    auto& animator = kit::Animate(hoop, b.animations, "GS_Hoop");
    animator.SetEventHandler("Play", [](engine::Animator& a, const engine::AnimationEvent& e) {
        if (auto* particles = a.GetComponent<PlayParticle>()) particles->Play(e.floatParameter);
    });
}

// Adds only the spikes. The opening itself is there because no ground piece covers the stretch, so
// a ground run laid over it would close the gap.
void Gap(Build& b, SceneObject& course, const GliderPiece& p) {
    auto& spikes = Piece(b, course, "Spikes", models::SpikeBed(p.length, kCourseWidth), {0, -p.depth, p.z});
    spikes.set_tag("Obstacle");
    // The box rises 0.8 from the bed's base: with a depth of 8 it fills y = -8 to -7.2, along the
    // gap's whole length.
    kit::AddBox(spikes, {0, 0.4f, p.length * 0.5f}, {kCourseWidth, 0.8f, p.length});
    spikes.AddComponent<GS_Obstacle>();
}

// The slab's origin is its underside at the near end, so its box, 1 thick, lies from `height` to
// `height` + 1. It is 10 wide, 1 more than the course on each side, which lets the posts stand
// beneath it and still clear of the track.
void Overhang(Build& b, SceneObject& course, const GliderPiece& p) {
    auto& slab = Piece(b, course, "Platform", models::Overhang(p.length, kCourseWidth + 2.0f), {0, p.height, p.z});
    slab.set_tag("Platform");
    kit::AddBox(slab, {0, 0.5f, p.length * 0.5f}, {kCourseWidth + 2.0f, 1.0f, p.length});
    // Four posts, half a unit in from each end: for z = 125 and length 20 they stand at z = 125.5
    // and 144.5. They get no colliders.
    for (float side : {-1.0f, 1.0f})
        for (float along : {0.5f, p.length - 0.5f})
            Piece(b, course, "PlatformPost", models::Post(p.height, Color{0.5f, 0.38f, 0.7f, 1}),
                  {side * (kCourseWidth * 0.5f + 0.7f), 0, p.z + along});
}

// Two posts as scenery only, one on either side of the course; the trigger is added by the caller.
void Gate(Build& b, SceneObject& course, float z, Color color) {
    for (float side : {-1.0f, 1.0f}) Piece(b, course, "GatePost", models::Post(9.0f, color), {side * 4.6f, 0, z});
}

void SlowMotion(Build& b, SceneObject& course, const GliderPiece& p) {
    Gate(b, course, p.z, Color{0.3f, 0.6f, 1.0f, 1});
    auto& gate = kit::PlacedObject(b.scene, &course, "SlowMotionGate", {0, 0, p.z});
    // Centred at y = 8 and 16 tall, the trigger runs from the ground to well above the 9 unit
    // posts, so a runner gliding over them still passes through it. Above y = 16 it isn't touched.
    kit::AddTriggerBox(gate, {0, 8, 0}, {kCourseWidth, 16, 1});
    gate.AddComponent<SlowDownTrigger>();
}

void Sparkles(Build& b, SceneObject& course, const GliderPiece& p) {
    Gate(b, course, p.z, Color{1.0f, 0.5f, 0.8f, 1});
    auto& gate = kit::PlacedObject(b.scene, &course, "SparkleGate", {0, 0, p.z});
    // The same reach as the slow-motion gate's trigger, so jumping or gliding runners set it off
    // as well.
    kit::AddTriggerBox(gate, {0, 8, 0}, {kCourseWidth, 16, 1});
    // Level with the tops of the posts and midway between them.
    auto& burst = kit::PlacedObject(b.scene, &gate, "SparkleBurst", {0, 9, 0});
    gate.AddComponent<PlayParticleOnTrigger>().ps =
        kit::AddEmitter(burst, {.color = Color{1, 0.6f, 0.9f, 1}, .material = kit::Unlit("SparkleGate"), .looping = false, .duration = 0.5f,
                                .lifetime = {0.8f, 1.4f}, .speed = {4, 9}, .size = {0.2f, 0.35f}, .gravity = 0.02f,
                                .rate = 0, .bursts = {{0, 80}}, .angle = 60, .radius = 3.0f, .fade = true,
                                .fadeTo = kit::kFadeToClear});
}

// Builds one rope part as a template and a spawner that makes the rope from it. The parts go under
// an object of their own, apart from the spawner.
void Rope(Build& b, SceneObject& course, const GliderPiece& p) {
    auto& part = kit::PlacedObject(b.scene, nullptr, "RopePart", {0, 0, 0});
    part.set_tag("Rope");
    const float span = p.height * 0.21f;  // the parts' spacing (see SpawnRope)
    kit::AddMesh(part, models::Post(span, Color{0.75f, 0.6f, 0.4f, 1}), {b.white});
    auto& capsule = part.AddComponent<engine::CapsuleCollider>();
    capsule.set_center({0, span * 0.5f, 0});
    capsule.set_height(span);
    capsule.set_radius(0.12f);
    kit::DynamicBody(part, {.mass = 0.3f, .drag = 0.5f, .angularDrag = 1.0f});
    // The joint sits at the top end of the capsule, which runs from y = 0 up to the part's full
    // span, so a part swings from its top.
    part.AddComponent<engine::CharacterJoint>().set_anchor({0, span, 0});
    auto& parts = kit::PlacedObject(b.scene, &course, "RopeParts", {0, 0, 0});
    auto& spawner = kit::PlacedObject(b.scene, &course, "RopeSpawner", {p.x, p.height, p.z});
    auto& rope = spawner.AddComponent<SpawnRope>();
    rope.partTemplate = kit::TemplateOf(b.scene, part);
    rope.parentObject = parts;
    // The cast drops any fraction: a length of 2.9 is handed on as 2.
    rope.length = static_cast<int>(p.length);
    rope.snapLast = true;  // it hangs from its top part
    rope.spawn = true;
}

void Sign(Build& b, SceneObject& course, const GliderPiece& p) {
    auto& sign = kit::PlacedObject(b.scene, &course, "Sign", {p.x, p.height, p.z}, {0, 0, 0}, {2, 2, 2});
    // All signs ask for the same colour, so they share the one star picture that hudart keeps.
    sign.AddComponent<engine::SpriteRenderer>().sprite = hudart::Star(Color{1.0f, 0.85f, 0.2f, 1});
    sign.AddComponent<SpriteBillboard>();
}

// One object carries two boxes for GS_Finish: a solid slab with its top at y = 0, and a trigger in
// front of it. With z = 185 and an approach of 15 the trigger covers z = 170 to 185, from the
// ground up to y = 30.
void Finish(Build& b, SceneObject& course, const GliderPiece& p) {
    auto& finish = Piece(b, course, "Finish", models::FinishPlatform(p.length, kCourseWidth), {0, 0, p.z});
    kit::AddBox(finish, {0, -0.5f, p.length * 0.5f}, {kCourseWidth, 1, p.length});
    // The approach: a glider inside it starts the landing.
    kit::AddTriggerBox(finish, {0, 15, -p.approach * 0.5f}, {kCourseWidth, 30, p.approach});
    finish.AddComponent<GS_Finish>();
}

// Builds one piece by its type. For pieces with a length, z is the near edge, so their boxes are
// centred half a length further on; for the rest z is the centre. A new piece type needs a case
// here, as there is no default to catch it.
void BuildPiece(Build& b, SceneObject& course, const GliderPiece& p, const std::shared_ptr<SceneObject>& stars) {
    switch (p.type) {
        case GliderPieceType::Ground: {
            auto& ground = Piece(b, course, "Ground", models::GroundRun(p.length, kCourseWidth), {0, 0, p.z});
            // The box is 1 thick and centred at y = -0.5, which puts its top at y = 0. A run at z
            // = 0 with length 70 is centred at 35 and covers 0 to 70.
            kit::AddBox(ground, {0, -0.5f, p.length * 0.5f}, {kCourseWidth, 1, p.length});
            ground.AddComponent<GS_Ground>();
            break;
        }
        case GliderPieceType::Gap: Gap(b, course, p); break;
        case GliderPieceType::Obstacle: {
            auto& wall = Piece(b, course, "Obstacle", models::Wall(kCourseWidth, p.height), {0, p.base, p.z});
            wall.set_tag("Obstacle");
            // The wall's origin is its foot, so the box is raised by half its height: `base` 0 and
            // height 1.5 fill y = 0 to 1.5. It is 0.6 thick, centred on z.
            kit::AddBox(wall, {0, p.height * 0.5f, 0}, {kCourseWidth, p.height, 0.6f});
            wall.AddComponent<GS_Obstacle>();
            break;
        }
        case GliderPieceType::Hoop: Hoop(b, course, p); break;
        case GliderPieceType::Bouncer: {
            auto& pad = Piece(b, course, "Bouncer", models::BouncerPad(), {0, 0, p.z});
            // Solid, not a trigger, and 2.4 wide on a course of 8, so the runner has to land on
            // it.
            kit::AddBox(pad, {0, 0.2f, 0}, {2.4f, 0.4f, 2.4f});
            pad.AddComponent<GS_Bouncer>().force = p.force;
            break;
        }
        case GliderPieceType::Collectible: {
            auto& gem = Piece(b, course, "Collectible", models::Gem(), {p.x, p.height, p.z});
            auto& trigger = gem.AddComponent<engine::SphereCollider>();
            trigger.set_radius(0.7f);
            trigger.set_isTrigger(true);
            gem.AddComponent<GS_Collectible>().stars = stars;
            break;
        }
        case GliderPieceType::Platform: Overhang(b, course, p); break;
        case GliderPieceType::SlowMotion: SlowMotion(b, course, p); break;
        case GliderPieceType::Rope: Rope(b, course, p); break;
        case GliderPieceType::Sign: Sign(b, course, p); break;
        case GliderPieceType::Sparkles: Sparkles(b, course, p); break;
        case GliderPieceType::Finish: Finish(b, course, p); break;
    }
}

void BuildCourse(Build& b) {
    // The slow motion's factor and length belong to the course as a whole, not to a gate, so they
    // are set once on this clock.
    auto& clock = kit::PlacedObject(b.scene, nullptr, "TimeManager", {0, 0, 0}).AddComponent<TimeManagerScript>();
    clock.slowdownFactor = b.course.slowMotionFactor;
    clock.slowdownLength = b.course.slowMotionLength;
    auto& course = kit::PlacedObject(b.scene, nullptr, "Course", {0, 0, 0});
    // Built once, before the pieces, so that every collectible shares the one template.
    const auto stars = StarBurst(b);
    for (const GliderPiece& p : b.course.pieces) BuildPiece(b, course, p, stars);
}

// ---- The interface ---------------------------------------------------------------------------

void HideByName(SceneObject& panel, const char* name) {
    // A name the panel lacks is passed over, so the list of names may include labels that aren't
    // there.
    if (SceneObject* found = panel.FindChild(name)) found->SetActive(false);
}

// Adapts the shared HUD to a run. The rig's objects must already carry their UIController and
// GameController, and the HUD, level-complete and game-over panels must be set, as these are used
// without a check; the start panel and the two texts may be absent.
void BuildRunHud(Build& b, const ControlRig& rig) {
    auto& ui = *rig.ui->GetComponent<UIController>();
    auto& gc = *rig.gameController->GetComponent<GameController>();
    // The course gives gravity as a positive size, so it is negated here: 140 becomes a pull of
    // -140 along y.
    gc.gravity = {0.0f, -b.course.gravity, 0.0f};  // the course's own pull, set as the level starts
    // The runner sets off at once: no start panel to tap away.
    if (ui.startPanel) ui.startPanel->SetActive(false);
    // Cleared as well as hidden, so that code going through the controller no longer finds the
    // panel.
    ui.startPanel = nullptr;
    // The shop's price, progress and guide have no place on a run.
    for (const char* name : {"curValueText", "progressBar", "progressStars", "guideBtn"}) HideByName(*ui.hudPanel, name);
    hud::Label(b.scene, *ui.hudPanel, "hintTxt", "TAP TO JUMP - HOLD TO GLIDE", 54, {0.5f, 1.0f}, {0, -230});
    auto& next = hud::TapButton(b.scene, *ui.levelCompletePanel, "nextBtn", gc, &GameController::OnNextButton,
                                {0.5f, 0.25f}, {0, 0}, {460, 170}, Color{0.25f, 0.78f, 0.42f, 1});
    hud::Label(b.scene, next, "nextLabel", "NEXT", 80, {0.5f, 0.5f}, {0, 0});
    auto& retry = hud::TapButton(b.scene, *ui.gameOverPanel, "retryBtn", gc, &GameController::RestartLevel,
                                 {0.5f, 0.35f}, {0, 0}, {460, 170}, Color{0.9f, 0.45f, 0.2f, 1});
    hud::Label(b.scene, retry, "retryLabel", "RETRY", 80, {0.5f, 0.5f}, {0, 0});
    if (ui.levelCompleteText) ui.levelCompleteText->text = "YOU MADE IT!";
    if (ui.incomeMoneyTxt) ui.incomeMoneyTxt->gameObject().SetActive(false);  // a run earns no sale
}

}  // namespace

// Runs the builders in order and then lets the Build go; the objects made live on in the scene,
// with the shared material held by shared pointer.
void BuildGliderScene(engine::Scene& scene, const ControlRig& rig, const GliderCourse& course, const GameAssets& assets) {
    Build b{scene, course, assets, kit::Animations(assets)};
    BuildRunHud(b, rig);
    BuildCourse(b);
    BuildRunner(b);
}
