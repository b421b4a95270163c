/*
 * Draws a scene with OpenGL 3.3: its cameras one after another, then the interface, and reads
 * pictures back from offscreen targets. A draw of the scene goes through DrawCamera, which caches
 * the camera's matrices, clears, collects opaque and blended items, sorts them and hands them to
 * drawing functions that meet again in Prepare and MeshProgram. Meshes and textures are uploaded
 * when first needed and again when their version changes; skinned poses, sprites, ribbons and
 * particles are rebuilt for the draw in shared arrays. Much of the code relies on state left by an
 * earlier step (bound framebuffer, program in use, active texture unit), so the order of calls
 * matters. A current GL context is needed from construction to destruction.
 */
#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>

#include <glm/gtc/matrix_inverse.hpp>

#include "platform/Engine.h"
#include "platform/core/Log.h"
#include "platform/gfx/GlInternal.h"
#include "platform/gfx/GlShaders.h"
#include "platform/packages/joystick/Joystick.h"
#include "platform/packages/paint/PaintableMesh.h"
#include "platform/render/Camera.h"
#include "platform/render/Light.h"
#include "platform/render/LineRenderers.h"
#include "platform/render/MeshRenderers.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/ShaderLibrary.h"
#include "platform/render/Sprite.h"
#include "platform/ui/UiSystem.h"
#include "platform/ui/Widgets.h"

namespace engine {
namespace gfx {

// ---- Program ---------------------------------------------------------------------------------

namespace {

// One float attribute of the bound vertex array, read from the bound buffer.
void Attribute(GLuint index, GLint floats, size_t stride, size_t offset) {
    // The pointer call records whichever buffer is bound to GL_ARRAY_BUFFER at that moment, so
    // both the vertex array and its buffer have to be bound before this runs. Binding another
    // buffer later does not change the recorded source.
    glEnableVertexAttribArray(index);
    glVertexAttribPointer(index, floats, GL_FLOAT, GL_FALSE, static_cast<GLsizei>(stride),
                          reinterpret_cast<void*>(offset));
}

// The layout of StreamVertex (meshes, particles, trails) on the bound vertex array.
void DescribeStreamVertex() {
    // The index numbers are the attribute locations the mesh shaders read. DrawPart relies on
    // location 3 being the colour, which it switches off for meshes without vertex colours, so
    // renumbering here means changing it there too.
    Attribute(0, 3, sizeof(StreamVertex), offsetof(StreamVertex, position));
    Attribute(1, 3, sizeof(StreamVertex), offsetof(StreamVertex, normal));
    Attribute(2, 2, sizeof(StreamVertex), offsetof(StreamVertex, uv));
    Attribute(3, 4, sizeof(StreamVertex), offsetof(StreamVertex, color));
}

// Returns 0 on failure, a name GL does not give to a real shader, so callers can test for it. The
// log buffer starts zeroed and GL is offered one byte less than its size, which keeps the text
// terminated.
GLuint Compile(const char* name, GLenum type, const char* source) {
    GLuint shader = glCreateShader(type);
    glShaderSource(shader, 1, &source, nullptr);
    glCompileShader(shader);
    GLint ok = 0;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        char log[2048] = {};
        glGetShaderInfoLog(shader, sizeof log - 1, nullptr, log);
        LogError("gfx", std::string("shader '") + name + "' does not compile: " + log);
        glDeleteShader(shader);
        return 0;
    }
    return shader;
}

}  // namespace

// Compiles both stages before looking at either result, so that one run logs the errors of both.
// When anything fails, id_ ends as 0 and the destructor has nothing to delete.
bool Program::Build(const char* name, const char* vertex, const char* fragment) {
    GLuint vs = Compile(name, GL_VERTEX_SHADER, vertex);
    GLuint fs = Compile(name, GL_FRAGMENT_SHADER, fragment);
    if (vs == 0 || fs == 0) {
        if (vs) glDeleteShader(vs);
        if (fs) glDeleteShader(fs);
        return false;
    }
    id_ = glCreateProgram();
    glAttachShader(id_, vs);
    glAttachShader(id_, fs);
    glLinkProgram(id_);
    // A shader deleted while attached is only marked; GL frees it together with the program.
    // Deleting here, before the link status is read, therefore covers the success and the failure
    // path alike.
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint ok = 0;
    glGetProgramiv(id_, GL_LINK_STATUS, &ok);
    if (!ok) {
        char log[2048] = {};
        glGetProgramInfoLog(id_, sizeof log - 1, nullptr, log);
        LogError("gfx", std::string("program '") + name + "' does not link: " + log);
        glDeleteProgram(id_);
        id_ = 0;
        return false;
    }
    return true;
}

Program::~Program() {
    if (id_ != 0) glDeleteProgram(id_);
}

// A name the program does not have is cached as -1 as well, and GL ignores a write to location -1.
// That is why callers can set a uniform without asking whether this variant of the shader still
// contains it.
GLint Program::Uniform(const char* name) {
    auto it = uniforms_.find(name);
    if (it != uniforms_.end()) return it->second;
    GLint loc = glGetUniformLocation(id_, name);
    uniforms_.emplace(name, loc);
    return loc;
}

}  // namespace gfx

// ---- The renderer ----------------------------------------------------------------------------

namespace {

using gfx::GpuMesh;
using gfx::GpuTexture;
using gfx::StreamVertex;
using gfx::UiVertex;

// Framebuffer with a colour and a depth renderbuffer, created by Target. An fbo of 0 means that
// the entry has only just been added to the map and has no GL objects yet.
struct Offscreen {
    GLuint fbo = 0, color = 0, depth = 0;
    int width = 0, height = 0;
};

// The value goes into the lowest two bits of the variant key and from there into the shader source
// as MODE, so a mode must fit in 0 to 3 and agree with the numbers the shaders test.
enum class ShadeMode : int { Tinted = 0, Unlit = 2, SoftDisc = 3 };

ShadeMode ModeOf(const Material* material) {
    return material != nullptr && material->shader == "Unlit" ? ShadeMode::Unlit : ShadeMode::Tinted;
}

// The shader the game registered for the material, or null for the built-in shadings.
const ShaderDefinition* DefinitionOf(const Material* material) {
    return material != nullptr ? ShaderLibrary::Find(material->shader) : nullptr;
}

// A float parameter as a shader reads it: absent or not finite is 0.
float ShaderFloat(const Material& material, const std::string& name) {
    const float v = material.GetFloat(name);
    return std::isfinite(v) ? v : 0.0f;
}

// Whether one of the switch's parameters is on: a texture that is set, or a float above 0.
bool SwitchOn(const Material& material, const ShaderSwitch& s) {
    for (const std::string& p : s.parameters)
        if (material.GetTexture(p) || ShaderFloat(material, p) > 0.0f) return true;
    return false;
}

// Whether the material draws blended: a base alpha below 1, or a shader that always blends.
bool IsBlended(const Material* material) {
    if (material == nullptr) return false;
    const ShaderDefinition* definition = DefinitionOf(material);
    // The threshold lets rounding noise in a full alpha still count as opaque, while the next step
    // of an 8-bit alpha, 254/255 or about 0.996, already makes the material blended.
    return material->color.a < 0.999f || (definition && definition->blended);
}

Vec4 V4(const Color& c) { return {c.r, c.g, c.b, c.a}; }

// Something to draw: opaque meshes nearest first, blended things after them, farther first (by
// depth along the view).
struct BlendItem {
    float distance = 0.0f;
    int order = 0;  // sprites: sorting order; meshes: the material's slot; others 0
    int kind = 0;   // 0 mesh, 1 sprite, 2 line, 3 trail, 4 particles
    // Not owned, and valid only while the scene keeps the component. It must be cast back to
    // exactly the pointer type it was stored from, which `kind` tells: Renderer for 0,
    // SpriteRenderer for 1, LineRenderer for 2, TrailRenderer for 3, ParticleSystem for 4.
    const void* component = nullptr;
};

// Saves the bound framebuffer and viewport and puts them back on scope exit.
struct FramebufferScope {
    // Only the draw binding is saved, but the destructor sets the draw and the read binding to it.
    // Declare the scope before binding a target, otherwise it saves the target itself.
    GLint fbo = 0;
    GLint viewport[4] = {0, 0, 0, 0};
    FramebufferScope() {
        glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &fbo);
        glGetIntegerv(GL_VIEWPORT, viewport);
    }
    ~FramebufferScope() {
        glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(fbo));
        glViewport(viewport[0], viewport[1], viewport[2], viewport[3]);
    }
};

}  // namespace

// GL objects and per-draw state behind GlRenderer. The camera and light fields are valid from the
// point where DrawCamera sets them until the next camera, and the vertex arrays are work space
// which the next draw overwrites.
struct GlRenderer::Impl {
    RendererSettings settings;
    bool ok = false;
    FontInfo fontInfo;
    gfx::FontAtlas font;
    gfx::Program sky, ui;
    // Mesh program variants by feature key (see MeshKey), each with the camera pass it last had
    // its per-pass uniforms for.
    struct Variant {
        gfx::Program program;
        // Starts at 0 while DrawCamera raises the renderer's own counter before its first draw, so
        // a variant built during a camera pass differs from it and receives the per-pass uniforms
        // at once.
        uint64_t pass = 0;
        bool built = false;
    };
    std::unordered_map<uint64_t, std::unique_ptr<Variant>> variants;
    uint64_t shaderLibraryVersion = 0;
    std::unordered_map<std::string, uint32_t> shaderIds;  // registered shaders by name, from 1
    uint64_t pass = 0;
    // The mesh program known to be in use, letting MeshProgram skip a redundant switch. Code that
    // puts another program in use must lead to this being reset to null before the next mesh draw,
    // as DrawCamera does.
    gfx::Program* current = nullptr;
    // Keyed by address, which a later mesh or texture may get again after the first is freed. The
    // weak pointer in the entry is what tells the two apart.
    std::unordered_map<const Mesh*, GpuMesh> meshes;
    std::unordered_map<const Texture*, GpuTexture> textures;
    std::map<std::pair<int, int>, Offscreen> offscreens;
    GLuint streamVao = 0, streamVbo = 0, streamEbo = 0;
    GLuint uiVao = 0, uiVbo = 0;
    GLuint skyVao = 0;
    GLuint white = 0;
    // Counts draws, not pictures shown: CaptureCamera and CaptureOver raise it as well as
    // DrawScene. Cache entries note it as their last use, and Sweep measures age with it.
    uint64_t frame = 0;
    Mesh scratch;  // a skinned mesh's pose
    // Shared by UploadMesh, sprites, ribbons and particles. Their contents hold only up to the GL
    // upload that follows, and keeping the vectors as members saves allocating them again for each
    // draw.
    std::vector<StreamVertex> streamVertices;
    std::vector<uint32_t> streamIndices;
    std::vector<UiVertex> uiVertices;
    std::vector<DrawnWidget> drawnWidgets;  // this frame's interface, for layout checks
    std::vector<BlendItem> blended, opaque;

