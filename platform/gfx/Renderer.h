// The renderer: draws a scene as the player sees it, with OpenGL 3.3 core.
//
// Contract
// - A GlRenderer works in the GL context that is current when it is made (a window's or an
//   offscreen one, platform/window/GlContext.h) and must be used and destroyed with that context
//   current. It is not a component: the window or the offscreen runner owns one per process.
// - Drawing only reads the scene. It never writes a transform, a flag, a mesh or a material:
//   the UI layout it needs is computed, not committed. The exception is what game code asks for:
//   `RenderCamera` fills the camera's target texture, as Camera::Render promises.
// - What a frame draws: every active, enabled camera without a target texture, in draw order
//   (Camera::AllCameras), each clearing as its flags say; then every showing canvas, lowest
//   sort order first, its widgets in tree order (a child over its parent, later siblings over
//   earlier ones). Cameras with a target texture draw only when rendered (Camera::Render).
// - Meshes: one draw per material, material i over sub-mesh i (Mesh::subMeshes; a mesh without
//   sub-meshes, or a material past the last one, covers the whole mesh), blended materials after
//   the opaque ones. With the "Standard" shader (and any name neither built in nor registered)
//   the vertex colour tints the material's base colour (props: white material, tinted vertices;
//   a dye disc: white vertices, the dye's material); "Unlit" skips lighting. A shader registered
//   in the ShaderLibrary (platform/render/ShaderLibrary.h) decides how vertex colour and base
//   colour mix, what shows over the surface and how vertices move, from the material parameters
//   it names. The main texture multiplies the colour; paint layers ("_PaintLayer0", ... or any
//   texture parameter a PaintableMesh names) cover it by their alpha. One directional light and
//   ambient light; smoothness gives the specular highlight. A base alpha below 1 (or a shader
//   registered as blended) draws blended, farther first.
// - Sprites, particles (camera-facing soft discs, or the material's main texture), trails and
//   lines (camera-facing ribbons) draw after the opaque meshes, blended.
// - Interface: images (a plain rectangle or a sprite, with fills), texts (DejaVu Sans through
//   stb_truetype, rich-text colours, sizes and bold, wrapped in their rect, nine alignments,
//   outlines), the tint of a button on the same object (pressed, disabled); over everything, a
//   held on-screen joystick (its reach as a ring, the handle under the finger).
#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Math.h"
#include "platform/core/Screen.h"
#include "platform/render/RenderTypes.h"
#include "platform/render/Texture.h"

namespace engine {

class Scene;
class SceneObject;
class Camera;

struct RendererSettings {
    // The regular face of the interface's font; empty: $DYESHOP_FONT, else DejaVu Sans in the
    // usual font folders. The bold face is looked for beside it ("-Bold" before the extension).
    std::filesystem::path fontFile;
    Vec3 lightDirection{0.35f, -0.8f, 0.48f};  // where the light travels, world space
    Color lightColor{1.0f, 0.97f, 0.92f, 1.0f};
    Color ambientColor{0.42f, 0.44f, 0.5f, 1.0f};
};

// A rectangle of the framebuffer in pixels, origin bottom-left.
struct Viewport {
    int x = 0, y = 0, width = 0, height = 0;
};

// One image or text that the interface pass put on the screen: what a layout check looks at.
// Only what shows is listed: widgets shown in the hierarchy of a showing canvas, enabled, and
// not fully transparent (an image's colour with its button's tint, a text's colour runs).
struct DrawnWidget {
    enum class Kind : uint8_t { Image, Text };
    const SceneObject* object = nullptr;
    Kind kind = Kind::Image;
    // Screen pixels of the scene's screen (origin bottom-left): the box around an image's filled
    // part, or around a text's ink (its glyph outlines with their outline) rather than its rect.
    PixelRect rect;
};

// Where the font came from: for the log and the tests.
struct FontInfo {
    std::filesystem::path regular, bold;
    bool loaded = false;
};

// The font file: `configured` if set, else $DYESHOP_FONT, else the first DejaVu Sans found in the
// usual folders; empty when none exists.
std::filesystem::path FindFontFile(const std::filesystem::path& configured = {});

class GlRenderer {
public:
    // Compiles the shaders and loads the font in the current context. A renderer whose shaders
    // failed (ok() false) draws nothing; a missing font draws no text; each with one log line.
    explicit GlRenderer(RendererSettings settings = {});
    ~GlRenderer();
    GlRenderer(const GlRenderer&) = delete;
    GlRenderer& operator=(const GlRenderer&) = delete;

    bool ok() const;
    const FontInfo& font() const;

    // Draws the frame of `scene` into the bound framebuffer's `viewport`. The scene's screen
    // (engine screen size) is the logical size: cameras project over it and the canvas scales to
    // it, so a viewport of another size shows the same picture scaled.
    void DrawScene(Scene& scene, const Viewport& viewport);
    // Draws the frame offscreen at the scene's screen size (or at `width` x `height` pixels,
    // the same picture scaled) and reads it back.
    std::shared_ptr<Texture> CaptureScene(Scene& scene);
    std::shared_ptr<Texture> CaptureScene(Scene& scene, int width, int height);
    // Draws the frame into the renderer's own offscreen target of `width` x `height` without
    // reading it back: what a window's frame costs, for benchmarks and for drawing every frame
    // of a headless run.
    void DrawOffscreen(Scene& scene, int width, int height);
    // Draws one camera (and no interface) offscreen at `width` x `height` and reads it back.
    std::shared_ptr<Texture> CaptureCamera(Camera& camera, int width, int height);
    // Camera::Render: draws the camera into its target texture and reads it back there; a camera
    // without a target is captured at the screen size and dropped.
    void RenderCamera(Camera& camera);

    // Installs this renderer as the process's Camera::Render hook until it is destroyed.
    void InstallCameraHook();

    // The images and texts the last frame's interface pass drew, in drawing order (a later one
    // lies over an earlier one).
    const std::vector<DrawnWidget>& DrawnInterface() const;

    // Waits until GL has finished every command given so far (for timing).
    void Finish() const;

    // Reads the bound framebuffer's pixels (rows from the bottom).
    static std::shared_ptr<Texture> ReadPixels(const Viewport& viewport);

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
    bool hookInstalled_ = false;
};

// Writes `texture` as an RGBA PNG (top row first, as image files go). False, with a log line, on
// failure.
bool WritePng(const Texture& texture, const std::filesystem::path& file);

}  // namespace engine
