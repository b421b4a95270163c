// Inside the renderer: GL programs, the caches of uploaded meshes and textures, the font atlas and
// the streaming buffers shared by the scene pass (GlRenderer.cpp) and the interface pass
// (GlUi.cpp). Not for game code.
#pragma once

#include <epoxy/gl.h>

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/core/Math.h"
#include "platform/gfx/Renderer.h"
#include "platform/render/Mesh.h"
#include "platform/render/Texture.h"

namespace engine {

class Scene;
class SceneObject;
class Canvas;
class Text;
struct UiFrame;

namespace gfx {

// A linked program with its uniforms looked up by name once.
class Program {
public:
    bool Build(const char* name, const char* vertex, const char* fragment);
    ~Program();
    GLuint id() const { return id_; }
    GLint Uniform(const char* name);
    void Use() const { glUseProgram(id_); }

private:
    GLuint id_ = 0;
    std::unordered_map<std::string, GLint> uniforms_;
};

// A mesh on the GPU, re-uploaded when the mesh's version moves.
struct GpuMesh {
    std::weak_ptr<const Mesh> source;
    uint64_t version = UINT64_MAX;
    GLuint vao = 0, vbo = 0, ebo = 0;
    GLsizei indexCount = 0;
    // The mesh's sub-meshes as ranges of the uploaded indices (whose bad triangles were dropped).
    struct Range {
        GLsizei first = 0, count = 0;
    };
    std::vector<Range> subMeshes;
    bool hasColors = false;
    uint64_t lastUsed = 0;
};

struct GpuTexture {
    std::weak_ptr<const Texture> source;
    uint64_t version = UINT64_MAX;
    GLuint id = 0;
    uint64_t lastUsed = 0;
};

// Interleaved vertex of the streamed 3D geometry (skinned meshes, sprites, particles, ribbons).
struct StreamVertex {
    Vec3 position;
    Vec3 normal;
    Vec2 uv;
    Vec4 color;
};

// Vertex of the interface pass: screen pixels, UV, colour.
struct UiVertex {
    Vec2 position;
    Vec2 uv;
    Vec4 color;
};

struct Glyph {
    float advance = 0.0f;           // em units
    float x0 = 0, y0 = 0, x1 = 0, y1 = 0;  // quad in em units, y up from the baseline
    float u0 = 0, v0 = 0, u1 = 0, v1 = 0;  // atlas UVs
    bool present = false;
};

// Signed-distance glyphs of a regular and a bold face in one atlas.
class FontAtlas {
public:
    FontAtlas();
    ~FontAtlas();
    FontAtlas(const FontAtlas&) = delete;
    FontAtlas& operator=(const FontAtlas&) = delete;
    bool Load(const std::filesystem::path& regular, const std::filesystem::path& bold);
    bool loaded() const { return texture_ != 0; }
    GLuint texture() const { return texture_; }
    // The glyph, baked on first use; the replacement character's for one the font lacks.
    const Glyph* Find(uint32_t codepoint, bool bold);
    float Kern(uint32_t a, uint32_t b, bool bold) const;  // em units
    float ascent() const { return ascent_; }    // em units above the baseline
    float descent() const { return descent_; }  // em units below (negative)
    float lineGap() const { return lineGap_; }
    // The room the distance field takes around a glyph's outline inside its quad (em units).
    float padding() const;
    // How much the 0..1 distance value changes over one em (for the outline threshold).
    float distancePerEm() const { return distancePerEm_; }

private:
    struct Face;
    Glyph Bake(Face& face, uint32_t codepoint);
    std::vector<std::unique_ptr<Face>> faces_;
    int penX_ = 1, penY_ = 1, shelf_ = 0;
    bool warnedFull_ = false;
    GLuint texture_ = 0;
    float ascent_ = 0.8f, descent_ = -0.2f, lineGap_ = 0.0f, distancePerEm_ = 0.1f;
};

// One glyph quad of laid-out text, in the rect's local reference pixels (y up).
struct TextQuad {
    Vec2 lo, hi;
    Vec2 uvLo, uvHi;
    Color color;
};

// Lays out `text` inside the local rect [rectMin, rectMax] (its runs, wrapping at spaces when a
// line would overflow the width, its alignment).
std::vector<TextQuad> LayoutText(FontAtlas& font, const Text& text, Vec2 rectMin, Vec2 rectMax);

// UTF-8 to code points; bad bytes read as U+FFFD.
std::vector<uint32_t> DecodeUtf8(const std::string& text);

}  // namespace gfx
}  // namespace engine
