// The offscreen renderer, read back pixel by pixel: what a player would see, without golden images.
#include <cmath>

#include "gfx/GfxTestSupport.h"
#include "platform/packages/joystick/Joystick.h"
#include "platform/render/Camera.h"
#include "platform/core/Log.h"
#include "platform/render/MeshRenderers.h"
#include "platform/render/ShaderLibrary.h"
#include "platform/ui/Widgets.h"

namespace {

using namespace gfxtest;
using engine::Rgba8;

// In 8 bits its blue is about 242 against a green of about 115, so Dominant gives 2 with far more
// than the margin of 30, and kDye gives 0 in the same way. A new value must keep one channel well
// ahead, because the tests tell cloth from dye by the leading channel.
constexpr Color kCloth{0.25f, 0.45f, 0.95f, 1.0f};  // blue
constexpr Color kDye{0.9f, 0.15f, 0.1f, 1.0f};      // red

engine::Camera& AddCamera(engine::Scene& scene, Vec3 position, const std::string& name = "Main Camera") {
    auto& object = scene.CreateObject(name);
    // Every camera made here carries the main camera's tag, so a test that adds a second one has
    // to retag it, or Camera::main would have two to choose from.
    object.set_tag("MainCamera");
    object.transform().set_position(position);
    auto& camera = object.AddComponent<engine::Camera>();
    camera.clearFlags = engine::CameraClearFlags::SolidColor;
    // The grey is 0.1 * 255 = 25.5, about 26 in each channel. Dominant gives -1 for it, but Lit,
    // whose limit is 20, accepts it, so Lit only suits scenes without one of these cameras.
    camera.backgroundColor = Color{0.1f, 0.1f, 0.1f, 1.0f};
    return camera;
}

// A sheet in the x-y plane facing -z (towards a camera looking along +z), `w` x `h`, centred.
std::shared_ptr<engine::Mesh> Sheet(float w, float h, int cells, Color color) {
    // The grid has (cells + 1) x (cells + 1) shared vertices, stored row by row from the bottom
    // left. `cells` must be at least 1, because u and v divide by it.
    auto mesh = std::make_shared<engine::Mesh>();
    for (int j = 0; j <= cells; ++j)
        for (int i = 0; i <= cells; ++i) {
            const float u = static_cast<float>(i) / cells, v = static_cast<float>(j) / cells;
            mesh->vertices.push_back({(u - 0.5f) * w, (v - 0.5f) * h, 0.0f});
            mesh->normals.push_back({0, 0, -1});
            mesh->uvs.push_back({u, v});
            mesh->colors.push_back(color);
        }
    for (int j = 0; j < cells; ++j)
        for (int i = 0; i < cells; ++i) {
            // Corners a and b are the lower left and right of the cell, c and d the ones above
            // them. With cells = 2, the cell i = 1, j = 0 has a = 1, b = 2, c = 4, d = 5. Both
            // triangles run clockwise as seen from -z, the side the normals point to.
            const auto a = static_cast<uint32_t>(j * (cells + 1) + i), b = a + 1, c = a + cells + 1, d = c + 1;
            mesh->triangles.insert(mesh->triangles.end(), {a, c, b, b, c, d});
        }
    mesh->RecalculateBounds();
    return mesh;
}

// The mesh and material are shared, not copied, so a test can reach them again through the
// returned object and change them after the scene is built.
engine::SceneObject& AddMesh(engine::Scene& scene, const std::string& name, std::shared_ptr<engine::Mesh> mesh,
                             std::shared_ptr<engine::Material> material, Vec3 position) {
    auto& object = scene.CreateObject(name);
    object.transform().set_position(position);
    object.AddComponent<engine::MeshFilter>().sharedMesh = std::move(mesh);
    object.AddComponent<engine::MeshRenderer>().sharedMaterials = {std::move(material)};
    return object;
}

// The cast drops the fraction, which picks the pixel that contains the point, and the depth in z
// is ignored. Row 0 is the bottom of the picture, so a screen point's y needs no flip.
Rgba8 PixelAt(const engine::Texture& t, Vec3 screen) {
    return t.At(static_cast<int>(screen.x), static_cast<int>(screen.y));
}

// ---- Meshes ----------------------------------------------------------------------------------

TEST_F(GlTest, TheGarmentShowsItsBaseColourUntilTheDipColoursWhatWentUnder) {
    engine::SceneObject* garment = nullptr;
    engine::Scene& scene = Build([&](engine::Scene& s) {
        AddCamera(s, {0, 0, -8});
        auto material = std::make_shared<engine::Material>("Dye");
        material->color = kCloth;
        // Undyed: the cloth's own colour in RGB, no coverage.
        garment = &AddMesh(s, "garment", Sheet(3.0f, 4.0f, 16, Color{kCloth.r, kCloth.g, kCloth.b, 0.0f}), material, {0, 0, 0});
    });
    auto* camera = engine::Camera::main(scene);
    // The sheet reaches from y = -2 to 2, so both sample points lie well inside it and well away
    // from y = 0, where the dye will end.
    const Vec3 below = camera->WorldToScreenPoint({0.3f, -1.2f, 0.0f});
    const Vec3 above = camera->WorldToScreenPoint({0.3f, 1.2f, 0.0f});

    auto before = Capture();
    EXPECT_EQ(Dominant(PixelAt(*before, below)), 2);
    EXPECT_EQ(Dominant(PixelAt(*before, above)), 2);

    // The scripted dip: the vertices below the dye surface (y = 0) take the dye with full cover.
    auto& mesh = *garment->GetComponent<engine::MeshFilter>()->sharedMesh;
    // The 17 vertex rows are 0.25 apart and the ninth lies exactly at y = 0, so `<=` dyes it too.
    // Between that row and the next the colour is interpolated, a band up to y = 0.25 that neither
    // sample point touches.
    for (size_t k = 0; k < mesh.vertices.size(); ++k)
        if (garment->transform().TransformPoint(mesh.vertices[k]).y <= 0.0f) mesh.colors[k] = kDye;
    // The first capture has already drawn this mesh and the colours were then edited in place, so
    // the change has to be announced before the next capture.
    mesh.MarkChanged();
    engine().Frame(1.0f / 60.0f);

    auto after = Capture();
    EXPECT_EQ(Dominant(PixelAt(*after, below)), 0) << "the dipped half shows the dye";
    EXPECT_EQ(Dominant(PixelAt(*after, above)), 2) << "the half that stayed out keeps the cloth's colour";
    // The background around the garment is untouched.
    const Rgba8 corner = after->At(2, 2);
    // The camera's background of 0.1 is about 26 in 8 bits. A dye that leaked past the mesh would
    // lift the red here.
    EXPECT_NEAR(corner.r, 26, 2);
}

// The two sheets test the product from both sides: white vertices under a green material must show
// green, and blue vertices under a white material must show blue.
TEST_F(GlTest, StandardMaterialsTintTheirVertexColoursAndDisabledRenderersVanish) {
    engine::SceneObject *disc = nullptr, *prop = nullptr;
    engine::Scene& scene = Build([&](engine::Scene& s) {
        AddCamera(s, {0, 0, -8});
        auto dye = std::make_shared<engine::Material>();
        dye->color = Color{0.1f, 0.8f, 0.2f, 1.0f};  // a dye disc: white vertices, the dye's material
        disc = &AddMesh(s, "disc", Sheet(1.5f, 1.5f, 2, Color::White()), dye, {-1.2f, 0, 0});
        auto white = std::make_shared<engine::Material>();
        prop = &AddMesh(s, "prop", Sheet(1.5f, 1.5f, 2, Color{0.1f, 0.2f, 0.9f, 1.0f}), white, {1.2f, 0, 0});
    });
    auto* camera = engine::Camera::main(scene);
    auto shot = Capture();
    EXPECT_EQ(Dominant(PixelAt(*shot, camera->WorldToScreenPoint({-1.2f, 0, 0}))), 1);
    EXPECT_EQ(Dominant(PixelAt(*shot, camera->WorldToScreenPoint({1.2f, 0, 0}))), 2);

    // One sheet goes by its renderer component and the other by its whole object, so the single
    // count below covers both ways of hiding.
    prop->GetComponent<engine::MeshRenderer>()->enabled = false;
    disc->SetActive(false);
    engine().Frame(1.0f / 60.0f);
    shot = Capture();
    // The limit of 40 lies above the background's 26, so only something still drawn can be
    // counted.
    EXPECT_EQ(CountPixels(*shot, 0, 0, shot->width(), shot->height(), [](const Rgba8& p) { return p.r > 40 || p.g > 40 || p.b > 40; }), 0);
}

TEST_F(GlTest, ACameraRenderedIntoATextureSeesWhatTheScreenShowsFromIt) {
    engine::Camera* photo = nullptr;
    Build([&](engine::Scene& s) {
        AddCamera(s, {0.5f, 1.0f, -7});
        auto red = std::make_shared<engine::Material>();
        red->color = kDye;
        AddMesh(s, "near", Sheet(2.0f, 2.0f, 4, Color::White()), red, {-0.8f, 0.3f, 0});
        auto blue = std::make_shared<engine::Material>();
        blue->color = kCloth;
        blue->smoothness = 0.9f;
        AddMesh(s, "far", Sheet(3.0f, 3.0f, 4, Color::White()), blue, {0.8f, 1.0f, 2});
        // The photographer stands where the main camera does and draws into its own texture.
        photo = &AddCamera(s, {0.5f, 1.0f, -7}, "Photo Camera");
        // AddCamera tagged this camera as a main one too. Taking the tag away leaves the camera at
        // the same place as the only main camera.
        photo->gameObject().set_tag("Untagged");
        // The size equals the default screen size of Build, 180 x 320, which the pixel by pixel
        // comparison below depends on.
        photo->targetTexture = std::make_shared<engine::RenderTexture>(180, 320);
    });
    // Camera::Render is given no renderer, so the hook has to be in place before the call for the
    // picture to be drawn by this suite's renderer.
    renderer().InstallCameraHook();
    photo->Render();
    const auto& picture = *photo->targetTexture->texture();
    const auto screen = Capture();  // the photographer has a target, so it is not on the screen
    ASSERT_EQ(picture.width(), screen->width());
    ASSERT_EQ(picture.height(), screen->height());
    // Two empty pictures would also agree, so the loop counts the pixels with a leading channel as
    // well. The grey background has none and adds nothing to `coloured`.
    int differing = 0, coloured = 0;
    for (int y = 0; y < screen->height(); ++y)
        for (int x = 0; x < screen->width(); ++x) {
            const Rgba8 a = picture.At(x, y), b = screen->At(x, y);
            // A difference of up to 2 in a channel is let through as rounding; a pixel counts
            // once, however many of its channels differ.
            if (std::abs(a.r - b.r) > 2 || std::abs(a.g - b.g) > 2 || std::abs(a.b - b.b) > 2) ++differing;
            if (Dominant(a) >= 0) ++coloured;
        }
    EXPECT_EQ(differing, 0);
    EXPECT_GT(coloured, 1000) << "the picture shows the scene, not just the background";
}

// A shader of the test's own: it swaps the vertex colour's red and green, and its "SHIFT" switch
// moves the mesh sideways by "_Shift" while that is above 0. `blue` swaps red into blue instead.
engine::ShaderDefinition SwappingShader(bool blue = false) {
    // Both variants carry the same name, so registering one after the other replaces the code
    // instead of adding a second shader. For kDye, (0.9, 0.15, 0.1), the first variant returns
    // (0.15, 0.9, 0.1), which is green, and the `blue` one (0.15, 0.1, 0.9).
    engine::ShaderDefinition d;
    d.name = "Test/Swap";
    d.vertexCode = R"(
uniform float u_Shift;
void DeformVertex(inout vec3 p, inout vec3 n) {
#ifdef SHIFT
    p.x += u_Shift;
#endif
})";
    // SurfaceColor ignores the material's colour in `base` and uses the vertex colour alone, and
    // SurfaceOverlay hands its colour through, so what shows depends on the swap only.
    d.fragmentCode = std::string("vec4 SurfaceColor(vec4 base, vec4 c) { return ") +
                     (blue ? "vec4(c.g, c.b, c.r, 1.0); }" : "vec4(c.g, c.r, c.b, 1.0); }") +
                     "\nvec3 SurfaceOverlay(vec3 c, vec2 uv, vec4 v) { return c; }\n";
    d.floats = {"_Shift"};
    // The switch lists the parameter that drives it. While _Shift is 0 the SHIFT block is left out
    // and the vertices stay where they are.
    d.switches = {{"SHIFT", {"_Shift"}}};
    d.lit = false;
    return d;
}

