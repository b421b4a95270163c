// A mesh that takes paint: the paintable component and its paint layers.
//
// Contract
// - `mesh` is the object's mesh (set by whoever builds the object; shared, never changed here);
//   when it is null, the shared mesh of the MeshFilter or SkinnedMeshRenderer on the object is
//   used. Paint lands on the mesh's rest shape (its vertices as stored, never a skinned pose).
//   Painting needs one UV per vertex; without them the paintable logs one line and takes no paint.
// - A layer is one RGBA8 texture in the mesh's UV space (see PaintTypes.h for how paint blends:
//   colour in RGB and coverage in A, or one channel alone). Each layer has its own resolution and
//   is baked against the mesh on first use (SurfaceBake; shared by every layer of any paintable
//   with the same mesh and resolution). After changing the mesh's shape, call Rebake().
// - Layers are visible to the renderer: each layer's texture is set as a texture parameter of
//   material `materialIndex` of the renderer on the same object (its own instance, through
//   Renderer::material), named after the layer; the default name of layer i is "_PaintLayer<i>"
//   ("_PaintLayer0", "_PaintLayer1", ...). A stroke that changes texels marks the texture changed
//   once. A renderer whose materials are replaced after Awake needs BindToRenderer() again.
// - The paintable takes paint only while it is enabled and its object is active in the hierarchy
//   (a template's object counts as active unless hidden), and each layer only while the layer is
//   enabled.
// - A layer's optional mask (a texture in the layer's UV space) scales the paint that lands on a
//   texel by the mask's channel there: 0 keeps paint out.
// - Copies (template spawns) get their own layer textures, copied from the original's; the bake
//   is shared. Counters count through the package: a texture written directly by other code is
//   not seen by counters until they Reset().
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Math.h"
#include "platform/packages/paint/PaintTypes.h"
#include "platform/packages/paint/SurfaceBake.h"
#include "platform/render/Mesh.h"
#include "platform/render/Texture.h"
#include "platform/scene/Component.h"

namespace engine {

namespace detail {
// The painted-texel tally of one counter, kept up to date by the strokes on the layer it counts.
struct ChannelTally {
    PaintChannel channel = PaintChannel::A;
    uint8_t threshold = 128;        // a texel is painted when its channel is at least this
    std::vector<uint8_t> countable;  // per bake entry: 1 when it counts (covered, inside the limits)
    size_t total = 0;
    size_t painted = 0;
};
}  // namespace detail

class PaintLayer {
public:
    std::string name;                   // the material's texture parameter
    bool enabled = true;                // a disabled layer takes no paint
    std::shared_ptr<Texture> mask;      // optional, in this layer's UV space
    PaintChannel maskChannel = PaintChannel::A;

    const std::shared_ptr<Texture>& texture() const { return texture_; }
    int width() const { return texture_->width(); }
    int height() const { return texture_->height(); }
    // Changes whenever the layer is baked again or cleared; counters recount when it moves.
    uint64_t generation() const { return generation_; }

private:
    friend class PaintableMesh;
    std::shared_ptr<Texture> texture_;
    std::shared_ptr<const SurfaceBake> bake_;
    std::weak_ptr<Mesh> bakedMesh_;
    std::vector<std::weak_ptr<detail::ChannelTally>> tallies_;
    uint64_t generation_ = 0;
};

class PaintableMesh final : public Behaviour {
    ENGINE_COMPONENT(PaintableMesh)
public:
    PaintableMesh() = default;
    // Copies the layers with their own textures; tallies and renderer binding start afresh.
    PaintableMesh(const PaintableMesh& other);
    ~PaintableMesh() override;

    std::shared_ptr<Mesh> mesh;
    size_t materialIndex = 0;

    // Adds a layer of width x height texels filled with `clear`, named `name` ("_PaintLayer<i>"
    // when empty), and sets it on the renderer's material. Sizes below 1 are raised to 1 with a
    // log line. Returns the layer's index.
    int AddLayer(int width, int height, const Color& clear = Color::Clear(), std::string name = {});
    size_t layerCount() const { return layers_.size(); }
    // The layer, or null (and one log line) when there is none.
    PaintLayer* layer(int index);
    const PaintLayer* layer(int index) const;
    // Fills the layer with `color`; its counters recount on their next query.
    void ClearLayer(int index, const Color& color = Color::Clear());
    // Bakes every layer again from the mesh as it is now (after its vertices, UVs or triangles
    // changed). Other paintables of the same mesh keep their bake until they rebake too.
    void Rebake();
    // The texel of a layer at UV (clamped to the layer); clear when there is no such layer.
    Color TexelAt(int index, const Vec2& uv) const;

    bool acceptsPaint() const;
    // The mesh paint lands on: `mesh`, or the object's filter's or skinned renderer's mesh.
    std::shared_ptr<Mesh> surfaceMesh() const;
    // Mesh space -> world: the object's placement (identity when not on an object).
    Mat4 localToWorld() const;
    // Sets every layer's texture on the renderer's material (called on Awake and AddLayer).
    void BindToRenderer();

    // The layer's bake, made on first use or when the mesh was swapped; null for no such layer.
    const SurfaceBake* EnsureBake(int index);
    // The tallies of a layer's live counters, for strokes (expired ones are dropped).
    void LiveTallies(int index, std::vector<std::shared_ptr<detail::ChannelTally>>& out);
    // Adds a counter's tally to a layer.
    void AddTally(int index, const std::shared_ptr<detail::ChannelTally>& tally);
    bool attached() const { return attached_; }

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

protected:
    void OnAttached() override { attached_ = true; }

private:
    bool ValidIndex(int index) const { return index >= 0 && static_cast<size_t>(index) < layers_.size(); }
    void WarnBadLayer(int index) const;

    std::vector<PaintLayer> layers_;
    bool attached_ = false;
    mutable bool warnedBadLayer_ = false;
    bool warnedNoMaterial_ = false;
};

// The enabled paintables of a live scene (registered while active and enabled), in no set order.
std::vector<PaintableMesh*> ActivePaintables(const Scene& scene);

}  // namespace engine