    // Current camera.
    Mat4 viewProjection{1.0f};
    Vec3 eye{0.0f};
    Vec3 cameraRight{1, 0, 0}, cameraUp{0, 1, 0}, cameraForward{0, 0, 1};
    // The current scene's light: its first light, else the settings'.
    Vec3 lightDirection{0, -1, 0};
    Vec3 lightColor{1.0f}, specularColor{1.0f}, ambient{0.4f};
    void SetLight(const DirectionalLight* light);
    const DirectionalLight* Collect(Scene& scene, uint32_t mask);

    bool Init();
    void Release();

    GLuint TextureId(const std::shared_ptr<Texture>& texture, bool repeat);
    GpuMesh* MeshBuffers(const std::shared_ptr<Mesh>& mesh);
    void UploadMesh(GpuMesh& gpu, const Mesh& mesh);
    Offscreen& Target(int width, int height);
    // Draws `camera` over the target's own pixels and reads the result back.
    std::shared_ptr<Texture> CaptureOver(Camera& camera, RenderTexture& target);
    void Sweep();

    void DrawCamera(Camera& camera, const Viewport& viewport);
    void Clear(const Camera& camera);
    void DrawMeshRenderer(const Renderer& renderer, const SceneObject& object, size_t materialIndex);
    void DrawPart(const GpuMesh& gpu, size_t materialIndex, const Vec4& noColor);
    void DrawStream(const Mat4& model, const Material* material, ShadeMode mode, const Color& tint, GLuint texture,
                    bool lit);
    gfx::Program* MeshProgram(uint64_t key, const ShaderDefinition* definition);
    uint32_t ShaderId(const ShaderDefinition& definition);
    // Picks the variant for the material and sets everything of the draw but its vertices.
    void BindShaderParameters(gfx::Program& program, const ShaderDefinition& definition, const Material* material);
    gfx::Program* Prepare(const Mat4& model, const Material* material, ShadeMode mode, const SceneObject* object,
                          const Mesh* mesh, const Color& tint, bool lit, GLuint texture);
    void DrawSprite(const SpriteRenderer& sprite);
    void DrawRibbon(const std::vector<Vec3>& points, float startWidth, float endWidth, const Color& startColor,
                    const Color& endColor, bool loop, const MaterialSlots& slots);
    void DrawParticles(const ParticleSystem& system);

    void DrawCanvases(Scene& scene, const Viewport& viewport);
    void DrawUiObject(const SceneObject& object, const UiFrame& frame);
    void DrawImage(const SceneObject& object, const Image& image, const UiFrame& frame, const Color& tint);
    void DrawText(const SceneObject& object, const Text& text, const UiFrame& frame);
    void FlushUi(GLuint texture, int mode, const Color& outlineColor, float outline);
    void DrawDisc(Vec2 centre, float inner, float outer, const Color& color);
    void DrawJoysticks(Scene& scene);
};

// Key 0 is the plain variant: tinted, without light, texture or layers. Building it here shows
// early whether the mesh shaders compile at all; other variants wait for their first use. On
// failure the remaining GL names stay 0, which Release accepts.
bool GlRenderer::Impl::Init() {
    if (MeshProgram(0, nullptr) == nullptr || !sky.Build("sky", gfx::shaders::kSkyVertex, gfx::shaders::kSkyFragment) ||
        !ui.Build("ui", gfx::shaders::kUiVertex, gfx::shaders::kUiFragment))
        return false;
    glGenVertexArrays(1, &streamVao);
    glGenBuffers(1, &streamVbo);
    glGenBuffers(1, &streamEbo);
    glBindVertexArray(streamVao);
    glBindBuffer(GL_ARRAY_BUFFER, streamVbo);
    // The element buffer binding is part of the vertex array's state, so this must come after
    // streamVao is bound. DrawStream then needs to bind only the vertex array to get its index
    // buffer back.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, streamEbo);
    gfx::DescribeStreamVertex();

    glGenVertexArrays(1, &uiVao);
    glGenBuffers(1, &uiVbo);
    glBindVertexArray(uiVao);
    glBindBuffer(GL_ARRAY_BUFFER, uiVbo);
    gfx::Attribute(0, 2, sizeof(UiVertex), offsetof(UiVertex, position));
    gfx::Attribute(1, 2, sizeof(UiVertex), offsetof(UiVertex, uv));
    gfx::Attribute(2, 4, sizeof(UiVertex), offsetof(UiVertex, color));
    // Has no attributes, because the sky shader gets no vertex data from a buffer. The core
    // profile still refuses to draw without a bound vertex array, hence this empty one.
    glGenVertexArrays(1, &skyVao);
    glBindVertexArray(0);

    // One white texel stands in for a missing texture: multiplying by it changes nothing, so the
    // interface and shader textures need no untextured case. It has no mipmaps, which the default
    // minifying filter would require, so the filters below are set explicitly.
    const uint8_t px[4] = {255, 255, 255, 255};
    glGenTextures(1, &white);
    glBindTexture(GL_TEXTURE_2D, white);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, px);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);

    ui.Use();
    glUniform1i(ui.Uniform("uTexture"), 0);
    glUseProgram(0);
    return true;
}

// Called from the GlRenderer destructor before the Impl goes away. The mesh, sky and interface
// programs are not in here because their own destructors delete them afterwards, so the context
// must outlive the whole Impl.
void GlRenderer::Impl::Release() {
    for (auto& [_, m] : meshes) {
        glDeleteVertexArrays(1, &m.vao);
        glDeleteBuffers(1, &m.vbo);
        glDeleteBuffers(1, &m.ebo);
    }
    meshes.clear();
    for (auto& [_, t] : textures) glDeleteTextures(1, &t.id);
    textures.clear();
    for (auto& [_, o] : offscreens) {
        glDeleteFramebuffers(1, &o.fbo);
        glDeleteRenderbuffers(1, &o.color);
        glDeleteRenderbuffers(1, &o.depth);
    }
    offscreens.clear();
    if (streamVao) glDeleteVertexArrays(1, &streamVao);
    if (streamVbo) glDeleteBuffers(1, &streamVbo);
    if (streamEbo) glDeleteBuffers(1, &streamEbo);
    if (uiVao) glDeleteVertexArrays(1, &uiVao);
    if (uiVbo) glDeleteBuffers(1, &uiVbo);
    if (skyVao) glDeleteVertexArrays(1, &skyVao);
    if (white) glDeleteTextures(1, &white);
}

// Returns the GL name for a texture and uploads its pixels first if they are new or changed.
// Except on the early return of the white texture, it also binds the texture on the active unit,
// so callers select the unit before calling.
GLuint GlRenderer::Impl::TextureId(const std::shared_ptr<Texture>& texture, bool repeat) {
    if (!texture || texture->width() <= 0 || texture->height() <= 0) return white;
    GpuTexture& gpu = textures[texture.get()];
    // A new entry has an empty weak pointer and counts as stale. So does an entry whose texture
    // was freed and whose address now belongs to another one; the version alone could match by
    // chance and show the old picture.
    const bool stale = gpu.source.expired() || gpu.source.lock().get() != texture.get();
    if (gpu.id == 0) glGenTextures(1, &gpu.id);
    glBindTexture(GL_TEXTURE_2D, gpu.id);
    if (stale || gpu.version != texture->version()) {
        gpu.source = texture;
        gpu.version = texture->version();
        // Rows are handed over without padding. The value goes back to GL's default of 4 because
        // it is global state that other uploads would inherit.
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, texture->width(), texture->height(), 0, GL_RGBA, GL_UNSIGNED_BYTE,
                     texture->data());
        glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    }
    // Wrapping is stored in the texture object, not in the draw, and the same texture may serve as
    // a repeating main texture in one draw and as a clamped layer in another. It is therefore set
    // on each call, also when nothing is uploaded.
    const GLint wrap = repeat ? GL_REPEAT : GL_CLAMP_TO_EDGE;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
    gpu.lastUsed = frame;
    return gpu.id;
}

