/*
 * Builds the glider scene in code and gives tests a handle on it. BuildCourse makes the HUD first,
 * then the optional ground, then the runner with its character, glider and camera. Course runs
 * that builder through its World and steps two frames before a test gets control. Its accessors
 * look objects up in the scene on each call instead of keeping pointers, and Press and Release
 * each queue one pointer event and step one frame.
 */
#include "support/GliderCourse.h"

#include "minigames/GS_Ground.h"
#include "minigames/Ragdoll.h"
#include "platform/animation/AnimatorController.h"
#include "platform/physics/Collider.h"
#include "platform/render/Camera.h"
#include "platform/ui/Widgets.h"
#include "shell/UIController.h"

using engine::SceneObject;
using engine::Vec3;

namespace glider_test {

namespace {

// Only a name and a length are set, so a state that plays the clip takes time but the clip brings
// no motion of its own.
std::shared_ptr<engine::AnimationClip> Clip(const char* name, float length) {
    auto clip = std::make_shared<engine::AnimationClip>();
    clip->name = name;
    clip->length = length;
    return clip;
}

}  // namespace

std::shared_ptr<engine::AnimatorController> ClipController(std::initializer_list<std::pair<const char*, float>> states) {
    auto c = std::make_shared<engine::AnimatorController>();
    c->name = "test";
    c->states.push_back({"Idle", "", nullptr, 1.0f, {}});
    for (const auto& [name, length] : states) c->states.push_back({name, name, Clip(name, length), 1.0f, {}});
    // These names are plain strings shared with the code that sets them, so a rename has to be
    // made on both sides.
    for (const char* p : {"canJump", "canFly", "canFall", "canLand", "hasFinished"})
        c->parameters.push_back({p, engine::AnimatorParameterType::Trigger});
    c->parameters.push_back({"isGrounded", engine::AnimatorParameterType::Bool});
    return c;
}

namespace {

// Makes a child body part at a local offset from its parent. The body is kinematic, so it follows
// the hierarchy instead of falling, and the box is a trigger, so it reports overlaps without
// pushing anything.
SceneObject& Limb(engine::Scene& s, const char* name, SceneObject& parent, Vec3 at) {
    auto& limb = s.CreateObject(name, &parent);
    limb.transform().set_localPosition(at);
    auto& box = limb.AddComponent<engine::BoxCollider>();
    box.set_size({0.4f, 0.4f, 0.3f});
    box.set_isTrigger(true);
    auto& body = limb.AddComponent<engine::Rigidbody>();
    body.set_isKinematic(true);
    body.set_mass(0.2f);
    return limb;
}

void BuildHud(engine::Scene& s) {
    auto& hud = s.CreateObject("HUD");
    auto& ui = hud.AddComponent<UIController>();
    ui.hudPanel = s.CreateObject("hudPanel", &hud);
    auto& gameOver = s.CreateObject("gameOverPanel", &hud);
    gameOver.SetActive(false);
    ui.gameOverPanel = gameOver;
    auto& complete = s.CreateObject("levelCompletePanel", &hud);
    // The controller is set while the panel is still active, and the panel is hidden afterwards.
    // LevelCompleteShown later reads that active flag.
    complete.AddComponent<engine::Animator>().SetController(ClipController({{"LevelComplete_ThreeStar", 1.0f}}));
    complete.SetActive(false);
    ui.levelCompletePanel = complete;
    // Scolds finds this object by the name "holder", so the name must stay unique in the scene.
    ui.expressionStaticHolder = s.CreateObject("holder", &hud);
    auto popup = engine::MakeTemplate("popup");
    popup->AddComponent<engine::Text>();
    ui.expressionTxtPositive = popup;
    ui.expressionTextsPositive = {"NICE!"};
    ui.expressionTextsNegative = {"OOPS!"};
    ui.expressionColors = {engine::Color::White(), engine::Color::White()};
}

void BuildRunner(engine::Scene& s, const Options& o) {
    auto& root = s.CreateObject("Player");
    root.set_tag("Player");
    root.transform().set_position({0, o.startHeight, 0});
    auto& body = root.AddComponent<engine::Rigidbody>();
    // Without this, contacts could tip the whole runner over, and the camera with it, since it is
    // a child of the root.
    body.set_freezeRotation(true);
    body.set_drag(o.drag);
    auto& feet = root.AddComponent<engine::BoxCollider>();
    // Centre 0.06 and height 0.12 make the box span 0 to 0.12, so its underside lies at the root's
    // origin and its top meets the character's base.
    feet.set_center({0, 0.06f, 0});
    feet.set_size({0.8f, 0.12f, 0.8f});
    auto& character = s.CreateObject("Character", &root);
    character.transform().set_localPosition({0, 0.12f, 0});
    character.AddComponent<engine::Animator>().SetController(
        ClipController({{"GS_Character_Jump", 0.4f}, {"GS_Character_Sprinting Forward Roll", 0.8f}}));
    auto& hips = Limb(s, "Hips", character, {0, 1.0f, 0});
    Limb(s, "Head", hips, {0, 0.8f, 0}).set_tag("Target");
    character.AddComponent<Ragdoll>().root = hips;
    auto& glider = s.CreateObject("Glider", &character);
    glider.transform().set_localPosition({0, 2.2f, 0});
    glider.AddComponent<engine::Animator>().SetController(ClipController({{"GS_ActivateGlider", 0.3f}, {"GS_LandingGlider", 0.3f}}));
    glider.SetActive(false);
    auto& camera = s.CreateObject("Main Camera", &root);
    camera.set_tag("MainCamera");
    camera.transform().set_localPosition({0, 6, -20});
    camera.AddComponent<engine::Camera>();
    // A template, separate from the glider the character carries: it has a solid box and a body
    // that is not set kinematic, so a copy can tumble freely.
    auto thrown = engine::MakeTemplate("thrownGlider");
    thrown->AddComponent<engine::BoxCollider>().set_size({2, 0.1f, 1});
    thrown->AddComponent<engine::Rigidbody>();
    auto& player = root.AddComponent<GS_Player>();
    player.speed = o.speed;
    // Taken from the option alone, not from startHeight: a test that starts in the air sets both.
    player.isGrounded = !o.airborne;
    player.character = character;
    player.glider = glider;
    player.gliderMesh = thrown;
}

}  // namespace

void BuildCourse(engine::Scene& s, const Options& o) {
    BuildHud(s);
    if (o.ground) {
        auto& ground = s.CreateObject("Ground");
        // The box is 1 high and centred at -0.5, so its top is at y 0, where startHeight counts
        // from. Along z it is 1200 long around 500, which covers -100 to 1100.
        ground.transform().set_position({0, -0.5f, 500});
        ground.AddComponent<engine::BoxCollider>().set_size({20, 1, 1200});
        ground.AddComponent<GS_Ground>();
    }
    BuildRunner(s, o);
}

// The options are captured by value, so the builder does not depend on the constructor's parameter
// staying alive.
Course::Course(Options options) : world([options](engine::Scene& s) { BuildCourse(s, options); }) { world.Step(2); }

// Dereferenced without a check: the runner must still be in the scene when this or the two
// accessors below are called.
GS_Player& Course::player() const { return *world.scene().FindObjectOfType<GS_Player>(); }
engine::Rigidbody& Course::body() const { return *player().rb; }
SceneObject& Course::camera() const { return *player().cameraObject(); }

SceneObject& Course::Add(const char* name, Vec3 position, Vec3 size, bool trigger) {
    auto& piece = world.scene().CreateObject(name);
    piece.transform().set_position(position);
    auto& box = piece.AddComponent<engine::BoxCollider>();
    box.set_size(size);
    box.set_isTrigger(trigger);
    return piece;
}

void Course::Press() {
    world.engine().input().QueuePointer(engine::PointerEvent::Down, {540, 900});
    world.Step();
}

// Lifts at the same point as Press, so the pair carries no sideways drag.
void Course::Release() {
    world.engine().input().QueuePointer(engine::PointerEvent::Up, {540, 900});
    world.Step();
}

// Tells scolds by their text, which must match the one BuildHud puts in expressionTextsNegative.
// Colour could not tell them apart here, as both entries are white.
int Course::Scolds() const {
    int count = 0;
    for (const auto& popup : world.scene().Find("holder")->children())
        if (auto* text = popup->GetComponent<engine::Text>()) count += text->text == "OOPS!" ? 1 : 0;
    return count;
}

bool Course::GameOverShown() const { return world.scene().FindObjectOfType<UIController>()->gameOverPanel->activeSelf(); }
bool Course::LevelCompleteShown() const {
    return world.scene().FindObjectOfType<UIController>()->levelCompletePanel->activeSelf();
}

}  // namespace glider_test
