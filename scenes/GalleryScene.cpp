#include "scenes/GalleryScene.h"

#include <cmath>
#include <functional>
#include <string>

#include "behaviours/AddForce.h"
#include "behaviours/CombineMeshes.h"
#include "behaviours/DeleteVertices.h"
#include "behaviours/ExtendVertices.h"
#include "behaviours/FourAxisSwipe.h"
#include "behaviours/JoystickMovement.h"
#include "behaviours/JoystickMovement2D.h"
#include "behaviours/LaneMarker.h"
#include "behaviours/MoveVelocity.h"
#include "behaviours/RandomColor.h"
#include "behaviours/RotateClickedObject.h"
#include "behaviours/TextureOffsetter.h"
#include "behaviours/Waypoints.h"
#include "cutting/TnD_FabricManager.h"
#include "cutting/TnD_PatternLine.h"
#include "platform/input/Input.h"
#include "platform/packages/joystick/Joystick.h"
#include "platform/physics2d/Collider2D.h"
#include "platform/render/Camera.h"
#include "platform/render/Sprite.h"
#include "scenes/HudArt.h"
#include "scenes/kit/Kit.h"
#include "tools/DragMouseToMove.h"

using engine::Color;
using engine::Scene;
using engine::SceneObject;
using engine::Vec2;
using engine::Vec3;

namespace {

// ---- The grid --------------------------------------------------------------------------------

// The camera sees the z = 0 plane from 25 units behind it with a 60-degree view: 28.87 units
// over the screen's 1920 reference pixels.
constexpr float kCameraDistance = 25.0f;
constexpr float kUnitsPerPixel = 2.0f * kCameraDistance * 0.57735027f / 1920.0f;
constexpr float kTitleBand = 150.0f;  // reference pixels above the grid
constexpr int kColumns = 3, kRows = 5;
constexpr float kCellWidth = 1080.0f / kColumns;
constexpr float kCellHeight = (1920.0f - kTitleBand) / kRows;

const Color kAccent{0.95f, 0.55f, 0.2f, 1};
const Color kTeal{0.2f, 0.65f, 0.7f, 1};
const Color kCream{0.96f, 0.93f, 0.86f, 1};

// One station's cell: column from the left, row from the top.
struct Cell {
    int column, row;
    // The cell's centre in reference pixels (origin bottom-left).
    Vec2 Centre() const {
        return {(static_cast<float>(column) + 0.5f) * kCellWidth,
                1920.0f - kTitleBand - (static_cast<float>(row) + 0.5f) * kCellHeight};
    }
    // Where the station's model stands: a little above the centre, leaving room for its text.
    Vec3 World(Vec2 offsetPixels = {0, 60}) const {
        const Vec2 p = Centre() + offsetPixels - Vec2(540, 960);
        return {p.x * kUnitsPerPixel, p.y * kUnitsPerPixel, 0.0f};
    }
    bool Contains(Vec2 fraction) const {
        const Vec2 c = Centre();
        const Vec2 p{fraction.x * 1080.0f, fraction.y * 1920.0f};
        return std::abs(p.x - c.x) <= kCellWidth * 0.5f && std::abs(p.y - c.y) <= kCellHeight * 0.5f;
    }
};

// Lets a station's pointer behaviours hear only the fingers that go down in its cell: on every
// press each is switched on when the press lands in the cell and off when it lands elsewhere, so
// they see a gesture of their own from its press to its release. Runs before the stations (it is
// built first), so the switch is made before they read the press.
class StationGate final : public engine::Behaviour {
    ENGINE_COMPONENT(StationGate)
public:
    Cell cell{0, 0};
    std::vector<engine::Handle<engine::Behaviour>> listeners;

    void Update() override {
        if (!input().PointerDown()) return;
        const engine::Screen& screen = engine().screen();
        const Vec2 p = input().PointerPosition();
        const bool inside = cell.Contains({p.x / static_cast<float>(screen.width), p.y / static_cast<float>(screen.height)});
        for (auto& l : listeners)
            if (engine::Behaviour* b = l.Get()) b->set_enabled(inside);
    }
};

// Runs a station's small piece of show each frame after the behaviours moved: a readout's text,
// an indicator's turn.
class StationShow final : public engine::Behaviour {
    ENGINE_COMPONENT(StationShow)
public:
    std::function<void()> show;
    void LateUpdate() override {
        if (show) show();
    }
};

struct Gallery {
    Scene& scene;
    const GameAssets& assets;
    SceneObject& canvas;
    SceneObject& gates;