// Copies the mesh into the shared arrays and sends them to the buffers named in `gpu`, creating
// those only if it has none. Leaves the vertex array bound, and overwrites whatever streamVertices
// and streamIndices held.
void GlRenderer::Impl::UploadMesh(GpuMesh& gpu, const Mesh& m) {
    const size_t n = m.vertices.size();
    streamVertices.resize(n);
    for (size_t i = 0; i < n; ++i) {
        StreamVertex& v = streamVertices[i];
        v.position = m.vertices[i];
        // Normals, UVs and colours are used only if there is one for each vertex. An array of any
        // other length is ignored as a whole and replaced by a default, so no index can run past
        // its end.
        v.normal = m.normals.size() == n ? m.normals[i] : Vec3(0, 0, -1);
        v.uv = m.uvs.size() == n ? m.uvs[i] : Vec2(0.0f);
        v.color = m.colors.size() == n ? V4(m.colors[i]) : Vec4(1.0f);
    }
    // Triangles that name a vertex the mesh does not have are dropped, not drawn.
    streamIndices.clear();
    // One or two indices left over at the end of a range are ignored: with a range from 0 to 7,
    // triangles start at 0 and 3, and index 6 is not read.
    auto copy = [&](size_t from, size_t to) {
        for (size_t t = from; t + 2 < to; t += 3)
            if (m.triangles[t] < n && m.triangles[t + 1] < n && m.triangles[t + 2] < n)
                streamIndices.insert(streamIndices.end(), {m.triangles[t], m.triangles[t + 1], m.triangles[t + 2]});
    };
    gpu.subMeshes.clear();
    if (m.subMeshes.empty()) copy(0, m.triangles.size());
    for (const Mesh::SubMesh& sub : m.subMeshes) {
        // Both ends are clamped to the index array, so a sub-mesh that lies outside the mesh
        // becomes an empty range. It still gets its entry, which keeps sub-mesh numbers in step
        // with material slots.
        const size_t from = std::min(sub.firstIndex, m.triangles.size());
        const size_t to = std::min(m.triangles.size(), from + sub.indexCount);
        // Measured in the filtered indices rather than the mesh's own. With two sub-meshes of 6
        // indices and one bad triangle in the first, the ranges are 3 indices from 0 and 6 indices
        // from 3.
        const auto first = static_cast<GLsizei>(streamIndices.size());
        copy(from, to);
        gpu.subMeshes.push_back({first, static_cast<GLsizei>(streamIndices.size()) - first});
    }
    if (gpu.vao == 0) {
        glGenVertexArrays(1, &gpu.vao);
        glGenBuffers(1, &gpu.vbo);
        glGenBuffers(1, &gpu.ebo);
        glBindVertexArray(gpu.vao);
        glBindBuffer(GL_ARRAY_BUFFER, gpu.vbo);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, gpu.ebo);
        gfx::DescribeStreamVertex();
    } else {
        // Binding the vertex array brings back its element buffer, but GL_ARRAY_BUFFER is separate
        // state and has to be bound again. Without that, the vertices would go into whichever
        // buffer was bound last.
        glBindVertexArray(gpu.vao);
        glBindBuffer(GL_ARRAY_BUFFER, gpu.vbo);
    }
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(n * sizeof(StreamVertex)), streamVertices.data(), GL_DYNAMIC_DRAW);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(streamIndices.size() * sizeof(uint32_t)),
                 streamIndices.data(), GL_DYNAMIC_DRAW);
    gpu.indexCount = static_cast<GLsizei>(streamIndices.size());
    gpu.hasColors = m.colors.size() == n;
}

// Returns null for a mesh with nothing to draw. The pointer leads into the map and survives later
// insertions, since unordered_map does not move its elements, but not the erasing done by Sweep.
GpuMesh* GlRenderer::Impl::MeshBuffers(const std::shared_ptr<Mesh>& m) {
    if (!m || m->vertices.empty() || m->triangles.empty()) return nullptr;
    GpuMesh& gpu = meshes[m.get()];
    const bool stale = gpu.source.expired() || gpu.source.lock().get() != m.get();
    if (stale || gpu.version != m->version()) {
        gpu.source = m;
        gpu.version = m->version();
        UploadMesh(gpu, *m);
    }
    gpu.lastUsed = frame;
    return &gpu;
}

// Finds or creates the target of this exact size and leaves it bound for drawing and reading.
// Callers keep a FramebufferScope to get their own framebuffer back. An incomplete target is only
// logged, and the draw goes ahead.
Offscreen& GlRenderer::Impl::Target(int width, int height) {
    Offscreen& o = offscreens[{width, height}];
    if (o.fbo == 0) {
        o.width = width;
        o.height = height;
        glGenFramebuffers(1, &o.fbo);
        glGenRenderbuffers(1, &o.color);
        glGenRenderbuffers(1, &o.depth);
        glBindRenderbuffer(GL_RENDERBUFFER, o.color);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, width, height);
        glBindRenderbuffer(GL_RENDERBUFFER, o.depth);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, width, height);
        glBindFramebuffer(GL_FRAMEBUFFER, o.fbo);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, o.color);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, o.depth);
        if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE)
            LogError("gfx", "an offscreen target of " + std::to_string(width) + "x" + std::to_string(height) +
                                " is not complete; it reads back black");
    }
    glBindFramebuffer(GL_FRAMEBUFFER, o.fbo);
    return o;
}

// Copies the target's picture into an offscreen framebuffer, lets the camera draw on top and
// returns the pixels. If the shaders did not build, the camera is skipped and the copied picture
// comes back unchanged.
std::shared_ptr<Texture> GlRenderer::Impl::CaptureOver(Camera& camera, RenderTexture& target) {
    FramebufferScope keep;
    const int w = target.width(), h = target.height();
    Offscreen& o = Target(w, h);
    GLuint read = 0;
    glGenFramebuffers(1, &read);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, read);
    // TextureId uploads the target's pixels first if they changed, so the copy starts from the
    // current content and not from an older upload.
    glFramebufferTexture2D(GL_READ_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, TextureId(target.texture(), false), 0);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, o.fbo);
    glBlitFramebuffer(0, 0, w, h, 0, 0, w, h, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    // The blit needed different read and draw framebuffers; now both become the offscreen one.
    // ReadPixels takes from the read binding, so without this it would return the old picture
    // instead of the new drawing.
    glBindFramebuffer(GL_FRAMEBUFFER, o.fbo);
    glDeleteFramebuffers(1, &read);
    const Viewport vp{0, 0, w, h};
    if (ok) {
        ++frame;
        DrawCamera(camera, vp);
    }
    return ReadPixels(vp);
}

void GlRenderer::Impl::Sweep() {
    // Drop the GPU side of meshes and textures that are gone or were not drawn for a while.
    if (frame % 120 != 0) return;
    for (auto it = meshes.begin(); it != meshes.end();) {
        // Age is checked only on multiples of 120, so an entry lives somewhat longer than 600
        // draws. One last used at 100 stays at draw 600 (age 500) and is removed at 720 (age 620).
        // If it is drawn again later, it is simply uploaded anew.
        if (it->second.source.expired() || frame - it->second.lastUsed > 600) {
            glDeleteVertexArrays(1, &it->second.vao);
            glDeleteBuffers(1, &it->second.vbo);
            glDeleteBuffers(1, &it->second.ebo);
            it = meshes.erase(it);
        } else {
            ++it;
        }
    }
    for (auto it = textures.begin(); it != textures.end();) {
        if (it->second.source.expired() || frame - it->second.lastUsed > 600) {
            glDeleteTextures(1, &it->second.id);
            it = textures.erase(it);
        } else {
            ++it;
        }
    }
    while (offscreens.size() > 4) {
        auto& o = offscreens.begin()->second;
        glDeleteFramebuffers(1, &o.fbo);
        glDeleteRenderbuffers(1, &o.color);
        glDeleteRenderbuffers(1, &o.depth);
        offscreens.erase(offscreens.begin());
    }
}

// ---- Cameras ---------------------------------------------------------------------------------

void GlRenderer::Impl::Clear(const Camera& camera) {
    // glClear obeys the depth mask, and an earlier pass may have left it off. Without this line
    // the depth clear could do nothing, and old depths would hide the new picture.
    glDepthMask(GL_TRUE);
    glClearDepth(1.0);
    switch (camera.clearFlags) {
        case CameraClearFlags::Skybox: {
            // Colour is not cleared here, since the sky triangle is painted over it. Depth testing
            // is off for that triangle and DrawCamera switches it on again after Clear.
            glClear(GL_DEPTH_BUFFER_BIT);
            glDisable(GL_DEPTH_TEST);
            glDisable(GL_BLEND);
            sky.Use();
            glUniformMatrix4fv(sky.Uniform("uInverseViewProjection"), 1, GL_FALSE, &glm::inverse(viewProjection)[0][0]);
            glUniform4f(sky.Uniform("uHorizon"), 0.93f, 0.89f, 0.84f, 1.0f);
            glUniform4f(sky.Uniform("uZenith"), 0.52f, 0.70f, 0.92f, 1.0f);
            glUniform4f(sky.Uniform("uGround"), 0.55f, 0.5f, 0.46f, 1.0f);
            glBindVertexArray(skyVao);
            glDrawArrays(GL_TRIANGLES, 0, 3);
            break;
        }
        case CameraClearFlags::SolidColor: {
            const Color& c = camera.backgroundColor;
            glClearColor(c.r, c.g, c.b, c.a);
            glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
            break;
        }
        case CameraClearFlags::Depth: glClear(GL_DEPTH_BUFFER_BIT); break;
        case CameraClearFlags::Nothing: break;
    }
}

// The size is read before the insertion, so the first shader gets 1, the second 2, and 0 remains
// for the built-in shadings. A name that is already known keeps its number, even if its code was
// replaced.
uint32_t GlRenderer::Impl::ShaderId(const ShaderDefinition& definition) {
    auto [it, added] = shaderIds.try_emplace(definition.name, static_cast<uint32_t>(shaderIds.size() + 1));
    return it->second;
}