TEST_F(GlTest, ARegisteredShaderShadesItsMaterialsAndItsSwitchFollowsItsParameter) {
    // Registered before the scene is built, so the material named "Test/Swap" finds its shader
    // from the first capture on.
    ASSERT_TRUE(engine::ShaderLibrary::Register(SwappingShader()));
    engine::SceneObject *swapped = nullptr, *unknown = nullptr;
    engine::Scene& scene = Build([&](engine::Scene& s) {
        AddCamera(s, {0, 0, -8});
        swapped = &AddMesh(s, "swapped", Sheet(1.0f, 1.0f, 2, kDye), std::make_shared<engine::Material>("Test/Swap"),
                           {-1.0f, 1.5f, 0});
        // A shader nobody registered draws as Standard: the vertex colour tints.
        unknown = &AddMesh(s, "unknown", Sheet(1.0f, 1.0f, 2, kDye), std::make_shared<engine::Material>("Test/None"),
                           {0.0f, -1.5f, 0});
    });
    auto* camera = engine::Camera::main(scene);
    // The sheet is 1 wide and starts around x = -1, and the shift of 2 takes it to x = 1. The two
    // places do not overlap, so each sample shows the sheet in just one of the two states.
    const Vec3 left = camera->WorldToScreenPoint({-1.0f, 1.5f, 0}), right = camera->WorldToScreenPoint({1.0f, 1.5f, 0});
    auto shot = Capture();
    EXPECT_EQ(Dominant(PixelAt(*shot, left)), 1) << "red vertices show green through the shader";
    EXPECT_EQ(Dominant(PixelAt(*shot, camera->WorldToScreenPoint({0.0f, -1.5f, 0}))), 0);
    EXPECT_EQ(Dominant(PixelAt(*shot, right)), -1) << "nothing there yet";

    // The switch turns on with its parameter: the sheet moves right by 2.
    swapped->GetComponent<engine::MeshRenderer>()->material()->SetFloat("_Shift", 2.0f);
    // No engine frame runs between the parameter change and this capture, so drawing alone must
    // pick up the new value.
    shot = Capture();
    EXPECT_EQ(Dominant(PixelAt(*shot, left)), -1);
    EXPECT_EQ(Dominant(PixelAt(*shot, right)), 1);

    // Registering the name again replaces the code, and the renderer rebuilds its programs.
    ASSERT_TRUE(engine::ShaderLibrary::Register(SwappingShader(true)));
    // The sheet is looked for on the right again: the new code must take over while the material
    // keeps its _Shift of 2.
    shot = Capture();
    EXPECT_EQ(Dominant(PixelAt(*shot, right)), 2);
    (void)unknown;
}