    std::shared_ptr<engine::Material> Lit(const char* name, Color c) const { return kit::MakeMaterial(name, c, 0.4f); }

    // The station's root object, its name and line of text, and its readout (returned).
    engine::Text& Label(const Cell& cell, const char* behaviour, const char* shows) {
        const Vec2 base = cell.Centre() - Vec2(0, kCellHeight * 0.5f);
        auto& title = hud::Label(scene, canvas, (std::string(behaviour) + " title").c_str(), behaviour, 30, {0, 0},
                                 base + Vec2(0, 128));
        title.color = kAccent;
        // What the station shows, wrapped over two lines inside the cell.
        auto& text = hud::Label(scene, canvas, (std::string(behaviour) + " text").c_str(), shows, 21, {0, 0},
                                base + Vec2(0, 78));
        auto& readout = hud::Label(scene, canvas, (std::string(behaviour) + " readout").c_str(), "", 22, {0, 0},
                                   base + Vec2(0, 30));
        readout.color = Color{0.75f, 0.95f, 1.0f, 1};
        for (engine::Text* t : {&title, &text, &readout})
            t->gameObject().GetComponent<engine::UIRect>()->sizeDelta.x = kCellWidth - 24;
        text.gameObject().GetComponent<engine::UIRect>()->sizeDelta.y = 62;
        return readout;
    }
    void Gate(const Cell& cell, std::initializer_list<engine::Behaviour*> listeners) {
        auto& gate = scene.CreateObject("gate", &gates).AddComponent<StationGate>();
        gate.cell = cell;
        for (engine::Behaviour* b : listeners) gate.listeners.emplace_back(b);
    }
    void Show(SceneObject& station, std::function<void()> show) { station.AddComponent<StationShow>().show = std::move(show); }
};

// ---- Meshes the stations show ------------------------------------------------------------------

// A flat shape in the x-y plane facing the camera: a fan over `points` (counter-clockwise).
std::shared_ptr<engine::Mesh> Flat(const std::vector<Vec2>& points) {
    auto mesh = std::make_shared<engine::Mesh>();
    for (Vec2 p : points) mesh->vertices.emplace_back(p.x, p.y, 0.0f);
    for (uint32_t i = 1; i + 1 < points.size(); ++i) mesh->triangles.insert(mesh->triangles.end(), {0, i, i + 1});
    mesh->normals.assign(points.size(), Vec3(0, 0, -1));
    mesh->RecalculateBounds();
    return mesh;
}

// An arrow pointing along +y, one unit long.
std::shared_ptr<engine::Mesh> Arrow() {
    auto head = Flat({{0, 0.5f}, {-0.35f, 0.05f}, {0.35f, 0.05f}});
    auto shaft = Flat({{-0.12f, 0.1f}, {-0.12f, -0.5f}, {0.12f, -0.5f}, {0.12f, 0.1f}});
    return CombineMeshes::Combine(head.get(), shaft.get(), engine::Mat4(1.0f));
}

// A square grid in the x-z plane from -5 to 5 on both axes, facing +y, with rows every 2.5
// units: its edge vertices lie exactly on x = 5 and z = 5.
std::shared_ptr<engine::Mesh> Tile() {
    auto mesh = std::make_shared<engine::Mesh>();
    constexpr int kSteps = 4;
    for (int z = 0; z <= kSteps; ++z)
        for (int x = 0; x <= kSteps; ++x) {
            mesh->vertices.emplace_back(-5.0f + 2.5f * static_cast<float>(x), 0.0f, -5.0f + 2.5f * static_cast<float>(z));
            mesh->uvs.emplace_back(static_cast<float>(x) / kSteps, static_cast<float>(z) / kSteps);
        }
    for (uint32_t z = 0; z < kSteps; ++z)
        for (uint32_t x = 0; x < kSteps; ++x) {
            const uint32_t a = z * (kSteps + 1) + x, b = a + 1, c = a + kSteps + 1, d = c + 1;
            // Each triangle starts at a different corner (c, then b), so the edge rows start on x = 5
            // and z = 5.
            mesh->triangles.insert(mesh->triangles.end(), {c, d, a, b, a, d});
        }
    mesh->RecalculateNormals();
    mesh->RecalculateBounds();
    return mesh;
}

std::string Fixed(float v, int decimals = 1) {
    char text[32];
    std::snprintf(text, sizeof text, "%.*f", decimals, static_cast<double>(v));
    return text;
}

}  // namespace