namespace {

constexpr int kLayerUnit = 1;   // paint layers: units 1..4
constexpr int kShaderUnit = 5;  // a registered shader's textures: units 5..8

// Key bits: 0-1 mode, 2 main texture, 3-5 paint layers, 7 lit, 8-15 the registered shader's
// switches, 32 and up the registered shader's id (0: none).
constexpr uint64_t kMainTexBit = 1u << 2, kLitBit = 1u << 7;
// A lit material with a main texture and two paint layers has key 0 + 4 + (2 << 3) + 128 = 148.
// The same material under the registered shader with id 1 has 148 + (1 << 32), plus the bits of
// its active switches.
constexpr int kLayerShift = 3, kSwitchShift = 8, kShaderShift = 32;

// Writes the head of the shader source for a key. The #version line has to come first, which is
// why it is produced here and placed before the shared code. Key 148 gives MODE 0, LAYERS 2,
// MAIN_TEX and LIT.
std::string VariantDefines(uint64_t key, const ShaderDefinition* definition) {
    std::string defines = "#version 330 core\n#define MODE " + std::to_string(key & 3u) + "\n#define LAYERS " +
                          std::to_string((key >> kLayerShift) & 7u) + "\n";
    if (key & kMainTexBit) defines += "#define MAIN_TEX\n";
    if (key & kLitBit) defines += "#define LIT\n";
    if (definition == nullptr) return defines;
    // These two tell the shared code that a function supplied by the registered shader follows.
    // MeshProgram appends that code after the shared source, so the define and the appended text
    // depend on the same strings.
    if (!definition->vertexCode.empty()) defines += "#define DEFORM\n";
    if (!definition->fragmentCode.empty()) defines += "#define SURFACE\n";
    for (size_t i = 0; i < definition->switches.size(); ++i)
        if (key & (uint64_t{1} << (kSwitchShift + i))) defines += "#define " + definition->switches[i].define + "\n";
    return defines;
}

}  // namespace

// Returns the variant for `key`, in use and with this camera's uniforms set, building it on first
// request. A failed build stays in the map and returns null from then on, so a broken shader is
// compiled and logged once rather than at each draw.
gfx::Program* GlRenderer::Impl::MeshProgram(uint64_t key, const ShaderDefinition* definition) {
    if (shaderLibraryVersion != ShaderLibrary::version()) {
        // A shader was registered or replaced: programs built from the old code are stale.
        shaderLibraryVersion = ShaderLibrary::version();
        // Ids survive a replacement, so the keys would still find the old programs unless these
        // are erased. Built-in variants have nothing above bit 31 and stay. A shader that failed
        // to build gets another chance this way.
        std::erase_if(variants, [](const auto& v) { return v.first >> kShaderShift != 0; });
        // The program pointed to may just have been erased, and a new one could be allocated at
        // the same address and be mistaken for the one in use.
        current = nullptr;
    }
    auto& slot = variants[key];
    if (!slot) {
        slot = std::make_unique<Variant>();
        const std::string defines = VariantDefines(key, definition);
        const std::string name = definition ? "mesh '" + definition->name + "'" : "mesh";
        const std::string vs = defines + gfx::shaders::kMeshVertex + (definition ? definition->vertexCode : "");
        const std::string fs = defines + gfx::shaders::kMeshFragment + (definition ? definition->fragmentCode : "");
        slot->built = slot->program.Build(name.c_str(), vs.c_str(), fs.c_str());
        if (slot->built) {
            slot->program.Use();
            // Sampler units are stored in the program and do not change, so setting them once
            // after the build is enough. The program must be in use for it, which is also why
            // `current` is updated below.
            glUniform1i(slot->program.Uniform("uMainTex"), 0);
            for (int i = 0; i < 4; ++i)
                glUniform1i(slot->program.Uniform(("uLayer" + std::to_string(i)).c_str()), kLayerUnit + i);
            if (definition)
                for (size_t i = 0; i < definition->textures.size(); ++i)
                    glUniform1i(slot->program.Uniform(("u" + definition->textures[i]).c_str()),
                                kShaderUnit + static_cast<int>(i));
            current = &slot->program;
        }
    }
    if (!slot->built) return nullptr;
    gfx::Program& program = slot->program;
    if (current != &program) {
        program.Use();
        current = &program;
    }
    // A variant receives the camera and light values at its first draw in a pass. The next draws
    // with it find the numbers equal and skip the seven writes' worth of camera and light setup,
    // as long as those values stay fixed during the pass.
    if (slot->pass != pass) {
        // What every draw of this camera shares.
        slot->pass = pass;
        glUniformMatrix4fv(program.Uniform("uViewProjection"), 1, GL_FALSE, &viewProjection[0][0]);
        glUniform3f(program.Uniform("uLightDirection"), lightDirection.x, lightDirection.y, lightDirection.z);
        glUniform3f(program.Uniform("uLightColor"), lightColor.x, lightColor.y, lightColor.z);
        glUniform3f(program.Uniform("uSpecularColor"), specularColor.x, specularColor.y, specularColor.z);
        glUniform3f(program.Uniform("uAmbient"), ambient.x, ambient.y, ambient.z);
        glUniform3f(program.Uniform("uEye"), eye.x, eye.y, eye.z);
    }
    return &program;
}

namespace {

// The paint layers a material shows: the textures the paintable on the object names, else any
// "_PaintLayer" texture.
int PaintLayersOf(const Material* material, const SceneObject* object, std::shared_ptr<Texture> (&layers)[4]) {
    // Fills `layers` from the front and returns how many were found, at most 4. The count becomes
    // part of the variant key, so it decides which program is used.
    int count = 0;
    if (material == nullptr) return 0;
    // The mere presence of a paintable decides the source: if its layers yield no texture the
    // result is 0, and the material is not searched for names with the prefix.
    if (const PaintableMesh* paintable = object ? object->GetComponent<PaintableMesh>() : nullptr) {
        for (size_t i = 0; i < paintable->layerCount() && count < 4; ++i) {
            const PaintLayer* layer = paintable->layer(static_cast<int>(i));
            // A texture the material sets under the layer's name wins over the layer's own. A
            // layer with neither is skipped and the later ones move up: if only layers 0 and 2
            // have textures, they take slots 0 and 1.
            auto t = layer ? material->GetTexture(layer->name) : nullptr;
            if (!t && layer) t = layer->texture();
            if (t) layers[count++] = t;
        }
    } else {
        for (const auto& [name, t] : material->textures())
            if (t && name.rfind("_PaintLayer", 0) == 0 && count < 4) layers[count++] = t;
    }
    return count;
}

}  // namespace

// Passes the values a registered shader declares, each to the uniform named "u" plus the parameter
// name. The program must already be in use, as it is after MeshProgram.
void GlRenderer::Impl::BindShaderParameters(gfx::Program& program, const ShaderDefinition& definition,
                                            const Material* material) {
    // Stands in for a missing material, so that the uniforms get defined defaults. Skipping the
    // writes would leave the values of the previous draw in the program.
    static const Material none;
    const Material& m = material ? *material : none;
    for (const std::string& name : definition.floats)
        glUniform1f(program.Uniform(("u" + name).c_str()), ShaderFloat(m, name));
    for (const std::string& name : definition.colors) {
        const Color c = m.GetColor(name);
        glUniform4f(program.Uniform(("u" + name).c_str()), c.r, c.g, c.b, c.a);
    }
    for (size_t i = 0; i < definition.textures.size(); ++i) {
        // The unit is selected before TextureId runs, because that call may bind the texture for
        // uploading and would otherwise replace what another unit holds for this draw.
        glActiveTexture(GL_TEXTURE0 + kShaderUnit + static_cast<GLenum>(i));
        glBindTexture(GL_TEXTURE_2D, TextureId(m.GetTexture(definition.textures[i]), false));
    }
    glActiveTexture(GL_TEXTURE0);
}

// Turns a material and the wishes of the draw into a variant key, fetches that program and sets
// its uniforms and textures. On null the caller must draw nothing. Geometry is left to the caller,
// which binds its vertex array afterwards.
gfx::Program* GlRenderer::Impl::Prepare(const Mat4& model, const Material* material, ShadeMode mode,
                                        const SceneObject* object, const Mesh* m, const Color& tint, bool lit,
                                        GLuint texture) {
    // A registered shader shades meshes; streamed geometry (particles, ribbons, sprites) keeps the
    // mode it asks for.
    const ShaderDefinition* definition = mode == ShadeMode::Tinted ? DefinitionOf(material) : nullptr;
    std::shared_ptr<Texture> layers[4];
    const int layerCount = PaintLayersOf(material, object, layers);
    // A texture passed by the caller takes precedence over the material's. If hasMain is true
    // while `texture` is 0, the material exists and has a main texture, which the code below
    // relies on when it dereferences it.
    const bool hasMain = texture != 0 || (material && material->mainTexture);
    const bool shaded = lit && mode == ShadeMode::Tinted && (definition == nullptr || definition->lit);
    uint64_t key = static_cast<uint64_t>(mode) | (hasMain ? kMainTexBit : 0u) |
                   static_cast<uint64_t>(layerCount) << kLayerShift | (shaded ? kLitBit : 0u);
    if (definition) {
        key |= uint64_t{ShaderId(*definition)} << kShaderShift;
        // A switch's position picks its bit, so the third one sets bit 10, and VariantDefines
        // turns that bit back into the switch's define. The two loops must number the switches
        // alike.
        for (size_t i = 0; i < definition->switches.size(); ++i)
            if (material && SwitchOn(*material, definition->switches[i])) key |= uint64_t{1} << (kSwitchShift + i);
    }
    gfx::Program* program = MeshProgram(key, definition);
    if (program == nullptr) return nullptr;

    glUniformMatrix4fv(program->Uniform("uModel"), 1, GL_FALSE, &model[0][0]);
    if (shaded) {
        // Under uneven scaling the model matrix would tilt normals off their surface. With x
        // doubled, the direction (1, -1) along a surface becomes (2, -1); its normal (1, 1)
        // becomes (0.5, 1) through the inverse transpose, and their product is still 0.
        const glm::mat3 normalMatrix(glm::inverseTranspose(model));
        glUniformMatrix3fv(program->Uniform("uNormalMatrix"), 1, GL_FALSE, &normalMatrix[0][0]);
    }
    const Color base = material ? material->color : Color::White();
    glUniform4f(program->Uniform("uBaseColor"), base.r * tint.r, base.g * tint.g, base.b * tint.b, base.a * tint.a);
    if (shaded) glUniform1f(program->Uniform("uSmoothness"), material ? material->smoothness : 0.3f);
    if (hasMain) {
        glActiveTexture(GL_TEXTURE0);
        glBindTexture(GL_TEXTURE_2D, texture != 0 ? texture : TextureId(material->mainTexture, true));
        // The offset belongs to the material's own texture, so a texture given by the caller gets
        // zero. It is written in both cases, because the program would otherwise keep the offset
        // of its previous draw.
        const Vec2 offset = material && texture == 0 ? material->mainTextureOffset : Vec2(0.0f);
        glUniform2f(program->Uniform("uMainOffset"), offset.x, offset.y);
    }
    for (int i = 0; i < layerCount; ++i) {
        glActiveTexture(GL_TEXTURE0 + kLayerUnit + static_cast<GLenum>(i));
        glBindTexture(GL_TEXTURE_2D, TextureId(layers[i], false));
    }
    glActiveTexture(GL_TEXTURE0);
    if (definition) {
        // The centre is taken from the mesh asset, also for a skinned mesh whose baked pose is
        // what gets drawn. Streamed geometry passes no mesh, but it reaches this branch only in
        // Tinted mode.
        const Vec3 centre = m ? m->bounds().center : Vec3(0.0f);
        glUniform3f(program->Uniform("uMeshCentre"), centre.x, centre.y, centre.z);
        BindShaderParameters(*program, *definition, material);
    }
    return program;
}