TEST_F(GlTest, ADefinitionTheRendererCannotUseIsRefusedAndTheOldOneKept) {
    // The library outlives a single test, and the test above leaves the `blue` variant under this
    // name. Registering the plain one first fixes which code has to survive.
    ASSERT_TRUE(engine::ShaderLibrary::Register(SwappingShader()));
    engine::LogCapture log;
    // The refused definitions use the `blue` variant so that their fragment code differs from the
    // registered one; otherwise a wrongly accepted one could not be told apart at the end.
    auto twice = SwappingShader(true);
    twice.textures = {"_Shift"};  // bound as a float and as a texture
    EXPECT_FALSE(engine::ShaderLibrary::Register(twice));
    auto crowded = SwappingShader(true);
    // One switch more than the limit, each with the same valid parameter.
    crowded.switches.assign(engine::kMaxShaderSwitches + 1, {"S", {"_Shift"}});
    EXPECT_FALSE(engine::ShaderLibrary::Register(crowded));
    EXPECT_EQ(log.Count("not registered"), 2);
    ASSERT_NE(engine::ShaderLibrary::Find("Test/Swap"), nullptr);
    // "c.g, c.r" occurs only in the plain variant, since the `blue` one reads "c.g, c.b, c.r".
    // Finding it shows that neither refused definition replaced the code.
    EXPECT_NE(engine::ShaderLibrary::Find("Test/Swap")->fragmentCode.find("c.g, c.r"), std::string::npos);
}