namespace {

// ---- Touch and joystick movers -----------------------------------------------------------------

void JoystickStation(Gallery& g, Cell cell) {
    auto& readout = g.Label(cell, "JoystickMovement", "drag here: the arrow faces the stick");
    auto& stick = g.scene.CreateObject("joystick").AddComponent<engine::Joystick>();
    stick.radius = 120.0f;
    auto& arrow = kit::MeshObject(g.scene, nullptr, "joystick arrow", Arrow(), g.Lit("arrow", kAccent), cell.World(),
                                  Vec3(0.0f), Vec3(2.2f));
    arrow.AddComponent<engine::Rigidbody2D>().set_bodyType(engine::RigidbodyType2D::Kinematic);
    auto& mover = arrow.AddComponent<JoystickMovement>();
    mover.turnRate = 0.25f;  // a quick turn, so a short drag shows where the stick points
    g.Gate(cell, {&stick, &mover});
    engine::Handle<SceneObject> a(arrow);
    g.Show(arrow, [a, r = engine::Handle<engine::Text>(readout)] { r->text = "z angle " + Fixed(a->transform().eulerAngles().z); });
}

void VirtualStickStation(Gallery& g, Cell cell) {
    auto& readout = g.Label(cell, "JoystickMovement2D", "drag here: a stick appears, the star moves");
    auto& player = g.scene.CreateObject("stick player");
    kit::Place(player, cell.World(), Vec3(0.0f), Vec3(1.6f));
    player.AddComponent<engine::SpriteRenderer>().sprite = hudart::Star(Color{1.0f, 0.85f, 0.3f, 1});
    auto& ring = g.scene.CreateObject("stick ring");
    kit::Place(ring, cell.World(), Vec3(0.0f), Vec3(3.4f));
    auto& ringSprite = ring.AddComponent<engine::SpriteRenderer>();
    ringSprite.sprite = hudart::Disc(Color{1, 1, 1, 0.35f});
    ringSprite.enabled = false;
    auto& knob = g.scene.CreateObject("stick knob");
    kit::Place(knob, cell.World(), Vec3(0.0f), Vec3(1.1f));
    auto& knobSprite = knob.AddComponent<engine::SpriteRenderer>();
    knobSprite.sprite = hudart::Disc(kTeal);
    knobSprite.enabled = false;
    knobSprite.sortingOrder = 1;
    auto& stick = g.scene.CreateObject("virtual stick").AddComponent<JoystickMovement2D>();
    stick.player = player;
    stick.speed = 2.0f;
    stick.enableVisual = true;
    stick.circle = knob;
    stick.outerCircle = ring;
    g.Gate(cell, {&stick});
    engine::Handle<SceneObject> p(player);
    g.Show(player, [p, r = engine::Handle<engine::Text>(readout)] {
        const Vec3 at = p->transform().position();
        r->text = "star at " + Fixed(at.x) + ", " + Fixed(at.y);
    });
}

void SwipeStation(Gallery& g, Cell cell) {
    auto& readout = g.Label(cell, "FourAxisSwipe", "swipe here: up 0, right 90, down 180, left 270");
    auto& indicator = kit::MeshObject(g.scene, nullptr, "swipe indicator", Arrow(), g.Lit("swipe", kTeal), cell.World(),
                                      Vec3(0.0f), Vec3(2.2f));
    auto& swipe = indicator.AddComponent<FourAxisSwipe>();
    g.Gate(cell, {&swipe});
    engine::Handle<SceneObject> arrow(indicator);
    engine::Handle<FourAxisSwipe> s(swipe);
    g.Show(indicator, [arrow, s, r = engine::Handle<engine::Text>(readout)] {
        arrow->transform().set_eulerAngles({0, 0, -s->swipeAngle});  // the arrow points the swipe's way
        r->text = "swipeAngle " + Fixed(s->swipeAngle, 0);
    });
}

void TurnStation(Gallery& g, Cell cell) {
    auto& readout = g.Label(cell, "RotateClickedObject", "press the crate and drag to turn it");
    auto& crate = kit::MeshObject(g.scene, nullptr, "turn crate", engine::Mesh::Box(Vec3(1.6f)), g.Lit("crate", kCream),
                                  cell.World(), {-20, 30, 0});
    kit::MeshObject(g.scene, &crate, "crate stripe", engine::Mesh::Box({1.62f, 0.4f, 1.62f}), g.Lit("stripe", kAccent),
                    Vec3(0.0f));
    kit::MeshObject(g.scene, &crate, "crate spot", engine::Mesh::Box({0.5f, 0.5f, 1.64f}), g.Lit("spot", kTeal),
                    {0.4f, 0.45f, 0});
    kit::AddBox(crate, Vec3(0.0f), Vec3(1.6f));
    crate.AddComponent<RotateClickedObject>();
    engine::Handle<SceneObject> c(crate);
    g.Show(crate, [c, r = engine::Handle<engine::Text>(readout)] { r->text = "y angle " + Fixed(c->transform().localEulerAngles().y); });
}

// A static 2D wall (a box collider without a body).
void Wall2D(Gallery& g, const Vec3& at, Vec2 size) {
    auto& wall = g.scene.CreateObject("puck wall");
    wall.transform().set_position(at);
    wall.AddComponent<engine::BoxCollider2D>().set_size(size);
}

void FlickStation(Gallery& g, Cell cell) {
    auto& readout = g.Label(cell, "MoveVelocity", "drag here to flick the puck; let go, it stops");
    const Vec3 centre = cell.World();
    const float halfW = kCellWidth * 0.45f * kUnitsPerPixel, halfH = 1.4f;
    Wall2D(g, centre + Vec3(-halfW, 0, 0), {0.2f, 2 * halfH});
    Wall2D(g, centre + Vec3(halfW, 0, 0), {0.2f, 2 * halfH});
    Wall2D(g, centre + Vec3(0, halfH, 0), {2 * halfW, 0.2f});
    Wall2D(g, centre + Vec3(0, -halfH, 0), {2 * halfW, 0.2f});
    auto& puck = g.scene.CreateObject("puck");
    kit::Place(puck, centre, Vec3(0.0f), Vec3(1.2f));
    puck.AddComponent<engine::SpriteRenderer>().sprite = hudart::Disc(Color{0.3f, 0.3f, 0.35f, 1});
    auto& body = puck.AddComponent<engine::Rigidbody2D>();
    body.set_gravityScale(0.0f);
    body.set_freezeRotation(true);
    puck.AddComponent<engine::BoxCollider2D>().set_size({0.6f, 0.6f});
    auto& flick = puck.AddComponent<MoveVelocity>();
    flick.sensitivity = 0.15f;  // the cell is four units across: a full-speed flick would cross it at once
    flick.topSpeed = 6.0f;
    g.Gate(cell, {&flick});
    engine::Handle<engine::Rigidbody2D> b(body);
    g.Show(puck, [b, r = engine::Handle<engine::Text>(readout)] {
        const Vec2 v = b->velocity();
        r->text = "velocity " + Fixed(v.x) + ", " + Fixed(v.y);
    });
}

void PushStation(Gallery& g, Cell cell) {
    auto& readout = g.Label(cell, "AddForce", "press key V: the box gets a push up and right");
    const Vec3 centre = cell.World();
    const Vec3 floorAt = centre + Vec3(0, -1.2f, 0);
    auto& floor = kit::MeshObject(g.scene, nullptr, "push floor", engine::Mesh::Box({3.6f, 0.2f, 1.0f}),
                                  g.Lit("floor", Color{0.5f, 0.45f, 0.4f, 1}), floorAt);
    kit::AddBox(floor, Vec3(0.0f), {3.6f, 0.2f, 1.0f});
    for (float side : {-1.0f, 1.0f}) {
        auto& wall = kit::MeshObject(g.scene, nullptr, "push wall", engine::Mesh::Box({0.2f, 2.2f, 1.0f}),
                                     g.Lit("wall", Color{0.5f, 0.45f, 0.4f, 1}), floorAt + Vec3(side * 1.9f, 1.0f, 0));
        kit::AddBox(wall, Vec3(0.0f), {0.2f, 2.2f, 1.0f});
    }
    auto& box = kit::MeshObject(g.scene, nullptr, "push box", engine::Mesh::Box(Vec3(0.7f)), g.Lit("box", kTeal),
                                floorAt + Vec3(-0.8f, 0.5f, 0));
    kit::AddBox(box, Vec3(0.0f), Vec3(0.7f));
    auto& body = kit::DynamicBody(box, {.freezeRotation = true});
    body.set_constraints(engine::RigidbodyConstraints::FreezeRotation | engine::RigidbodyConstraints::FreezePositionZ);
    box.AddComponent<AddForce>().force = {2.0f, 5.0f, 0.0f};
    engine::Handle<engine::Rigidbody> rb(body);
    g.Show(box, [rb, r = engine::Handle<engine::Text>(readout)] { r->text = "height " + Fixed(rb->position().y, 2); });
}

}  // namespace