// Draws one material slot of a mesh or skinned mesh renderer. It is called once for each slot, so
// program, uniforms and, for a skinned mesh with bones, the pose are set up anew every time.
void GlRenderer::Impl::DrawMeshRenderer(const Renderer& renderer, const SceneObject& object, size_t materialIndex) {
    const Material* material =
        materialIndex < renderer.sharedMaterials.size() ? renderer.sharedMaterials[materialIndex].get() : nullptr;
    const ShadeMode mode = ModeOf(material);
    Mat4 model = object.transform().LocalToWorld();
    std::shared_ptr<Mesh> shown;
    bool streamed = false;
    if (dynamic_cast<const MeshRenderer*>(&renderer) != nullptr) {
        if (const auto* filter = object.GetComponent<MeshFilter>()) shown = filter->sharedMesh;
    } else if (const auto* skinned = dynamic_cast<const SkinnedMeshRenderer*>(&renderer)) {
        shown = skinned->sharedMesh;
        // Only a skinned mesh with bones needs a pose computed and streamed. Without bones it is
        // drawn as it stands, through the same cache as a static mesh.
        if (shown && !skinned->bones.empty()) {
            skinned->BakeMesh(scratch);
            streamed = true;
        }
    }
    if (!shown) return;
    if (Prepare(model, material, mode, &object, shown.get(), Color::White(), true, 0) == nullptr) return;
    const ShaderDefinition* definition = DefinitionOf(material);
    // The colour attribute a mesh without vertex colours should show. White leaves the built-in
    // shading unchanged, while a registered shader may use the attribute for something else and
    // names its own value.
    const Vec4 noColor = definition ? definition->vertexColorWhenAbsent : Vec4(1.0f);
    if (streamed) {
        // Borrows the streaming buffers for the length of this draw. Because the vertex array is
        // not 0, UploadMesh fills these instead of creating new ones, and as GpuMesh has no
        // destructor nothing is deleted when it goes out of scope.
        GpuMesh temp;
        temp.vao = streamVao;
        temp.vbo = streamVbo;
        temp.ebo = streamEbo;
        UploadMesh(temp, scratch);
        DrawPart(temp, materialIndex, noColor);
        return;
    }
    GpuMesh* gpu = MeshBuffers(shown);
    if (gpu == nullptr) return;
    glBindVertexArray(gpu->vao);
    DrawPart(*gpu, materialIndex, noColor);
}

void GlRenderer::Impl::DrawPart(const GpuMesh& gpu, size_t materialIndex, const Vec4& noColor) {
    // Material i covers sub-mesh i; one past the sub-meshes (or of a mesh without any) covers all.
    GpuMesh::Range range{0, gpu.indexCount};
    if (materialIndex < gpu.subMeshes.size()) range = gpu.subMeshes[materialIndex];
    // Reached, for instance, when all triangles of a sub-mesh were dropped during the upload.
    if (range.count <= 0) return;
    if (!gpu.hasColors) {
        // With the array switched off, GL takes one constant value for the attribute at all
        // vertices. The white stored in the buffer by UploadMesh is thus bypassed in favour of the
        // colour the shader asks for.
        glDisableVertexAttribArray(3);
        glVertexAttrib4f(3, noColor.x, noColor.y, noColor.z, noColor.w);
    }
    // The last argument is an offset in bytes into the element buffer: a range starting at index 3
    // begins at byte 12.
    glDrawElements(GL_TRIANGLES, range.count, GL_UNSIGNED_INT,
                   reinterpret_cast<void*>(static_cast<size_t>(range.first) * sizeof(uint32_t)));
    // The switch is stored in the vertex array. For the streaming one, leaving it off would make
    // the sprites, ribbons and particles drawn next lose their vertex colours.
    if (!gpu.hasColors) glEnableVertexAttribArray(3);
}

// Uploads and draws what the caller has put into streamVertices and streamIndices. Nothing in
// between may call UploadMesh, which uses the same arrays. No object or mesh goes to Prepare, so
// paint layers can come only from the material itself.
void GlRenderer::Impl::DrawStream(const Mat4& model, const Material* material, ShadeMode mode, const Color& tint,
                                  GLuint texture, bool lit) {
    if (streamIndices.empty()) return;
    if (Prepare(model, material, mode, nullptr, nullptr, tint, lit, texture) == nullptr) return;
    glBindVertexArray(streamVao);
    glBindBuffer(GL_ARRAY_BUFFER, streamVbo);
    // Giving the buffer whole new contents lets the driver provide fresh storage, so it need not
    // wait for earlier draws that still read the previous data.
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(streamVertices.size() * sizeof(StreamVertex)),
                 streamVertices.data(), GL_STREAM_DRAW);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(streamIndices.size() * sizeof(uint32_t)),
                 streamIndices.data(), GL_STREAM_DRAW);
    glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(streamIndices.size()), GL_UNSIGNED_INT, nullptr);
}

// Builds the sprite's outline in its local plane and draws it unlit. A sprite must be set; Collect
// lists only renderers that have one.
void GlRenderer::Impl::DrawSprite(const SpriteRenderer& renderer) {
    const Sprite& sprite = *renderer.sprite;
    streamVertices.clear();
    streamIndices.clear();
    const auto& verts = sprite.vertices();
    const auto& uvs = sprite.uv();
    for (size_t i = 0; i < verts.size(); ++i) {
        Vec2 p = verts[i];
        // Mirrors about the sprite's local origin, not about the middle of its picture. It also
        // reverses the winding of the triangles, which has no effect here because DrawCamera turns
        // face culling off.
        if (renderer.flipX) p.x = -p.x;
        if (renderer.flipY) p.y = -p.y;
        streamVertices.push_back({Vec3(p, 0.0f), Vec3(0, 0, -1), i < uvs.size() ? uvs[i] : Vec2(0.0f), Vec4(1.0f)});
    }
    for (uint16_t t : sprite.triangles())
        if (t < verts.size()) streamIndices.push_back(t);
    const Material* material = renderer.sharedMaterials.empty() ? nullptr : renderer.sharedMaterials[0].get();
    // Only the colour of the renderer's material is carried over; its shader, textures and offset
    // do not affect a sprite. Prepare multiplies that colour by the renderer's own.
    Material plain("Unlit");
    if (material) plain.color = material->color;
    const GLuint texture = sprite.texture() ? TextureId(sprite.texture(), false) : white;
    DrawStream(renderer.gameObject().transform().LocalToWorld(), &plain, ShadeMode::Unlit, renderer.color, texture, false);
}

// Builds a band through world-space points, two vertices at each, turned towards the camera at
// every point. Width and colour run evenly by point number from start to end, not by the distance
// between the points.
void GlRenderer::Impl::DrawRibbon(const std::vector<Vec3>& points, float startWidth, float endWidth,
                                  const Color& startColor, const Color& endColor, bool loop, const MaterialSlots& slots) {
    streamVertices.clear();
    streamIndices.clear();
    const size_t n = points.size();
    if (n < 2) return;
    // A loop visits its first point again to close the band. Four points make 3 quads when open
    // and 4 when looped, and in the loop the end width and colour are reached back at the first
    // point.
    const size_t count = loop ? n + 1 : n;
    for (size_t i = 0; i < count; ++i) {
        const Vec3& p = points[i % n];
        // The direction at a point runs from its predecessor to its successor; the ends of an open
        // line use themselves for the missing one. In a loop of 4, steps 0 and 4 both use points 3
        // and 1, so the edges meet at the seam.
        const Vec3& prev = points[i == 0 ? (loop ? n - 1 : 0) : (i - 1) % n];
        const Vec3& next = points[i + 1 < count ? (i + 1) % n : (loop ? 1 % n : n - 1)];
        Vec3 along = next - prev;
        // Coinciding neighbours give no direction, and normalising a zero vector would produce NaN
        // positions. The check on `side` below does the same for a line that points straight at
        // the eye.
        if (glm::dot(along, along) < 1e-12f) along = cameraRight;
        Vec3 side = glm::cross(glm::normalize(along), eye - p);
        if (glm::dot(side, side) < 1e-12f) side = cameraUp;
        side = glm::normalize(side);
        const float t = static_cast<float>(i) / static_cast<float>(count - 1);
        // Half the width, since the vertices lie on either side of the point. From width 0.2 to 0,
        // the middle (t = 0.5) is 0.1 wide and w is 0.05.
        const float w = (startWidth + (endWidth - startWidth) * t) * 0.5f;
        const Color c = Lerp(startColor, endColor, t);
        streamVertices.push_back({p - side * w, -cameraForward, {t, 0.0f}, V4(c)});
        streamVertices.push_back({p + side * w, -cameraForward, {t, 1.0f}, V4(c)});
        if (i > 0) {
            // Vertices 2i and 2i + 1 are the two edges at point i, so a quad joins this pair to
            // the previous one. For i = 1, b is 0 and the triangles are 0, 1, 2 and 1, 3, 2.
            const auto b = static_cast<uint32_t>(2 * (i - 1));
            streamIndices.insert(streamIndices.end(), {b, b + 1, b + 2, b + 1, b + 3, b + 2});
        }
    }
    const Material* material = slots.sharedMaterials.empty() ? nullptr : slots.sharedMaterials[0].get();
    DrawStream(Mat4(1.0f), material, ShadeMode::Unlit, Color::White(), 0, false);
}

