// The slicing package: flat pictures (a sprite, or a mesh made by an earlier cut) that a moving
// object cuts along its track.
//
// Contract
// - `Sliceable2D` goes on an object with a SpriteRenderer (its outline is the sprite's traced
//   alpha outline) or with a MeshFilter and MeshRenderer (its outline is the mesh's boundary). The
//   outline is taken on first use, in the object's local x-y plane, and repaired if loops touch or
//   cross; an outline with no area left is refused with one log line and never cuts.
// - `TrackedSlicer2D` goes on the moving object (a scissor). While enabled it records its object's
//   world position after every frame's updates. When the track has entered a sliceable's outline
//   and left it again, that sliceable is split along the part of the track in between; a track
//   that enters and stops inside cuts nothing (yet). A straight move that jumps clean across in
//   one frame cuts as well. Disabling forgets the track.
// - A slice: the slicer tells its "before slice" listeners (the original, untouched, so a scene
//   can copy it as a backup), makes the pieces, tells its slice listeners the result, and removes
//   the original at the end of the frame.
// - Pieces are new objects under the original's parent, with its placement, layer and tag: a
//   mesh of the triangulated piece whose texture coordinates point into the original picture (so
//   the picture looks the same on screen), a MeshRenderer with the picture's material, a
//   PolygonCollider2D trigger on the piece's outer loop, and a Sliceable2D of their own (and the
//   SliceParticles2D, if the original had one), so they can be cut again. They come in a stable
//   order: by the centre of their box, left to right, then bottom to top (in the original's space).
// - Pieces smaller than `minimumPieceArea` (square local units) are slivers and are dropped; a cut
//   that would leave fewer than two pieces cuts nothing. Holes stay holes.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "platform/core/Math.h"
#include "platform/render/Material.h"
#include "platform/render/Polygon.h"
#include "platform/render/Texture.h"
#include "platform/scene/Component.h"
#include "platform/scene/Object.h"

namespace engine {

class SceneObject;

namespace slicing {

// Where a piece's own object sits.
enum class SliceCentre {
    Original,        // at the original's placement: the piece's points are the original's
    ColliderCentre,  // at the centre of the piece's collider box, so it turns about its middle
};

// Texture coordinates of a point of the outline: uv = origin + point * perUnit.
struct UvMapping {
    DVec2 origin{0.0};
    DVec2 perUnit{1.0};
    Vec2 At(const DVec2& local) const { return Vec2(origin + local * perUnit); }
};

// A behaviour only so that it hears being shown and hidden: slicers watch the sliceables that are
// active and look for them again only when one appears, goes or gets a new outline.
class Sliceable2D final : public Behaviour {
    ENGINE_COMPONENT(Sliceable2D)
public:
    // Moves whenever a sliceable anywhere is shown, hidden, removed or given a piece's outline.
    static uint64_t changes() { return changes_; }
    SliceCentre centre = SliceCentre::Original;
    double minimumPieceArea = 1e-4;  // one square pixel of a 100-pixels-per-unit picture
    // The track is simplified this far (local units) before it cuts, as the traced outline is:
    // one pixel of a 100-pixels-per-unit picture. Fewer points make lighter pieces.
    double trackTolerance = 0.01;

    // The outline (local x-y), taken from the sprite or mesh on first use. Empty when refused.
    const std::vector<Region2>& regions();
    const UvMapping& uv() { return (void)regions(), uv_; }
    // The material pieces are drawn with (the picture on the object's "Unlit" material for a
    // sprite; the mesh renderer's first material for a mesh).
    std::shared_ptr<Material> pieceMaterial();

    // What the slicer gives a piece.
    void SetPiece(std::vector<Region2> regions, const UvMapping& uv, std::shared_ptr<Material> material);

    void OnEnable() override { ++changes_; }
    void OnDisable() override { ++changes_; }

private:
    static inline uint64_t changes_ = 0;
    void TakeOutline();
    void TakeSpriteOutline();
    void TakeMeshOutline();

    bool taken_ = false;
    std::vector<Region2> regions_;
    UvMapping uv_;
    std::shared_ptr<Material> material_;
};

// Sheds a few bits along each cut through its object, in `color`.
class SliceParticles2D final : public Component {
    ENGINE_COMPONENT(SliceParticles2D)
public:
    int bits = 8;
    Color color = Color::White();
    float size = 0.06f;
    float lifetime = 0.6f;

    // The bits for a cut from `from` to `to` (world). Uses one emitter per scene, "SliceBits".
    void Shed(const Vec3& from, const Vec3& to);
};

struct SliceResult {
    Handle<SceneObject> original;                // removed at the end of the frame
    std::vector<Handle<SceneObject>> pieces;     // at least two
    std::vector<Vec3> track;                     // the cut, world points
};

class TrackedSlicer2D final : public Behaviour {
    ENGINE_COMPONENT(TrackedSlicer2D)
public:
    float minimumStep = 0.005f;  // world units the object moves before a new track point
    int maxTrackPoints = 4096;   // older points are forgotten past this

    using SliceListener = std::function<void(const SliceResult&)>;
    using BeforeSliceListener = std::function<void(SceneObject& original)>;
    // Listeners are called while `target` exists (a removed target is skipped).
    void AddSliceListener(Object& target, SliceListener call);
    void AddBeforeSliceListener(Object& target, BeforeSliceListener call);

    const std::vector<Vec3>& track() const { return track_; }
    int slicesMade() const { return slicesMade_; }

    void OnEnable() override;
    void OnDisable() override;
    void LateUpdate() override;

private:
    struct Watch {
        Handle<Sliceable2D> sliceable;
        bool inside = false;
        size_t enteredAt = 0;  // track index of the last point before entering
        size_t from = 0;       // track points before this are older than the sliceable
    };
    void Record();
    void CheckAll();
    // Watches the active sliceables afresh (keeping what it knew of those it watched already).
    void Rewatch(size_t last);
    // Cuts `s` along track points [first, last]; true when it was cut.
    bool TryCut(Sliceable2D& s, size_t first, size_t last);
    void Forget(size_t count);

    template <class F>
    struct Listener {
        Handle<Object> target;
        std::shared_ptr<const F> call;
    };
    std::vector<Listener<SliceListener>> onSlice_;
    std::vector<Listener<BeforeSliceListener>> beforeSlice_;
    std::vector<Vec3> track_;
    std::vector<Watch> watches_;
    uint64_t watchedChanges_ = ~uint64_t{0};  // Sliceable2D::changes() when watches_ was made
    int slicesMade_ = 0;
};

// The pieces a cut of `sliceable` along `localTrack` (its own x-y space) makes, as objects; empty
// when nothing was cut. Used by the slicer; open for tools that cut along a known line.
std::vector<Handle<SceneObject>> SliceAlong(Sliceable2D& sliceable, const Loop2d& localTrack);

}  // namespace slicing
}  // namespace engine
