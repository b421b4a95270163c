/*
 * Keeps a paintable's layers, each a texture tied to a bake of the surface mesh, and supplies the
 * stroke core and texture sampling that brushes paint with. Stroke::Begin asks the paintable
 * whether it takes paint, has EnsureBake match the bake to the current mesh, then gathers masks
 * and tallies; End publishes the texture change and lets the tallies go. Tallies depend on both
 * the pixels and the bake's entry order, so whatever replaces either one wholesale drops them and
 * gives the layer a new generation. A registry of enabled paintables serves the scene-wide ray
 * search.
 */
#include "platform/packages/paint/PaintableMesh.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "platform/core/Log.h"
#include "platform/packages/paint/PaintRegistry.h"
#include "platform/packages/paint/PaintStroke.h"
#include "platform/render/MeshRenderers.h"
#include "platform/render/Renderer.h"
#include "platform/scene/Scene.h"
#include "platform/scene/SceneObject.h"

namespace engine {
namespace {

detail::Registry<PaintableMesh>& Paintables() {
    static detail::Registry<PaintableMesh> registry;
    return registry;
}

// One counter serves all paintables, so a number is not reused between layers, and the first one
// handed out is 1.
uint64_t NextGeneration() {
    static uint64_t generation = 0;
    return ++generation;
}

std::string ObjectName(const PaintableMesh& p) {
    return p.attached() ? "'" + p.gameObject().name() + "'" : std::string("(no object)");
}

}  // namespace

// ---- Sampling -----------------------------------------------------------------------------------

namespace {
// Floor without a library call (the default x86-64 target has no rounding instruction).
int FastFloor(float f) {
    // The cast truncates toward zero, which is too high for negative fractions: -0.5 becomes 0,
    // and since -0.5 < 0 the result is lowered to -1.
    const int i = static_cast<int>(f);
    return i - (f < static_cast<float>(i) ? 1 : 0);
}

// The four texels around UV (clamped to the edges) and their bilinear weights.
struct Bilinear {
    size_t i00, i10, i01, i11;
    float w00, w10, w01, w11;
    Bilinear(const Texture& t, float u, float v) {
        const int w = t.width(), h = t.height();
        u = u >= 0.0f ? (u <= 1.0f ? u : 1.0f) : 0.0f;  // NaN reads as 0
        v = v >= 0.0f ? (v <= 1.0f ? v : 1.0f) : 0.0f;
        // Texel centres lie at half steps, hence the 0.5. With width 4, u = 0.5 gives fx = 1.5, so
        // texels 1 and 2 weigh the same; u = 0 gives -0.5, and both columns clamp to texel 0.
        const float fx = u * w - 0.5f, fy = v * h - 0.5f;
        const int x0 = FastFloor(fx), y0 = FastFloor(fy);
        const float tx = fx - x0, ty = fy - y0;
        const int xa = x0 < 0 ? 0 : x0, xb = x0 + 1 >= w ? w - 1 : x0 + 1;
        const int ya = y0 < 0 ? 0 : y0, yb = y0 + 1 >= h ? h - 1 : y0 + 1;
        i00 = static_cast<size_t>(ya) * w + xa;
        i10 = static_cast<size_t>(ya) * w + xb;
        i01 = static_cast<size_t>(yb) * w + xa;
        i11 = static_cast<size_t>(yb) * w + xb;
        w00 = (1.0f - tx) * (1.0f - ty);
        w10 = tx * (1.0f - ty);
        w01 = (1.0f - tx) * ty;
        w11 = tx * ty;
    }
};
}  // namespace

float SampleChannel(const Texture& texture, PaintChannel channel, float u, float v) {
    const Bilinear b(texture, u, v);
    const Rgba8* p = texture.data();
    const float sum = b.w00 * ChannelOf(p[b.i00], channel) + b.w10 * ChannelOf(p[b.i10], channel) +
                      b.w01 * ChannelOf(p[b.i01], channel) + b.w11 * ChannelOf(p[b.i11], channel);
    return sum * (1.0f / 255.0f);
}

Color SampleColor(const Texture& texture, float u, float v) {
    const Bilinear b(texture, u, v);
    const Rgba8 *p = texture.data(), &a = p[b.i00], &c = p[b.i10], &d = p[b.i01], &e = p[b.i11];
    const float k = 1.0f / 255.0f;
    auto mix = [&](uint8_t x00, uint8_t x10, uint8_t x01, uint8_t x11) {
        return (b.w00 * x00 + b.w10 * x10 + b.w01 * x01 + b.w11 * x11) * k;
    };
    return {mix(a.r, c.r, d.r, e.r), mix(a.g, c.g, d.g, e.g), mix(a.b, c.b, d.b, e.b), mix(a.a, c.a, d.a, e.a)};
}

// ---- The paintable ------------------------------------------------------------------------------

PaintableMesh::PaintableMesh(const PaintableMesh& other)
    : Behaviour(other), mesh(other.mesh), materialIndex(other.materialIndex), layers_(other.layers_) {
    // The copied layers still share the original's textures, so each gets its own here; otherwise
    // painting one object would show on the other. The original's tallies are dropped because they
    // count the original's texels.
    for (PaintLayer& l : layers_) {
        l.texture_ = std::make_shared<Texture>(*l.texture_);
        l.tallies_.clear();
        l.generation_ = NextGeneration();
    }
}

PaintableMesh::~PaintableMesh() = default;

int PaintableMesh::AddLayer(int width, int height, const Color& clear, std::string name) {
    if (width < 1 || height < 1) {
        LogWarning("paint", "a paint layer of " + std::to_string(width) + " x " + std::to_string(height) + " on " +
                                ObjectName(*this) + " is raised to at least 1 x 1");
    }
    PaintLayer l;
    // The name is also the material property the texture is bound to, so two layers with one name
    // would overwrite each other there. The default uses the index the layer is about to get: the
    // first unnamed layer of an empty paintable is _PaintLayer0.
    l.name = name.empty() ? "_PaintLayer" + std::to_string(layers_.size()) : std::move(name);
    l.texture_ = std::make_shared<Texture>(std::max(1, width), std::max(1, height), clear);
    l.texture_->name = l.name;
    l.generation_ = NextGeneration();
    layers_.push_back(std::move(l));
    BindToRenderer();
    return static_cast<int>(layers_.size()) - 1;
}

void PaintableMesh::WarnBadLayer(int index) const {
    // One warning per paintable, whatever the index: a second, different bad index is dropped
    // silently.
    if (warnedBadLayer_) return;
    warnedBadLayer_ = true;
    LogWarning("paint", "paintable " + ObjectName(*this) + " has no layer " + std::to_string(index) + " (it has " +
                            std::to_string(layers_.size()) + "); the paint is dropped");
}

PaintLayer* PaintableMesh::layer(int index) {
    if (ValidIndex(index)) return &layers_[index];
    WarnBadLayer(index);
    return nullptr;
}

const PaintLayer* PaintableMesh::layer(int index) const {
    if (ValidIndex(index)) return &layers_[index];
    WarnBadLayer(index);
    return nullptr;
}

void PaintableMesh::ClearLayer(int index, const Color& color) {
    PaintLayer* l = layer(index);
    if (l == nullptr) return;
    l->texture_->Fill(color);
    // The fill bypasses Stroke::Changed, so the painted counts no longer match the pixels.
    l->tallies_.clear();
    l->generation_ = NextGeneration();
}

// EnsureBake compares mesh pointers and so does not notice a mesh edited in place; this renews the
// bake of every layer regardless. The painted pixels are kept.
void PaintableMesh::Rebake() {
    const std::shared_ptr<Mesh> surface = surfaceMesh();
    for (PaintLayer& l : layers_) {
        l.bake_ = SurfaceBake::For(surface, l.width(), l.height(), true);
        l.bakedMesh_ = surface;
        l.tallies_.clear();
        l.generation_ = NextGeneration();
    }
}

Color PaintableMesh::TexelAt(int index, const Vec2& uv) const {
    const PaintLayer* l = layer(index);
    if (l == nullptr) return Color::Clear();
    // Takes the nearest texel without blending. At width 256, uv.x = 1 gives 256, which the clamp
    // brings back to 255.
    const int x = std::clamp(static_cast<int>(std::floor(uv.x * l->width())), 0, l->width() - 1);
    const int y = std::clamp(static_cast<int>(std::floor(uv.y * l->height())), 0, l->height() - 1);
    return l->texture_->GetPixel(x, y);
}

// A paintable without an object has no hierarchy to be inactive in, so its enabled flag decides.
bool PaintableMesh::acceptsPaint() const {
    return enabled() && !IsDestroyed() && (!attached_ || gameObject().activeInHierarchy());
}

std::shared_ptr<Mesh> PaintableMesh::surfaceMesh() const {
    // An explicitly set mesh wins over the object's components. Below, a MeshFilter ends the
    // search even when its sharedMesh is null; the skinned renderer is not tried then.
    if (mesh || !attached_) return mesh;
    if (auto* filter = GetComponent<MeshFilter>()) return filter->sharedMesh;
    if (auto* skinned = GetComponent<SkinnedMeshRenderer>()) return skinned->sharedMesh;
    return nullptr;
}

Mat4 PaintableMesh::localToWorld() const { return attached_ ? transform().LocalToWorld() : Mat4(1.0f); }

void PaintableMesh::BindToRenderer() {
    if (!attached_ || layers_.empty()) return;
    auto* renderer = GetComponent<Renderer>();
    if (renderer == nullptr) return;  // not drawn (a test, a tool); nothing to show
    auto material = renderer->material(materialIndex);
    if (!material) {
        if (!warnedNoMaterial_)
            LogWarning("paint", "paintable " + ObjectName(*this) + " has no material " + std::to_string(materialIndex) +
                                    " on its renderer; its paint layers are not shown");
        warnedNoMaterial_ = true;
        return;
    }
    // All layers are set again on each call, so it can run from both Awake and AddLayer, whichever
    // comes last.
    for (const PaintLayer& l : layers_) material->SetTexture(l.name, l.texture_);
}

const SurfaceBake* PaintableMesh::EnsureBake(int index) {
    PaintLayer* l = layer(index);
    if (l == nullptr) return nullptr;
    const std::shared_ptr<Mesh> surface = surfaceMesh();
    // bakedMesh_ is a weak reference: if the old mesh is gone, lock() gives null, which differs
    // from any live surface and forces a new bake.
    if (!l->bake_ || l->bakedMesh_.lock() != surface) {  // first use, or the mesh was swapped
        l->bake_ = SurfaceBake::For(surface, l->width(), l->height());
        l->bakedMesh_ = surface;
        // Tallies look up their countable flags by bake entry, so with another bake the same index
        // would mean another texel.
        l->tallies_.clear();
        l->generation_ = NextGeneration();
    }
    return l->bake_.get();
}

void PaintableMesh::LiveTallies(int index, std::vector<std::shared_ptr<detail::ChannelTally>>& out) {
    out.clear();
    if (!ValidIndex(index)) return;
    auto& list = layers_[index].tallies_;
    // Layers hold tallies weakly, so those whose owners are gone are swept out here. The caller
    // receives strong references and should let go of them soon, as Stroke::End does.
    list.erase(std::remove_if(list.begin(), list.end(), [](const auto& w) { return w.expired(); }), list.end());
    for (const auto& w : list) out.push_back(w.lock());
}

void PaintableMesh::AddTally(int index, const std::shared_ptr<detail::ChannelTally>& tally) {
    if (ValidIndex(index)) layers_[index].tallies_.push_back(tally);
}

void PaintableMesh::Awake() { BindToRenderer(); }
void PaintableMesh::OnEnable() { Paintables().Add(*this); }
void PaintableMesh::OnDisable() { Paintables().Remove(*this); }

std::vector<PaintableMesh*> ActivePaintables(const Scene& scene) {
    std::vector<PaintableMesh*> found;
    Paintables().ForEach(&scene, [&](PaintableMesh& p) { found.push_back(&p); });
    return found;
}

// ---- Strokes ------------------------------------------------------------------------------------

namespace detail {

bool Stroke::Begin(PaintableMesh& target, int layer) {
    changed_ = 0;
    layer_ = nullptr;
    if (!target.acceptsPaint()) return false;
    // Must come before LiveTallies: a new bake clears the layer's tallies, and collecting them
    // first would feed stale ones with entries of the new bake.
    bake = target.EnsureBake(layer);
    PaintLayer* l = target.layer(layer);
    if (bake == nullptr || l == nullptr || !l->enabled || bake->empty()) return false;
    layer_ = l;
    pixels = l->texture()->data();
    width_ = l->width();
    height_ = l->height();
    layerMask_ = l->mask.get();
    layerMaskChannel_ = l->maskChannel;
    objectToWorld = target.localToWorld();
    shapes_.clear();
    // Mask shapes belong to a scene, so a paintable without an object is limited by its layer mask
    // alone.
    if (target.attached()) CollectMaskShapes(target.scene(), layer, objectToWorld, shapes_);
    target.LiveTallies(layer, held_);
    tallies_.clear();
    for (const auto& t : held_) tallies_.push_back(t.get());
    return true;
}

float Stroke::LayerMaskAt(uint32_t texel) const {
    const int x = static_cast<int>(texel % static_cast<uint32_t>(width_));
    const int y = static_cast<int>(texel / static_cast<uint32_t>(width_));
    const Texture& m = *layerMask_;
    // Same size: the texel itself; otherwise the mask texel under this texel's centre.
    const int mx = m.width() == width_ ? x : std::min(m.width() - 1, (x * m.width() + m.width() / 2) / width_);
    const int my = m.height() == height_ ? y : std::min(m.height() - 1, (y * m.height() + m.height() / 2) / height_);
    return ChannelOf(m.At(mx, my), layerMaskChannel_) * (1.0f / 255.0f);
}

int Stroke::End() {
    // One mark per dab, however many texels changed, and none when the dab changed nothing.
    if (changed_ > 0 && layer_ != nullptr) layer_->texture()->MarkChanged();
    tallies_.clear();
    held_.clear();  // do not keep counters alive past the dab
    layer_ = nullptr;
    return changed_;
}

Bounds UnitVolumeBounds(const Mat4& unitToObject, bool cube) {
    const glm::mat3 a(unitToObject);
    const Vec3 centre(unitToObject[3]);
    Vec3 half;
    for (int row = 0; row < 3; ++row) {
        // A row holds what each unit axis adds to one mesh axis. The cube's farthest corner adds
        // the absolute values, the ball reaches the row's length: for (3, 4, 0) the half sizes are
        // 7 and 5.
        const Vec3 r(a[0][row], a[1][row], a[2][row]);
        half[row] = cube ? std::fabs(r.x) + std::fabs(r.y) + std::fabs(r.z) : glm::length(r);
    }
    return {centre, half};
}

FacingTest::FacingTest(const Mat4& objectToWorld, const Vec3* direction, float limitDegrees) {
    // With no direction, a limit of 180 or more, or a direction without length, the test stays
    // inactive and every texel passes.
    if (direction == nullptr || !(limitDegrees < 180.0f)) return;
    const float len = glm::length(*direction);
    if (!(len > 1e-12f)) return;
    const glm::mat3 m(objectToWorld);
    const glm::mat3 inv = glm::inverse(m);
    active = true;
    // A world normal is the inverse transpose times the mesh normal, so its dot product with the
    // reversed direction equals the mesh normal's dot product with this vector. Passes can then
    // skip transforming the normal for the dot product and needs the matrix just for its length.
    objectDirection = inv * (-*direction / len);
    normalToWorld = glm::transpose(inv);
    cosLimit = std::cos(std::max(0.0f, limitDegrees) * kDeg2Rad);
    // At 90 degrees the limit's cosine is zero, so the sign of the dot product decides and the
    // length need not be computed for each texel.
    signOnly = std::fabs(limitDegrees - 90.0f) < 1e-4f;
}

}  // namespace detail
}  // namespace engine