// Two squares side by side, each its own sub-mesh (left first).
std::shared_ptr<engine::Mesh> TwoPartSheet() {
    auto mesh = Sheet(2.0f, 1.0f, 2, Color::White());
    // Sheet's cells run row by row, two triangles each: put the left column's cells first.
    std::vector<uint32_t> left, right;
    // The cells come as bottom left, bottom right, top left, top right, so even numbers belong to
    // the left column. Each takes 6 indices: cell 2 owns indices 12 to 17.
    for (size_t cell = 0; cell < 4; ++cell) {
        auto& part = cell % 2 == 0 ? left : right;
        part.insert(part.end(), mesh->triangles.begin() + 6 * cell, mesh->triangles.begin() + 6 * cell + 6);
    }
    mesh->triangles = left;
    mesh->triangles.insert(mesh->triangles.end(), right.begin(), right.end());
    // Each sub-mesh is a start and a count in indices, here {0, 12} and {12, 12}. They must follow
    // the order in which the two parts were joined above.
    mesh->subMeshes = {{0, left.size()}, {left.size(), right.size()}};
    return mesh;
}

TEST_F(GlTest, EachMaterialDrawsItsSubMeshAndOnePastThemCoversTheWholeMesh) {
    engine::SceneObject* sheet = nullptr;
    engine::Scene& scene = Build([&](engine::Scene& s) {
        AddCamera(s, {0, 0, -6});
        auto green = std::make_shared<engine::Material>("Unlit"), blue = std::make_shared<engine::Material>("Unlit");
        green->color = Color{0.1f, 0.8f, 0.2f, 1.0f};
        blue->color = kCloth;
        sheet = &AddMesh(s, "sheet", TwoPartSheet(), green, {0, 0, 0});
        // A material's place in the list picks its sub-mesh, so green from AddMesh is for the left
        // part and this second one for the right.
        sheet->GetComponent<engine::MeshRenderer>()->sharedMaterials.push_back(blue);
    });
    auto* camera = engine::Camera::main(scene);
    const Vec3 left = camera->WorldToScreenPoint({-0.5f, 0, 0}), right = camera->WorldToScreenPoint({0.5f, 0, 0});
    auto shot = Capture();
    EXPECT_EQ(Dominant(PixelAt(*shot, left)), 1);
    EXPECT_EQ(Dominant(PixelAt(*shot, right)), 2);

    // A third, half-transparent red material glows over both halves.
    auto glow = std::make_shared<engine::Material>("Unlit");
    // With plain alpha mixing, 0.7 of the red joins 0.3 of what lies below. Red leads on both
    // halves, while the blue left over is about 0.3 * 0.95 = 0.29 on the right and 0.3 * 0.2 =
    // 0.06 on the left.
    glow->color = Color{1.0f, 0.0f, 0.0f, 0.7f};
    sheet->GetComponent<engine::MeshRenderer>()->sharedMaterials.push_back(glow);
    shot = Capture();
    EXPECT_EQ(Dominant(PixelAt(*shot, left)), 0);
    EXPECT_EQ(Dominant(PixelAt(*shot, right)), 0);
    EXPECT_GT(PixelAt(*shot, right).b, PixelAt(*shot, left).b) << "the blue half still shows through";
}

