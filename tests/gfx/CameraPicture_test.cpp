// Camera pictures: a camera drawn once into a new target and read back, through the window's
// renderer and through the offscreen one a headless run makes on first use.
#include "gfx/GfxTestSupport.h"
#include "platform/core/Log.h"
#include "platform/render/CameraPicture.h"
#include "platform/render/MeshRenderers.h"
#include "platform/window/CameraPictures.h"

namespace {

using namespace gfxtest;
using engine::Rgba8;

constexpr int kW = 124, kH = 268;  // a tenth of the fabric picture

// A red 2 x 2 quad in front of an orthographic photographer that clears only depth, and a green
// solid-colour camera of the same size (whose earlier picture must not show through).
struct Studio {
    engine::Camera* photo = nullptr;
    engine::Camera* green = nullptr;

    void Build(engine::Scene& s) {
        auto& quad = s.CreateObject("quad");
        auto mesh = std::make_shared<engine::Mesh>();
        mesh->vertices = {{-1, -1, 0}, {1, -1, 0}, {1, 1, 0}, {-1, 1, 0}};
        mesh->normals.assign(4, {0, 0, -1});
        mesh->triangles = {0, 2, 1, 0, 3, 2};
        mesh->RecalculateBounds();
        auto red = std::make_shared<engine::Material>("Unlit");
        red->color = Color{1, 0, 0, 1};
        quad.AddComponent<engine::MeshFilter>().sharedMesh = mesh;
        quad.AddComponent<engine::MeshRenderer>().sharedMaterials = {red};
        photo = &Camera(s, "txtgen_camera", engine::CameraClearFlags::Depth);
        green = &Camera(s, "green", engine::CameraClearFlags::SolidColor);
        green->backgroundColor = Color{0, 1, 0, 1};
    }
    static engine::Camera& Camera(engine::Scene& s, const char* name, engine::CameraClearFlags flags) {
        auto& o = s.CreateObject(name);
        o.transform().set_position({0, 0, -10});
        auto& c = o.AddComponent<engine::Camera>();
        c.orthographic = true;
        c.orthographicSize = 2.0f;  // 4 units tall: the quad fills the middle half of the height
        c.clearFlags = flags;
        c.targetTexture = std::make_shared<engine::RenderTexture>(1, 1);  // off the screen
        return c;
    }
};

// The quad's colour where the quad is, alpha 0 elsewhere.
void ExpectRedQuadOnClear(const engine::Texture& t) {
    ASSERT_EQ(t.width(), kW);
    ASSERT_EQ(t.height(), kH);
    const Rgba8 middle = t.At(kW / 2, kH / 2);
    EXPECT_EQ(middle.r, 255);
    EXPECT_EQ(middle.g, 0);
    EXPECT_EQ(middle.a, 255);
    // Corners and the bands above and below the quad are empty.
    EXPECT_EQ(CountPixels(t, 0, 0, kW, kH / 4 - 2, [](const Rgba8& p) { return p.a != 0; }), 0);
    EXPECT_EQ(CountPixels(t, 0, 3 * kH / 4 + 2, kW, kH, [](const Rgba8& p) { return p.a != 0; }), 0);
    // The quad's rows are red across the width it covers (2 of the 4 * aspect units).
    const int quadRows = CountPixels(t, kW / 2, 0, kW / 2 + 1, kH, [](const Rgba8& p) { return p.r == 255 && p.a == 255; });
    EXPECT_NEAR(quadRows, kH / 2, 2);
}

}  // namespace

TEST_F(GlTest, ACameraPictureShowsTheQuadOnATransparentClear) {
    Studio studio;
    Build([&](engine::Scene& s) { studio.Build(s); });
    renderer().InstallCameraHook();
    // A solid-colour picture of the same size first: the depth-only picture must not inherit it.
    const auto greenPicture = engine::TakePicture(*studio.green, kW, kH);
    EXPECT_EQ(greenPicture->At(1, 1).g, 255);
    const auto picture = engine::TakePicture(*studio.photo, kW, kH);
    ExpectRedQuadOnClear(*picture);
    EXPECT_EQ(studio.photo->targetTexture->width(), 1) << "the camera's own target is put back";
    engine::Camera::SetRenderHook(nullptr);
}

TEST(OffscreenCameraPictures, AHeadlessRunMakesItsContextOnTheFirstPicture) {
    {
        std::string error;
        if (!engine::GlContext::CreateOffscreen(error)) GTEST_SKIP() << "no OpenGL context here: " << error;
    }
    int made = 0;
    engine::OffscreenCameraPictures pictures([&made](std::string& error) {
        ++made;
        return engine::GlContext::CreateOffscreen(error);
    });
    engine::Engine e;
    engine::SceneList list;
    Studio studio;
    list.Add({"studio", [&](engine::Scene& s) { studio.Build(s); }});
    e.scenes().SetList(std::move(list));
    e.scenes().LoadNow(0);
    e.Frame(1.0f / 60.0f);
    EXPECT_EQ(made, 0) << "frames without a picture touch no GL";
    ExpectRedQuadOnClear(*engine::TakePicture(*studio.photo, kW, kH));
    ExpectRedQuadOnClear(*engine::TakePicture(*studio.photo, kW, kH));
    EXPECT_EQ(made, 1);
    EXPECT_TRUE(pictures.contextMade());
}

TEST(OffscreenCameraPictures, WithoutAContextOneLineSaysSoAndPicturesAreTransparent) {
    engine::LogCapture log;
    engine::OffscreenCameraPictures pictures([](std::string& error) {
        error = "no GL driver";
        return std::unique_ptr<engine::GlContext>();
    });
    engine::Engine e;
    engine::SceneList list;
    Studio studio;
    list.Add({"studio", [&](engine::Scene& s) { studio.Build(s); }});
    e.scenes().SetList(std::move(list));
    e.scenes().LoadNow(0);
    e.Frame(1.0f / 60.0f);
    for (int i = 0; i < 2; ++i) {
        const auto picture = engine::TakePicture(*studio.photo, kW, kH);
        EXPECT_EQ(CountPixels(*picture, 0, 0, kW, kH, [](const Rgba8& p) { return p.a != 0; }), 0);
    }
    EXPECT_EQ(log.Count("pictures are transparent"), 1u);
    EXPECT_FALSE(pictures.contextMade());
}