void GlRenderer::Impl::DrawParticles(const ParticleSystem& system) {
    streamVertices.clear();
    streamIndices.clear();
    for (const Particle& p : system.particles()) {
        const Vec3 c = system.WorldPosition(p);
        const float h = p.size * 0.5f;
        // The negated comparison rejects a NaN size as well as zero and negative ones. Adding the
        // coordinates tests the three at once, because a NaN or an infinity in one of them leaves
        // the sum not finite.
        if (!(h > 0.0f) || !std::isfinite(c.x + c.y + c.z)) continue;
        const Vec3 r = cameraRight * h, u = cameraUp * h;
        // Taken from the vertices written so far and not from the particle's number, so that
        // skipped particles leave no gap in the indices.
        const auto b = static_cast<uint32_t>(streamVertices.size());
        const Vec4 col = V4(p.color);
        streamVertices.push_back({c - r - u, -cameraForward, {0, 0}, col});
        streamVertices.push_back({c + r - u, -cameraForward, {1, 0}, col});
        streamVertices.push_back({c + r + u, -cameraForward, {1, 1}, col});
        streamVertices.push_back({c - r + u, -cameraForward, {0, 1}, col});
        streamIndices.insert(streamIndices.end(), {b, b + 1, b + 2, b, b + 2, b + 3});
    }
    const Material* material = system.sharedMaterials.empty() ? nullptr : system.sharedMaterials[0].get();
    const bool textured = material && material->mainTexture;
    DrawStream(Mat4(1.0f), material, textured ? ShadeMode::Unlit : ShadeMode::SoftDisc, Color::White(), 0, false);
}

// Sorts what the camera sees into opaque and blended draws; returns the scene's light.
const DirectionalLight* GlRenderer::Impl::Collect(Scene& scene, uint32_t mask) {
    blended.clear();
    opaque.clear();
    const DirectionalLight* light = nullptr;
    // How far along the view an object lies: flat layers facing the camera (a picture, the line
    // printed on it, a trail over it) sort by their depth wherever they stand across the view.
    auto distanceTo = [&](const SceneObject& o) { return glm::dot(o.transform().position() - eye, cameraForward); };
    scene.ForEachObject([&](SceneObject& object) {
        if (!object.activeInHierarchy()) return;
        // The light is looked up before the layer test, so an object on a layer this camera does
        // not show can still light its picture. The first enabled light in the scene's order wins.
        if (light == nullptr)
            if (auto* l = object.GetComponent<DirectionalLight>(); l && l->isActiveAndEnabled()) light = l;
        const int layer = object.layer();
        // Layers outside 0 to 31 have no bit in the mask and are drawn by any camera; the range
        // check also keeps the shift defined. Layer 5 is tested against mask bit 32.
        if (layer >= 0 && layer < 32 && (mask & (1u << layer)) == 0) return;
        for (const auto& component : object.components()) {
            if (component->IsDestroyed()) continue;
            Component* c = component.get();
            if (auto* r = dynamic_cast<Renderer*>(c)) {
                if (!r->enabled) continue;
                if (auto* s = dynamic_cast<SpriteRenderer*>(r)) {
                    if (s->sprite) blended.push_back({distanceTo(object), s->sortingOrder, 1, s});
                } else if (auto* l = dynamic_cast<LineRenderer*>(r)) {
                    if (l->positionCount() >= 2) blended.push_back({distanceTo(object), 0, 2, l});
                } else {
                    // One draw per material (over its sub-mesh), in slot order.
                    const float d = distanceTo(object);
                    // A renderer without materials still gets one draw, with a null material and
                    // the default shading.
                    const size_t count = std::max<size_t>(r->sharedMaterials.size(), 1);
                    for (size_t i = 0; i < count; ++i) {
                        const Material* m = i < r->sharedMaterials.size() ? r->sharedMaterials[i].get() : nullptr;
                        (IsBlended(m) ? blended : opaque).push_back({d, static_cast<int>(i), 0, r});
                    }
                }
            } else if (auto* trail = dynamic_cast<TrailRenderer*>(c)) {
                // One recorded point is enough, because DrawCamera adds the object's present
                // position and so has the two points a ribbon needs.
                if (trail->isActiveAndEnabled() && !trail->points().empty()) blended.push_back({distanceTo(object), 0, 3, trail});
            } else if (auto* ps = dynamic_cast<ParticleSystem*>(c)) {
                if (ps->isActiveAndEnabled() && ps->particleCount() > 0) blended.push_back({distanceTo(object), 0, 4, ps});
            }
        }
    });
    return light;
}

// Draws one camera's view into the bound framebuffer. The matrices and axes must be set first:
// Clear needs the matrix for the sky, Collect measures depth with the eye and forward axis, and
// ribbons and particles turn towards the camera with the others.
void GlRenderer::Impl::DrawCamera(Camera& camera, const Viewport& viewport) {
    glViewport(viewport.x, viewport.y, viewport.width, viewport.height);
    const Transform& ct = camera.transform();
    viewProjection = camera.projectionMatrix() * camera.worldToCameraMatrix();
    eye = ct.position();
    cameraRight = ct.right();
    cameraUp = ct.up();
    cameraForward = ct.forward();
    Clear(camera);

    glEnable(GL_DEPTH_TEST);
    // Equal depths pass, so a later opaque draw over the same surface, such as a further material
    // covering the whole mesh, is visible instead of being rejected.
    glDepthFunc(GL_LEQUAL);
    glDepthMask(GL_TRUE);
    glDisable(GL_CULL_FACE);
    glDisable(GL_BLEND);
    // The new number makes the uniforms of every variant out of date. `current` is forgotten too,
    // since the sky or the interface may have put another program in use since the last mesh draw.
    ++pass;
    current = nullptr;

    Scene* scene = camera.scene();
    if (scene == nullptr) return;
    // Has to come before the first mesh draw: a variant takes the light values once in a pass and
    // would keep the previous camera's.
    SetLight(Collect(*scene, camera.cullingMask));
    // Opaque meshes nearest first, so the depth test spares the shading of what they hide.
    std::stable_sort(opaque.begin(), opaque.end(), [](const BlendItem& a, const BlendItem& b) { return a.distance < b.distance; });
    for (const BlendItem& item : opaque) {
        auto* r = static_cast<const Renderer*>(item.component);
        DrawMeshRenderer(*r, r->gameObject(), static_cast<size_t>(item.order));
    }

    // Blended geometry: by the sprites' sorting order (everything else sorts as order 0), then
    // farther first, so that a trail or a line in front of a sprite shows over it.
    std::stable_sort(blended.begin(), blended.end(), [](const BlendItem& a, const BlendItem& b) {
        // For meshes `order` holds the material slot, which must not be taken for a sorting order.
        // With sprites of order 1 at depth 2 and order 0 at depth 3 and a trail at depth 5, the
        // trail is drawn first, then order 0, then order 1.
        const int orderA = a.kind == 1 ? a.order : 0, orderB = b.kind == 1 ? b.order : 0;
        if (orderA != orderB) return orderA < orderB;
        if (a.component == b.component) return a.order < b.order;  // a renderer's materials in slot order
        return a.distance > b.distance;
    });
    glEnable(GL_BLEND);
    // Colour is mixed by the source alpha, but alpha itself accumulates as coverage: half over
    // half gives 0.5 + 0.5 * 0.5 = 0.75. With the colour factors it would come out as 0.5, and
    // captured pictures would be too transparent.
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    // Blended items are still hidden by opaque ones in front of them but write no depth, so they
    // cannot cut holes into each other. Their visibility among themselves comes from the sorted
    // order alone.
    glDepthMask(GL_FALSE);
    for (const BlendItem& item : blended) {
        switch (item.kind) {
            case 0: {
                auto* r = static_cast<const Renderer*>(item.component);
                DrawMeshRenderer(*r, r->gameObject(), static_cast<size_t>(item.order));
                break;
            }
            case 1: DrawSprite(*static_cast<const SpriteRenderer*>(item.component)); break;
            case 2: {
                auto* l = static_cast<const LineRenderer*>(item.component);
                DrawRibbon(l->WorldPositions(), l->startWidth, l->endWidth, l->startColor, l->endColor, l->loop, *l);
                break;
            }
            case 3: {
                auto* t = static_cast<const TrailRenderer*>(item.component);
                // Oldest point first, through the newest, to where the object is now.
                std::vector<Vec3> points;
                points.reserve(t->points().size() + 1);
                for (const auto& p : t->points()) points.push_back(p.position);
                points.push_back(t->transform().position());
                std::reverse(points.begin(), points.end());  // the head first: startWidth at the head
                DrawRibbon(points, t->startWidth, t->endWidth, t->startColor, t->endColor, false, *t);
                break;
            }
            case 4: DrawParticles(*static_cast<const ParticleSystem*>(item.component)); break;
            default: break;
        }
    }
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
    glBindVertexArray(0);
}