// ---- Interface -------------------------------------------------------------------------------

engine::SceneObject& AddCanvas(engine::Scene& s) {
    // The interface scenes have no camera, so everything around the widgets stays black and the
    // pixel counts below see widgets only.
    auto& canvas = s.CreateObject("Canvas");
    canvas.AddComponent<engine::Canvas>();
    return canvas;
}

// `anchor` is a fraction of the parent, from {0, 0} at the lower left to {1, 1} at the upper
// right, and `position` is the offset of the widget's centre from there. Offsets and sizes are in
// canvas units: on the 270 x 480 screen of these tests 4 units make a pixel, so 800 units show as
// 200 pixels.
engine::SceneObject& AddWidget(engine::Scene& s, engine::SceneObject& parent, const std::string& name, Vec2 anchor,
                               Vec2 position, Vec2 size) {
    auto& object = s.CreateObject(name, &parent);
    auto& rect = object.AddComponent<engine::UIRect>();
    rect.AnchorAt(anchor);
    rect.anchoredPosition = position;
    rect.sizeDelta = size;
    return object;
}

// The text colour used below is about (255, 217, 26). Over black, a glyph's edge pixel passes only
// when it is covered by roughly 70 percent or more, so faint edges are not counted as ink.
bool Yellow(const Rgba8& p) { return p.r > 150 && p.g > 150 && p.b < 90; }
bool Lit(const Rgba8& p) { return p.r > 20 || p.g > 20 || p.b > 20; }