namespace {

// ---- A walker, a lane and a plain colour ---------------------------------------------------------

void BridgeStation(Gallery& g, Cell cell) {
    auto& readout = g.Label(cell, "Waypoints (bridge)", "a walker crosses the rope, then hangs");
    const Vec3 centre = cell.World();
    const Vec3 start = centre + Vec3(-1.6f, 0.2f, 0), end = centre + Vec3(1.6f, 0.2f, 0);
    const auto post = g.Lit("post", Color{0.45f, 0.3f, 0.2f, 1});
    for (const Vec3& at : {start, end})
        kit::MeshObject(g.scene, nullptr, "bridge post", engine::Mesh::Box({0.2f, 2.2f, 0.2f}), post, at + Vec3(0, -0.9f, 0));
    kit::MeshObject(g.scene, nullptr, "bridge rope", engine::Mesh::Box({3.2f, 0.06f, 0.06f}),
                    g.Lit("rope", Color{0.85f, 0.75f, 0.5f, 1}), (start + end) * 0.5f + Vec3(0, 0.15f, 0));
    auto& farBank = kit::PlacedObject(g.scene, nullptr, "bridge end", end + Vec3(3, 0, 0));
    auto& walker = kit::PlacedObject(g.scene, nullptr, "bridge walker", start + Vec3(0.2f, 0, 0));
    // The first child is the body the walker swings under the rope once across.
    auto& body = kit::PlacedObject(g.scene, &walker, "walker body", Vec3(0.0f));
    kit::MeshObject(g.scene, &body, "walker torso", engine::Mesh::Box({0.3f, 0.55f, 0.2f}), g.Lit("torso", kTeal),
                    {0, -0.45f, 0});
    kit::MeshObject(g.scene, &body, "walker head", engine::Mesh::Sphere(0.16f, 12, 8), g.Lit("head", kCream),
                    {0, -0.05f, 0});
    walker.AddComponent<engine::Rigidbody>().set_useGravity(false);
    auto& walk = walker.AddComponent<Waypoints>();
    walk.waypoints = {start + Vec3(1.0f, 0, 0), start + Vec3(2.0f, 0, 0), end};
    walk.speed = 0.6f;
    walk.canMove = true;
    walk.isBridge = true;
    walk.endPoint = farBank;
    walk.WPradius = 0.1f;
    engine::Handle<Waypoints> w(walk);
    g.Show(walker, [w, r = engine::Handle<engine::Text>(readout)] {
        r->text = w->canMove ? "walking to point " + std::to_string(w->current) : std::string("across: hanging");
    });
}

void LaneStation(Gallery& g, Cell cell) {
    auto& readout = g.Label(cell, "ENUMLanes", "stored RIGHT; back at CENTER when loaded");
    const Vec3 centre = cell.World();
    const auto stripe = g.Lit("lane", Color{0.85f, 0.85f, 0.9f, 1});
    for (int lane = 0; lane < 3; ++lane)
        kit::MeshObject(g.scene, nullptr, "lane stripe", engine::Mesh::Box({0.9f, 2.6f, 0.05f}), stripe,
                        centre + Vec3(static_cast<float>(lane - 1) * 1.1f, 0, 0.3f));
    auto lanes = std::make_shared<ENUMLanes>();
    lanes->CurrentLane = Lanes::RIGHT;  // as the asset was saved
    auto& marker = kit::MeshObject(g.scene, nullptr, "lane marker", engine::Mesh::Sphere(0.4f, 16, 10),
                                   g.Lit("runner", kAccent), centre);
    auto& m = marker.AddComponent<LaneMarker>();
    m.lanes = lanes;
    m.laneWidth = 1.1f;
    g.Show(marker, [lanes, r = engine::Handle<engine::Text>(readout)] { r->text = "CurrentLane " + std::string(LaneName(lanes->CurrentLane)); });
}

// Stripes across a belt, a few texels each, that repeat along it.
std::shared_ptr<engine::Texture> Stripes() {
    auto texture = std::make_shared<engine::Texture>(32, 4, kCream);
    for (int x = 0; x < 16; ++x)
        for (int y = 0; y < 4; ++y) texture->SetPixel(x, y, kTeal);
    texture->name = "belt stripes";
    return texture;
}

void BeltStation(Gallery& g, Cell cell) {
    auto& readout = g.Label(cell, "TextureOffsetter", "stripes shifted by frame time x 30, never summed");
    auto material = kit::MakeMaterial("belt", Color::White(), 0.2f, kit::kUnlitShader);
    material->mainTexture = Stripes();
    auto mesh = engine::Mesh::Plane(3.4f, 1.2f, 1, 1)->Copy();
    for (Vec2& uv : mesh->uvs) uv.x *= 6.0f;  // six stripes along the belt
    auto& belt = kit::MeshObject(g.scene, nullptr, "striped belt", mesh, material, cell.World(), {-90, 0, 0});
    auto& offsetter = belt.AddComponent<TextureOffsetter>();
    offsetter.scrollX = 30.0f;
    auto* renderer = belt.GetComponent<engine::MeshRenderer>();
    g.Show(belt, [renderer, r = engine::Handle<engine::Text>(readout)] {
        r->text = "offset " + Fixed(renderer->sharedMaterials[0]->mainTextureOffset.x, 3);
    });
}

// ---- Mesh edits -------------------------------------------------------------------------------------

void CombineStation(Gallery& g, Cell cell) {
    auto& readout = g.Label(cell, "CombineMeshes", "a box and a ball made one mesh");
    // The combined mesh is in world space and is drawn at its object's placement again, so the
    // object stands at the origin and the two sources are modelled where the station is.
    const Vec3 centre = cell.World();
    auto box = engine::Mesh::Box(Vec3(1.2f))->Copy();
    auto ball = engine::Mesh::Sphere(0.7f, 18, 12)->Copy();
    for (Vec3& v : box->vertices) v += centre + Vec3(-0.8f, -0.2f, 0);
    for (Vec3& v : ball->vertices) v += centre + Vec3(0.8f, 0.3f, 0);
    auto& combined = kit::PlacedObject(g.scene, nullptr, "combined mesh", Vec3(0.0f));
    kit::AddMesh(combined, nullptr, {g.Lit("combined", kTeal)});
    auto& combine = combined.AddComponent<CombineMeshes>();
    combine.Mesh1 = box;
    combine.Mesh2 = ball;
    auto* filter = combined.GetComponent<engine::MeshFilter>();
    g.Show(combined, [filter, r = engine::Handle<engine::Text>(readout)] {
        r->text = std::to_string(filter->sharedMesh->vertexCount()) + " vertices, " +
                       std::to_string(filter->sharedMesh->triangleCount()) + " triangles";
    });
}

void CutStation(Gallery& g, Cell cell) {
    auto& readout = g.Label(cell, "DeleteVertices", "press key A: the block cuts a hole in the cloth");
    const Vec3 centre = cell.World();
    auto& cloth = kit::MeshObject(g.scene, nullptr, "cut cloth", engine::Mesh::Plane(2.6f, 2.6f, 12, 12),
                                  g.Lit("cloth", Color{0.9f, 0.5f, 0.6f, 1}), centre, {-90, 0, 0});
    auto& cutter = kit::MeshObject(g.scene, nullptr, "cut block", engine::Mesh::Box({1.0f, 1.0f, 0.6f}),
                                   g.Lit("block", Color{0.3f, 0.3f, 0.35f, 1}), centre + Vec3(0.5f, 0.3f, -0.6f));
    auto& cut = cloth.AddComponent<DeleteVertices>();
    cut.col = kit::AddBox(cutter, Vec3(0.0f), {1.0f, 1.0f, 2.0f});  // deep enough to reach the cloth behind it
    cut.heightReferenceObject = cutter;
    auto* filter = cloth.GetComponent<engine::MeshFilter>();
    g.Show(cloth, [filter, r = engine::Handle<engine::Text>(readout)] {
        r->text = std::to_string(filter->sharedMesh->triangleCount()) + " triangles";
    });
}

void ExtendStation(Gallery& g, Cell cell) {
    auto& readout = g.Label(cell, "ExtendVertices", "edge triangles (x or z = 5) drawn twice");
    auto tile = Tile();
    const size_t before = tile->triangleCount();
    auto& object = kit::MeshObject(g.scene, nullptr, "extended tile", tile, g.Lit("tile", kCream), cell.World(),
                                   {-90, 0, 0}, Vec3(0.26f));
    object.AddComponent<ExtendVertices>();
    auto* filter = object.GetComponent<engine::MeshFilter>();
    g.Show(object, [filter, before, r = engine::Handle<engine::Text>(readout)] {
        r->text = std::to_string(before) + " triangles, now " + std::to_string(filter->sharedMesh->triangleCount());
    });
}

// ---- Fabric swatches --------------------------------------------------------------------------------

constexpr float kSwatchSize = 0.8f;  // a swatch's side; the spawner lays them one unit apart
const std::vector<Color> kSwatchColours{kTeal, kAccent, kCream, {0.85f, 0.35f, 0.5f, 1}, {0.95f, 0.8f, 0.25f, 1}};

// A square of cloth facing the camera, with its top edge through its object's origin (a crease
// holds a swatch by its top edge).
SceneObject& Swatch(Gallery& g, SceneObject* parent, const char* name, const Vec3& at, Color colour) {
    auto& swatch = kit::PlacedObject(g.scene, parent, name, at);
    kit::MeshObject(g.scene, &swatch, "swatch cloth", engine::Mesh::Box({kSwatchSize, kSwatchSize, 0.05f}),
                    g.Lit("swatch", colour), {0, -kSwatchSize * 0.5f, 0});
    return swatch;
}

void SpawnerStation(Gallery& g, Cell cell) {
    auto& readout = g.Label(cell, "TnD_FabricManager", "lays out its swatches, rows along x, one unit apart");
    // The grid's middle on the station: rows run along x and columns along y from the spawner.
    auto& spawner = kit::PlacedObject(g.scene, nullptr, "swatch spawner", Vec3(0.0f));
    auto& fabric = spawner.AddComponent<TnD_FabricManager>();
    fabric.rows = 4;
    fabric.columns = 2;
    const Vec3 middle(0.5f * static_cast<float>(fabric.rows - 1), 0.5f * static_cast<float>(fabric.columns - 1), 0.0f);
    spawner.transform().set_position(cell.World() - middle + Vec3(0, kSwatchSize * 0.5f, 0));
    // The piece: a swatch dyed one of a few colours as it is laid out.
    auto& piece = Swatch(g, nullptr, "fabric swatch", Vec3(0.0f), kCream);
    piece.GetChild(0)->AddComponent<RandomColor>().colors = kSwatchColours;
    fabric.fabricPiece = kit::TemplateOf(g.scene, piece);
    engine::Handle<SceneObject> s(spawner);
    g.Show(spawner, [s, rows = fabric.rows, columns = fabric.columns, r = engine::Handle<engine::Text>(readout)] {
        r->text = std::to_string(s->childCount()) + " swatches, " + std::to_string(rows) + " x " + std::to_string(columns);
    });
}

void CreaseStation(Gallery& g, Cell cell) {
    auto& readout = g.Label(cell, "TnD_PatternLine", "drag the swatch up: it stops at the crease");
    const Vec3 centre = cell.World();
    // The crease: a pressed seam across the swatch's way, tagged "Line".
    const Vec3 creaseAt = centre + Vec3(0, 1.0f, 0);
    auto& crease = kit::MeshObject(g.scene, nullptr, "crease line", engine::Mesh::Box({2.4f, 0.08f, 0.08f}),
                                   g.Lit("crease", kCream), creaseAt);
    crease.set_tag("Line");
    // The crease holds what it has touched for a whole physics step, so its band reaches 0.6 above
    // the seam: a quick drag cannot cross it between two steps. Held, a swatch settles with its
    // top edge on the band's lower side, the seam.
    auto& band = crease.AddComponent<engine::BoxCollider2D>();
    band.set_size({2.4f, 0.6f});
    band.set_offset({0, 0.3f});
    // The swatch slides up and down only; the crease's pattern line sits on its top edge.
    const Vec3 start = centre + Vec3(0, -0.2f, 0);
    auto& swatch = Swatch(g, nullptr, "crease swatch", start, kSwatchColours[3]);
    auto& body = swatch.AddComponent<engine::Rigidbody2D>();
    body.set_gravityScale(0.0f);
    body.set_freezeRotation(true);
    body.set_drag(20.0f);  // the crease's push back dies out at once instead of sending it drifting
    auto& drag = swatch.AddComponent<DragMouseToMove>();
    drag.xAxis = false;
    drag.yAxis = true;
    drag.zAxis = false;
    drag.yClampMin = start.y - 0.6f;
    drag.yClampMax = creaseAt.y + 1.0f;  // above the crease: only the crease stops it
    auto& edge = kit::PlacedObject(g.scene, &swatch, "swatch edge", Vec3(0.0f));
    edge.AddComponent<engine::BoxCollider2D>().set_size({kSwatchSize, 0.1f});
    edge.AddComponent<TnD_PatternLine>();
    g.Gate(cell, {&drag});
    engine::Handle<DragMouseToMove> d(drag);
    g.Show(swatch, [d, r = engine::Handle<engine::Text>(readout)] {
        r->text = "top edge " + Fixed(d->transform().position().y, 2) + ", limit " + Fixed(d->yClampMax, 2);
    });
}

// ---- The room ---------------------------------------------------------------------------------------

SceneObject& BuildCameraAndCanvas(Scene& scene) {
    auto& camera = kit::PlacedObject(scene, nullptr, "Main Camera", {0, 0, -kCameraDistance});
    camera.set_tag("MainCamera");
    auto& cam = camera.AddComponent<engine::Camera>();
    cam.fieldOfView = 60.0f;
    cam.clearFlags = engine::CameraClearFlags::SolidColor;
    cam.backgroundColor = Color{0.16f, 0.17f, 0.24f, 1};
    auto& canvas = scene.CreateObject("Canvas");
    canvas.AddComponent<engine::Canvas>();
    auto& title = hud::Label(scene, canvas, "gallery title", "BEHAVIOUR GALLERY", 56, {0.5f, 1}, {0, -60});
    title.color = kCream;
    hud::Label(scene, canvas, "gallery hint", "each station answers a finger that goes down in its own cell", 24,
               {0.5f, 1}, {0, -115});
    return canvas;
}

// Thin lines between the cells, so a designer sees where each station's finger area ends.
void CellLines(Scene& scene, SceneObject& canvas) {
    const Color line{1, 1, 1, 0.12f};
    for (int c = 1; c < kColumns; ++c)
        hud::Picture(scene, canvas, "cell line", nullptr, {0, 0},
                     {static_cast<float>(c) * kCellWidth, (1920.0f - kTitleBand) * 0.5f}, {3, 1920.0f - kTitleBand})
            .GetComponent<engine::Image>()->color = line;
    for (int r = 1; r < kRows; ++r)
        hud::Picture(scene, canvas, "cell line", nullptr, {0, 0}, {540, static_cast<float>(r) * kCellHeight}, {1080, 3})
            .GetComponent<engine::Image>()->color = line;
}

}  // namespace

void BuildGallery(Scene& scene, const GameAssets& assets) {
    SceneObject& canvas = BuildCameraAndCanvas(scene);
    CellLines(scene, canvas);
    // The gates come first in the tree, so they switch the stations before the stations read a press.
    auto& gates = scene.CreateObject("station gates");
    Gallery g{scene, assets, canvas, gates};
    JoystickStation(g, {0, 0});
    VirtualStickStation(g, {1, 0});
    SwipeStation(g, {2, 0});
    TurnStation(g, {0, 1});
    FlickStation(g, {1, 1});
    PushStation(g, {2, 1});
    BridgeStation(g, {0, 2});
    LaneStation(g, {1, 2});
    BeltStation(g, {2, 2});
    CombineStation(g, {0, 3});
    CutStation(g, {1, 3});
    ExtendStation(g, {2, 3});
    SpawnerStation(g, {0, 4});
    CreaseStation(g, {1, 4});
}

engine::SceneEntry GalleryEntry(std::shared_ptr<const GameAssets> assets) {
    return {kGallerySceneName, [assets](Scene& scene) { BuildGallery(scene, *assets); }};
}