// Takes direction and colours from the scene's light, or from the settings when it is null. A
// direction of zero length becomes straight down, as it cannot be normalised. A settings colour of
// 1 gives 0.75 for diffuse light but 1 for highlights.
void GlRenderer::Impl::SetLight(const DirectionalLight* light) {
    auto rgb = [](const Color& c, float k) { return Vec3(c.r, c.g, c.b) * k; };
    Vec3 direction = light ? light->transform().forward() : settings.lightDirection;
    lightDirection = glm::length(direction) > 0.0f ? glm::normalize(direction) : Vec3(0, -1, 0);
    // The settings' light colour is what a surface facing it gets at three quarters.
    lightColor = light ? rgb(light->color, light->intensity) : rgb(settings.lightColor, 0.75f);
    specularColor = light ? rgb(light->color, light->intensity) : rgb(settings.lightColor, 1.0f);
    ambient = light ? rgb(light->ambient, 1.0f) : rgb(settings.ambientColor, 1.0f);
}

// ---- Interface -------------------------------------------------------------------------------

void GlRenderer::Impl::FlushUi(GLuint texture, int mode, const Color& outlineColor, float outline) {
    // Draws the collected triangles as one batch and empties the array for the next widget. The
    // interface program and vertex array must already be active, which DrawCanvases sees to.
    // Images and discs pass mode 0, text passes mode 1.
    if (uiVertices.empty()) return;
    glUniform1i(ui.Uniform("uMode"), mode);
    glUniform4f(ui.Uniform("uOutlineColor"), outlineColor.r, outlineColor.g, outlineColor.b, outlineColor.a);
    glUniform1f(ui.Uniform("uOutline"), outline);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, texture);
    glBindBuffer(GL_ARRAY_BUFFER, uiVbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(uiVertices.size() * sizeof(UiVertex)), uiVertices.data(),
                 GL_STREAM_DRAW);
    glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(uiVertices.size()));
    uiVertices.clear();
}

namespace {

// The box around `points`, in screen pixels.
PixelRect BoxAround(const Vec2* points, size_t count) {
    // The box starts from the first point; starting from zero would stretch it to the screen's
    // corner. With no points the result is an empty box at the origin.
    Vec2 lo(0.0f), hi(0.0f);
    for (size_t i = 0; i < count; ++i) {
        lo = i == 0 ? points[i] : glm::min(lo, points[i]);
        hi = i == 0 ? points[i] : glm::max(hi, points[i]);
    }
    return PixelRect{lo.x, lo.y, hi.x - lo.x, hi.y - lo.y};
}

PixelRect Union(const PixelRect& a, const PixelRect& b) {
    const float x = std::min(a.x, b.x), y = std::min(a.y, b.y);
    return PixelRect{x, y, std::max(a.xMax(), b.xMax()) - x, std::max(a.yMax(), b.yMax()) - y};
}

}  // namespace

// Draws the filled part of an image as a triangle fan and records its box on the screen. Fewer
// than three fan points or a fully transparent colour means no drawing and no record.
void GlRenderer::Impl::DrawImage(const SceneObject& object, const Image& image, const UiFrame& frame, const Color& tint) {
    const std::vector<Vec2> fan = image.FilledFan();
    if (fan.size() < 3) return;
    const Vec2 lo = frame.localMin(), size = frame.size;
    Vec2 uvLo(0.0f), uvSize(1.0f);
    GLuint texture = white;
    if (image.sprite && image.sprite->texture()) {
        const auto& t = image.sprite->texture();
        const PixelRect& r = image.sprite->rect();
        // Turns the sprite's pixel rectangle into texture coordinates. A rectangle 64 wide at x =
        // 32 in a texture 128 wide starts at 0.25 and spans 0.5, so the fan point at half the
        // width reads at 0.5.
        uvLo = {r.x / static_cast<float>(t->width()), r.y / static_cast<float>(t->height())};
        uvSize = {r.width / static_cast<float>(t->width()), r.height / static_cast<float>(t->height())};
        texture = TextureId(t, false);
    }
    const Color c{image.color.r * tint.r, image.color.g * tint.g, image.color.b * tint.b, image.color.a * tint.a};
    if (c.a <= 0.0f) return;
    auto vertex = [&](Vec2 f) {
        // A fan point is a fraction of the rectangle. The same fraction gives the position and the
        // texture coordinate, so a partly filled image is cut off and not squeezed.
        const Vec4 p = frame.toScreen * Vec4(lo + f * size, 0.0f, 1.0f);
        return UiVertex{{p.x, p.y}, uvLo + f * uvSize, V4(c)};
    };
    // The triangles share the first point: five points give (0, 1, 2), (0, 2, 3) and (0, 3, 4).
    for (size_t i = 1; i + 1 < fan.size(); ++i) {
        uiVertices.push_back(vertex(fan[0]));
        uiVertices.push_back(vertex(fan[i]));
        uiVertices.push_back(vertex(fan[i + 1]));
    }
    PixelRect box;
    for (size_t i = 0; i < fan.size(); ++i) {
        const Vec2 p = vertex(fan[i]).position;
        box = i == 0 ? PixelRect{p.x, p.y, 0.0f, 0.0f} : Union(box, PixelRect{p.x, p.y, 0.0f, 0.0f});
    }
    drawnWidgets.push_back({&object, DrawnWidget::Kind::Image, box});
    FlushUi(texture, 0, Color::Clear(), 0.0f);
}

void GlRenderer::Impl::DrawText(const SceneObject& object, const Text& text, const UiFrame& frame) {
    // Written as a negation so that a NaN font size is refused along with zero and negative ones;
    // the size is a divisor further down.
    if (!font.loaded() || text.text.empty() || !(text.fontSize > 0.0f)) return;
    const auto quads = gfx::LayoutText(font, text, frame.localMin(), frame.localMax());
    if (quads.empty()) return;
    auto at = [&](Vec2 p) {
        const Vec4 s = frame.toScreen * Vec4(p, 0.0f, 1.0f);
        return Vec2(s.x, s.y);
    };
    float outline = 0.0f;
    // Converts the outline's width from reference pixels to em and then to steps of the distance
    // field. A width of 2 at font size 40 is 0.05 em, which is multiplied by the change per em.
    // The cap at 0.45 limits how far the shader's threshold can move.
    if (text.outlineDistance > 0.0f && std::isfinite(text.outlineDistance))
        outline = std::min(0.45f, text.outlineDistance / text.fontSize * font.distancePerEm());
    // The ink: each quad less the distance field's room around the glyph, plus the outline's
    // reach (reference pixels), from the glyphs that show at all.
    const float outlineReach = outline > 0.0f && text.outlineColor.a > 0.0f ? text.outlineDistance : 0.0f;
    bool inked = false;
    PixelRect ink;
    for (const auto& q : quads) {
        const Vec4 col = V4(q.color);
        const UiVertex a{at(q.lo), q.uvLo, col}, b{at({q.hi.x, q.lo.y}), {q.uvHi.x, q.uvLo.y}, col},
            c{at(q.hi), q.uvHi, col}, d{at({q.lo.x, q.hi.y}), {q.uvLo.x, q.uvHi.y}, col};
        uiVertices.insert(uiVertices.end(), {a, b, c, a, c, d});
        // A transparent glyph without a visible outline is left out of the ink box, though its
        // quad stays in the batch.
        if (q.color.a <= 0.0f && outlineReach <= 0.0f) continue;
        // With a padding of 0.1 em at size 40 and an outline reaching 1, the quad shrinks by 4 - 1
        // = 3 on each side. The limit of half the shorter side lets a small quad shrink to its
        // middle but not turn inside out.
        const float inset = std::min(font.padding() * text.fontSize - outlineReach, 0.5f * std::min(q.hi.x - q.lo.x, q.hi.y - q.lo.y));
        const Vec2 lo = q.lo + Vec2(inset), hi = q.hi - Vec2(inset);
        // All four corners are transformed, because a rotated frame turns the rectangle and two
        // opposite corners would no longer give its extent on the screen.
        const Vec2 corners[4] = {at(lo), at({hi.x, lo.y}), at(hi), at({lo.x, hi.y})};
        const PixelRect glyph = BoxAround(corners, 4);
        ink = inked ? Union(ink, glyph) : glyph;
        inked = true;
    }
    if (inked) drawnWidgets.push_back({&object, DrawnWidget::Kind::Text, ink});
    FlushUi(font.texture(), 1, text.outlineColor, outline);
}

// Draws an object's image, then its text, then its children, so children cover their parent and
// later siblings cover earlier ones. A button's tint goes to the image on the same object only,
// not to its text or children.
void GlRenderer::Impl::DrawUiObject(const SceneObject& object, const UiFrame& frame) {
    if (!object.activeInHierarchy()) return;
    Color tint = Color::White();
    if (const Button* button = FindWidget<Button>(object)) tint = button->CurrentTint();
    if (const Image* image = FindWidget<Image>(object); image && image->enabled) DrawImage(object, *image, frame, tint);
    if (const Text* text = FindWidget<Text>(object); text && text->enabled) DrawText(object, *text, frame);
    for (const auto& child : object.children()) {
        if (!child->activeSelf()) continue;
        DrawUiObject(*child, UiLayout::ChildFrame(frame, *child));
    }
}

// A disc (inner 0) or a ring around `centre`, in screen pixels.
void GlRenderer::Impl::DrawDisc(Vec2 centre, float inner, float outer, const Color& color) {
    // Each segment spans 7.5 degrees and adds two triangles, 288 vertices in total. With an inner
    // radius of 0 the second triangle has two equal corners and covers nothing, so a full disc
    // needs no code of its own.
    constexpr int kSegments = 48;
    const Vec4 c = V4(color);
    for (int i = 0; i < kSegments; ++i) {
        const float a0 = 6.2831853f * static_cast<float>(i) / kSegments, a1 = 6.2831853f * static_cast<float>(i + 1) / kSegments;
        const Vec2 d0(std::cos(a0), std::sin(a0)), d1(std::cos(a1), std::sin(a1));
        const UiVertex o0{centre + d0 * outer, {0, 0}, c}, o1{centre + d1 * outer, {0, 0}, c};
        const UiVertex i0{centre + d0 * inner, {0, 0}, c}, i1{centre + d1 * inner, {0, 0}, c};
        uiVertices.insert(uiVertices.end(), {i0, o0, o1, i0, o1, i1});
    }
    FlushUi(white, 0, Color::Clear(), 0.0f);
}