TEST_F(GlTest, TheLevelTextIsDrawnWhereItsWidgetIs) {
    struct Case {
        const char* name;
        Vec2 anchor, position;
    } cases[] = {
        {"top centre, as the HUD has it", {0.5f, 1.0f}, {0.0f, -140.0f}},
        {"lower left", {0.0f, 0.0f}, {330.0f, 300.0f}},
    };
    for (const Case& c : cases) {
        engine::SceneObject* label = nullptr;
        // Each Build replaces the engine and its scene, so every case starts afresh, and `label`
        // is valid only until the next one.
        Build([&](engine::Scene& s) {
            auto& canvas = AddCanvas(s);
            label = &AddWidget(s, canvas, "levelText", c.anchor, c.position, {560.0f, 140.0f});
            auto& text = label->AddComponent<engine::Text>();
            text.text = "LEVEL 7";
            text.fontSize = 90.0f;
            text.color = Color{1.0f, 0.85f, 0.1f, 1.0f};
            text.alignment = engine::TextAlignment::MiddleCenter;
        }, 270, 480);
        auto shot = Capture();
        const engine::PixelRect r = *engine::ScreenRect(*label);
        // The rect is rounded outwards, so a pixel it covers only in part still counts as inside.
        // In the lower left case x runs from 12.5 to 152.5, which becomes 12 to 153.
        const int x0 = static_cast<int>(std::floor(r.x)), y0 = static_cast<int>(std::floor(r.y));
        const int x1 = static_cast<int>(std::ceil(r.xMax())), y1 = static_cast<int>(std::ceil(r.yMax()));
        const int inside = CountPixels(*shot, x0, y0, x1, y1, Yellow);
        const int all = CountPixels(*shot, 0, 0, shot->width(), shot->height(), Yellow);
        EXPECT_GT(inside, 150) << c.name;
        EXPECT_EQ(all, inside) << c.name << ": no ink outside the widget";
        // The ink spans most of the line, centred in the rect.
        int left = x1, right = x0;
        // `left` and `right` start at the opposite edges, so without any ink right - left is
        // negative and the width check fails.
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x)
                if (Yellow(shot->At(x, y))) left = std::min(left, x), right = std::max(right, x);
        EXPECT_NEAR((left + right) * 0.5, (x0 + x1) * 0.5, 3.0) << c.name;
        EXPECT_GT(right - left, 40) << c.name;
    }
}

TEST_F(GlTest, AHiddenPanelOrDisabledWidgetDrawsNothing) {
    struct Case {
        const char* name;
        std::function<void(engine::SceneObject& panel)> change;
        bool drawn;
    } cases[] = {
        {"showing", [](engine::SceneObject&) {}, true},
        {"panel hidden", [](engine::SceneObject& panel) { panel.SetActive(false); }, false},
        {"canvas hidden", [](engine::SceneObject& panel) { panel.parent()->SetActive(false); }, false},
        {"widgets disabled",
         [](engine::SceneObject& panel) {
             // The image and the caption's text sit on different objects, and disabling a
             // component does not reach the children, so both are switched off.
             panel.GetComponent<engine::Image>()->enabled = false;
             panel.GetChild(0)->GetComponent<engine::Text>()->enabled = false;
         },
         false},
    };
    for (const Case& c : cases) {
        engine::SceneObject* panel = nullptr;
        Build([&](engine::Scene& s) {
            auto& canvas = AddCanvas(s);
            panel = &AddWidget(s, canvas, "settingsPanel", {0.5f, 0.5f}, {0, 0}, {800, 800});
            panel->AddComponent<engine::Image>().color = Color{0.9f, 0.2f, 0.2f, 1.0f};
            auto& caption = AddWidget(s, *panel, "caption", {0.5f, 0.5f}, {0, 0}, {700, 200});
            caption.AddComponent<engine::Text>().text = "SETTINGS";
        }, 270, 480);
        // The change comes after Build has already run a frame with everything showing, so this
        // tests hiding live widgets rather than ones that never appeared.
        c.change(*panel);
        engine().Frame(1.0f / 60.0f);
        auto shot = Capture();
        const int lit = CountPixels(*shot, 0, 0, shot->width(), shot->height(), Lit);
        // The panel covers 200 x 200 pixels, and 180 * 180 leaves room at its edges. The showing
        // case gives the zeros of the others their meaning: the same scene does draw when nothing
        // is hidden.
        if (c.drawn)
            EXPECT_GT(lit, 180 * 180) << c.name;
        else
            EXPECT_EQ(lit, 0) << c.name;
    }
}

TEST_F(GlTest, WhatTheInterfaceDrewIsListedWithTheTextsInkAndTheImagesFilledPart) {
    engine::SceneObject *label = nullptr, *bar = nullptr, *clear = nullptr, *hidden = nullptr;
    Build([&](engine::Scene& s) {
        auto& canvas = AddCanvas(s);
        label = &AddWidget(s, canvas, "levelText", {0.5f, 0.5f}, {0.0f, 300.0f}, {1000.0f, 300.0f});  // a wide rect
        auto& text = label->AddComponent<engine::Text>();
        text.text = "LEVEL 7";
        text.fontSize = 120.0f;
        text.color = Color{1.0f, 0.85f, 0.1f, 1.0f};
        text.alignment = engine::TextAlignment::MiddleCenter;
        bar = &AddWidget(s, canvas, "bar", {0.5f, 0.5f}, {0.0f, -200.0f}, {800.0f, 80.0f});
        auto& fill = bar->AddComponent<engine::Image>();
        fill.type = engine::ImageType::Filled;
        fill.fillMethod = engine::FillMethod::Horizontal;
        // The origin is left at its default, which the checks at the end expect to be the left
        // edge.
        fill.set_fillAmount(0.5f);
        clear = &AddWidget(s, canvas, "clear", {0.5f, 0.5f}, {0.0f, -500.0f}, {400.0f, 100.0f});
        clear->AddComponent<engine::Image>().color = Color{1, 1, 1, 0};
        hidden = &AddWidget(s, canvas, "hidden", {0.5f, 0.5f}, {0.0f, -700.0f}, {400.0f, 100.0f});
        hidden->AddComponent<engine::Image>();
        hidden->SetActive(false);
    }, 270, 480);
    auto shot = Capture();
    // The pointer leads into the renderer's own list from the last capture, so the test takes no
    // further capture while it holds one. Null means the object drew nothing.
    auto find = [&](const engine::SceneObject* object) -> const engine::DrawnWidget* {
        for (const auto& d : renderer().DrawnInterface())
            if (d.object == object) return &d;
        return nullptr;
    };
    EXPECT_EQ(find(clear), nullptr) << "a transparent image shows nothing";
    EXPECT_EQ(find(hidden), nullptr);
    // The text by its ink: the box around its yellow pixels, well inside its wide rect.
    const engine::DrawnWidget* text = find(label);
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->kind, engine::DrawnWidget::Kind::Text);
    int left = shot->width(), right = 0, bottom = shot->height(), top = 0;
    // `right` and `top` are kept one past the last ink pixel, because they are compared with xMax
    // and yMax, which are edges and not pixel numbers.
    for (int y = 0; y < shot->height(); ++y)
        for (int x = 0; x < shot->width(); ++x)
            if (Yellow(shot->At(x, y))) left = std::min(left, x), right = std::max(right, x + 1), bottom = std::min(bottom, y), top = std::max(top, y + 1);
    EXPECT_NEAR(text->rect.x, left, 1.5f);
    EXPECT_NEAR(text->rect.xMax(), right, 1.5f);
    EXPECT_NEAR(text->rect.y, bottom, 1.5f);
    EXPECT_NEAR(text->rect.yMax(), top, 1.5f);
    // The rect is 250 pixels wide, so the listed box must stay below 200. A renderer that listed
    // the widget's rect instead of its ink would fail here.
    EXPECT_LT(text->rect.width, engine::ScreenRect(*label)->width * 0.8f);
    // The bar half filled: its left half.
    const engine::DrawnWidget* filled = find(bar);
    ASSERT_NE(filled, nullptr);
    const engine::PixelRect whole = *engine::ScreenRect(*bar);
    EXPECT_NEAR(filled->rect.x, whole.x, 0.5f);
    // 800 units are 200 pixels, so the listed part must be 100 wide, with its left edge and full
    // height unchanged.
    EXPECT_NEAR(filled->rect.width, whole.width * 0.5f, 0.5f);
    EXPECT_NEAR(filled->rect.height, whole.height, 0.5f);
}