// The floating joystick, over everything while the finger holds it: a ring of its reach and the
// handle under the finger.
void GlRenderer::Impl::DrawJoysticks(Scene& scene) {
    scene.ForEachObject([&](SceneObject& object) {
        if (!object.activeInHierarchy()) return;
        const Joystick* stick = object.GetComponent<Joystick>();
        if (stick == nullptr || !stick->isActiveAndEnabled() || !stick->isHeld()) return;
        // The lower limit of 1 keeps the shapes from vanishing or inverting. For a radius of 100,
        // the ring lies between 92 and 100, the dark disc ends at 92 so that the translucent areas
        // do not overlap, and the handle has a radius of 40.
        const float r = std::max(stick->radius, 1.0f);
        DrawDisc(stick->centrePosition(), r * 0.92f, r, Color{1.0f, 1.0f, 1.0f, 0.55f});
        DrawDisc(stick->centrePosition(), 0.0f, r * 0.92f, Color{0.0f, 0.0f, 0.0f, 0.18f});
        DrawDisc(stick->handlePosition(), 0.0f, r * 0.4f, Color{1.0f, 1.0f, 1.0f, 0.8f});
    });
}

void GlRenderer::Impl::DrawCanvases(Scene& scene, const Viewport& viewport) {
    // Emptied before the size check, so that a scene without a screen reports no widgets left over
    // from the previous draw.
    drawnWidgets.clear();
    const Screen& screen = scene.engine().screen();
    if (screen.width <= 0 || screen.height <= 0) return;
    glViewport(viewport.x, viewport.y, viewport.width, viewport.height);
    glDisable(GL_DEPTH_TEST);
    glDepthMask(GL_FALSE);
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    ui.Use();
    // The shader gets the size of the scene's screen while the viewport may have another. Layout
    // is done in screen pixels, and the picture is scaled to the area being drawn.
    glUniform2f(ui.Uniform("uScreen"), static_cast<float>(screen.width), static_cast<float>(screen.height));
    glBindVertexArray(uiVao);
    for (Canvas* canvas : ShowingCanvases(scene)) {
        if (canvas == nullptr || canvas->IsDestroyed()) continue;
        DrawUiObject(canvas->gameObject(), UiLayout::CanvasFrame(*canvas, screen));
    }
    DrawJoysticks(scene);
    glBindVertexArray(0);
    // Depth writing goes back on for the next clear. The depth test stays off here; DrawCamera
    // enables it itself.
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
}

// ---- GlRenderer ------------------------------------------------------------------------------

GlRenderer::GlRenderer(RendererSettings settings) : impl_(std::make_unique<Impl>()) {
    // The settings have to be in place before the font lookup below. A missing font does not
    // change `ok`: scenes and images are still drawn, only DrawText returns early.
    impl_->settings = std::move(settings);
    impl_->ok = impl_->Init();
    if (!impl_->ok) LogError("gfx", "the renderer could not build its shaders; nothing is drawn");
    const auto regular = FindFontFile(impl_->settings.fontFile);
    if (regular.empty()) {
        LogWarning("gfx", impl_->settings.fontFile.empty()
                              ? "DejaVu Sans is not in the usual font folders (install fonts-dejavu-core or set DYESHOP_FONT); texts are not drawn"
                              : "font file '" + impl_->settings.fontFile.string() + "' does not exist; texts are not drawn");
        return;
    }
    std::filesystem::path bold = regular;
    // Looks for the bold face beside the regular one, with the same extension: Name.ttf leads to
    // Name-Bold.ttf. If that file is absent, Load receives an empty path for it.
    bold.replace_filename(regular.stem().string() + "-Bold" + regular.extension().string());
    std::error_code ec;
    if (!std::filesystem::is_regular_file(bold, ec)) bold.clear();
    impl_->fontInfo.regular = regular;
    impl_->fontInfo.bold = bold;
    impl_->fontInfo.loaded = impl_->ok && impl_->font.Load(regular, bold);
}

// The hook holds a pointer to this renderer, so it is removed before anything is released. Only a
// renderer that installed the hook clears it.
GlRenderer::~GlRenderer() {
    if (hookInstalled_) Camera::SetRenderHook(nullptr);
    impl_->Release();
}

bool GlRenderer::ok() const { return impl_->ok; }
const std::vector<DrawnWidget>& GlRenderer::DrawnInterface() const { return impl_->drawnWidgets; }
const FontInfo& GlRenderer::font() const { return impl_->fontInfo; }

// Draws the cameras without a target texture in the order AllCameras gives, then the interface
// once over them. Draws into whatever framebuffer is bound. Sweep comes last, when the pointers
// into the caches are no longer in use.
void GlRenderer::DrawScene(Scene& scene, const Viewport& viewport) {
    if (!impl_->ok) return;
    ++impl_->frame;
    glViewport(viewport.x, viewport.y, viewport.width, viewport.height);
    // Clears stay inside the picture (a window's bars around it are the window's).
    glEnable(GL_SCISSOR_TEST);
    // glClear is not limited by the viewport, only by the scissor rectangle, so both are set to
    // the same area.
    glScissor(viewport.x, viewport.y, viewport.width, viewport.height);
    auto cameras = Camera::AllCameras(scene);
    bool drewCamera = false;
    for (Camera* camera : cameras) {
        if (camera->targetTexture) continue;
        impl_->DrawCamera(*camera, viewport);
        drewCamera = true;
    }
    if (!drewCamera) {
        // No camera sees the screen: what shows is black, as on a phone.
        glDepthMask(GL_TRUE);
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    }
    impl_->DrawCanvases(scene, viewport);
    glDisable(GL_SCISSOR_TEST);
    impl_->Sweep();
}

void GlRenderer::Finish() const { glFinish(); }

// Reads from the framebuffer currently bound for reading, so callers must still have their target
// bound. A size below 1 is raised to 1, and rows arrive bottom first, as GL delivers them. Marking
// the texture changed makes a later use on the GPU upload it.
std::shared_ptr<Texture> GlRenderer::ReadPixels(const Viewport& viewport) {
    auto out = std::make_shared<Texture>(std::max(viewport.width, 1), std::max(viewport.height, 1));
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(viewport.x, viewport.y, out->width(), out->height(), GL_RGBA, GL_UNSIGNED_BYTE, out->data());
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    out->MarkChanged();
    return out;
}

std::shared_ptr<Texture> GlRenderer::CaptureScene(Scene& scene) {
    const Screen& screen = scene.engine().screen();
    return CaptureScene(scene, screen.width, screen.height);
}

// Leaves the picture in the offscreen target without reading it back, which spares the wait for
// the GPU that a capture brings. The caller's framebuffer and viewport return when `keep` goes out
// of scope.
void GlRenderer::DrawOffscreen(Scene& scene, int width, int height) {
    const int w = std::max(width, 1), h = std::max(height, 1);
    FramebufferScope keep;
    impl_->Target(w, h);
    DrawScene(scene, Viewport{0, 0, w, h});
}

std::shared_ptr<Texture> GlRenderer::CaptureScene(Scene& scene, int width, int height) {
    const int w = std::max(width, 1), h = std::max(height, 1);
    FramebufferScope keep;
    impl_->Target(w, h);
    const Viewport vp{0, 0, w, h};
    DrawScene(scene, vp);
    // Must run while `keep` is still alive, because its destructor binds the caller's framebuffer
    // again.
    auto picture = ReadPixels(vp);
    // The screen has no transparency.
    Rgba8* p = picture->data();
    for (size_t i = 0, n = static_cast<size_t>(w) * h; i < n; ++i) p[i].a = 255;
    return picture;
}

// Draws a single camera without the interface and keeps the alpha it produced, unlike
// CaptureScene. It does not run Sweep, though it advances the count by which cache entries age.
std::shared_ptr<Texture> GlRenderer::CaptureCamera(Camera& camera, int width, int height) {
    width = std::max(width, 1);
    height = std::max(height, 1);
    FramebufferScope keep;
    impl_->Target(width, height);
    const Viewport vp{0, 0, width, height};
    if (impl_->ok) {
        ++impl_->frame;
        impl_->DrawCamera(camera, vp);
    }
    return ReadPixels(vp);
}

// Renders a camera into its target texture by way of an offscreen framebuffer and a copy on the
// CPU side. With no target texture it draws at the screen's size and the picture is discarded; a
// camera without a scene uses a default Screen, which CaptureCamera raises to at least 1 by 1.
void GlRenderer::RenderCamera(Camera& camera) {
    if (!camera.targetTexture) {
        const Screen& s = camera.scene() ? camera.scene()->engine().screen() : Screen{};
        CaptureCamera(camera, s.width, s.height);
        return;
    }
    RenderTexture& target = *camera.targetTexture;
    const bool keepsColour = camera.clearFlags == CameraClearFlags::Depth || camera.clearFlags == CameraClearFlags::Nothing;
    // A camera that clears only depth draws over what its target holds (a new one is clear).
    auto picture = keepsColour ? impl_->CaptureOver(camera, target) : CaptureCamera(camera, target.width(), target.height());
    Texture& into = *target.texture();
    // The copy takes the whole picture as one block, so both must have the same size; otherwise
    // the target keeps its old content. MarkChanged then makes TextureId upload the new pixels at
    // the next use.
    if (into.width() == picture->width() && into.height() == picture->height()) {
        std::memcpy(into.data(), picture->data(), static_cast<size_t>(into.width()) * into.height() * sizeof(Rgba8));
        into.MarkChanged();
    }
}

void GlRenderer::InstallCameraHook() {
    // The hook stores the bare `this`, so the renderer must stay at its address while installed.
    // The flag tells the destructor to take the hook out again.
    Camera::SetRenderHook([this](Camera& camera) { RenderCamera(camera); });
    hookInstalled_ = true;
}

}  // namespace engine