TEST_F(GlTest, FilledImagesShowTheirFillAmount) {
    struct Case {
        engine::FillMethod method;
        int origin;
        float amount;
        // The share of the lit pixels in the left, right, bottom and top halves.
        float left, right, bottom, top;
    } cases[] = {
        {engine::FillMethod::Horizontal, engine::kFillLeft, 0.5f, 1.0f, 0.0f, 0.5f, 0.5f},
        {engine::FillMethod::Horizontal, engine::kFillRight, 0.25f, 0.0f, 1.0f, 0.5f, 0.5f},
        {engine::FillMethod::Vertical, engine::kFillBottom, 0.5f, 0.5f, 0.5f, 1.0f, 0.0f},
        {engine::FillMethod::Radial360, engine::kRadialBottom, 1.0f, 0.5f, 0.5f, 0.5f, 0.5f},
    };
    // The widget is centred on the screen, so the screen's halves are also the widget's. Filled
    // from the right by 0.25, it lights only x = 185 to 235, and the whole of that lies in the
    // right half.
    for (const Case& c : cases) {
        Build([&](engine::Scene& s) {
            auto& canvas = AddCanvas(s);
            auto& bar = AddWidget(s, canvas, "progressBarFill", {0.5f, 0.5f}, {0, 0}, {800, 800});
            auto& image = bar.AddComponent<engine::Image>();
            image.type = engine::ImageType::Filled;
            image.fillMethod = c.method;
            image.fillOrigin = c.origin;
            image.set_fillAmount(c.amount);
        }, 270, 480);
        auto shot = Capture();
        const int w = shot->width(), h = shot->height();
        const float all = static_cast<float>(CountPixels(*shot, 0, 0, w, h, Lit));
        // The shares below divide by this count, so an empty picture must stop the test here.
        ASSERT_GT(all, 0.0f);
        EXPECT_NEAR(CountPixels(*shot, 0, 0, w / 2, h, Lit) / all, c.left, 0.03f);
        EXPECT_NEAR(CountPixels(*shot, w / 2, 0, w, h, Lit) / all, c.right, 0.03f);
        EXPECT_NEAR(CountPixels(*shot, 0, 0, w, h / 2, Lit) / all, c.bottom, 0.03f);
        EXPECT_NEAR(CountPixels(*shot, 0, h / 2, w, h, Lit) / all, c.top, 0.03f);
        // The full rect is 200 x 200 = 40000 pixels, so an amount of 0.25 should light about
        // 10000. The shares alone would not notice a wrong amount on the correct side.
        EXPECT_NEAR(all / (200.0f * 200.0f), c.amount, 0.05f) << "the shown share of the rect";
    }
}

TEST_F(GlTest, ButtonsLookPressedAndDisabled) {
    engine::Button* button = nullptr;
    Build([&](engine::Scene& s) {
        auto& canvas = AddCanvas(s);
        auto& object = AddWidget(s, canvas, "completeBtn", {0.5f, 0.5f}, {0, 0}, {400, 400});
        object.AddComponent<engine::Image>();
        button = &object.AddComponent<engine::Button>();
    }, 270, 480);
    // Each call draws the scene anew. The button is 100 pixels wide around (135, 240), so this
    // point shows its image, which is white by default.
    auto centre = [&] { return Capture()->At(135, 240).r; };
    EXPECT_EQ(centre(), 255);
    engine().input().QueuePointer(engine::PointerEvent::Down, {135, 240});
    // Queued pointer events take effect in a frame, so one has to run before the button's state is
    // read.
    engine().Frame(1.0f / 60.0f);
    ASSERT_TRUE(button->isPressed());
    EXPECT_NEAR(centre(), 0.78 * 255, 3);
    // The release lies outside the button, which spans x = 85 to 185 and y = 190 to 290.
    engine().input().QueuePointer(engine::PointerEvent::Up, {10, 10});
    button->interactable = false;
    engine().Frame(1.0f / 60.0f);
    // The disabled tint has the same 0.78 grey at half alpha, which over black gives about 99,
    // against about 199 while pressed.
    EXPECT_NEAR(centre(), 0.78 * 0.5 * 255, 3) << "half transparent over the black screen";
}

TEST_F(GlTest, TheJoystickShowsOnlyWhileHeldWithItsHandleUnderTheFinger) {
    Build([](engine::Scene& s) { s.CreateObject("stick").AddComponent<engine::Joystick>().radius = 60.0f; }, 270, 480);
    auto lit = [&](int x, int y) { return Lit(Capture()->At(x, y)); };
    EXPECT_FALSE(lit(100, 100));
    engine().input().QueuePointer(engine::PointerEvent::Down, {100, 100});
    engine().Frame(1.0f / 60.0f);
    // The finger moves 30 pixels from where it went down, less than the radius of 60, so the
    // handle can follow it all the way.
    engine().input().QueuePointer(engine::PointerEvent::Move, {130, 100});
    engine().Frame(1.0f / 60.0f);
    auto shot = Capture();
    EXPECT_GT(shot->At(130, 100).r, 150) << "the handle, under the finger";
    // The ring is centred where the finger went down, not where it is now: 58 pixels to the left
    // is just inside the radius of 60, and 80 is beyond it.
    EXPECT_TRUE(Lit(shot->At(100 - 58, 100))) << "the ring of its reach";
    EXPECT_FALSE(Lit(shot->At(100 - 80, 100)));
    engine().input().QueuePointer(engine::PointerEvent::Up, {130, 100});
    engine().Frame(1.0f / 60.0f);
    EXPECT_EQ(CountPixels(*Capture(), 0, 0, 270, 480, Lit), 0);
}

}  // namespace
