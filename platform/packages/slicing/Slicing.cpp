/*
 * Cuts flat outlines along a moving object's track and builds new scene objects from the parts. An
 * outline is read lazily from a sprite or a mesh boundary into regions, with a linear texture
 * mapping and a material. The slicer samples its position after the updates, tracks for each
 * sliceable whether the newest point is inside, and on leaving passes that stretch of track to the
 * splitter. Pieces carry their outline with them, so they are never re-read from their mesh. A
 * shared change counter tells slicers when their list of sliceables is stale.
 */
#include "platform/packages/slicing/Slicing.h"

#include <algorithm>
#include <map>
#include <string>
#include <utility>

#include "platform/core/Log.h"
#include "platform/physics2d/Collider2D.h"
#include "platform/render/MeshRenderers.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/Sprite.h"
#include "platform/scene/Scene.h"
#include "platform/scene/SceneObject.h"

namespace engine::slicing {

namespace {

// Borders count as part of the box, so two boxes that merely touch overlap.
struct Box {
    DVec2 lo{0.0}, hi{0.0};
    DVec2 centre() const { return (lo + hi) * 0.5; }
    bool Overlaps(const Box& o) const { return lo.x <= o.hi.x && o.lo.x <= hi.x && lo.y <= o.hi.y && o.lo.y <= hi.y; }
};

// The list must hold at least one point, since the box grows from the first.
Box BoxOf(const Loop2d& points) {
    Box box{points.front(), points.front()};
    for (const DVec2& p : points) box.lo = glm::min(box.lo, p), box.hi = glm::max(box.hi, p);
    return box;
}

// Needs at least one region. Holes are ignored because they lie within the outer loop.
Box BoxOf(const std::vector<Region2>& regions) {
    Box box = BoxOf(regions.front().outer);
    for (const Region2& r : regions) {
        const Box b = BoxOf(r.outer);
        box.lo = glm::min(box.lo, b.lo), box.hi = glm::max(box.hi, b.hi);
    }
    return box;
}

// Brings a world point into the object's local space and drops z, so depth plays no part in
// whether a track crosses an outline.
DVec2 LocalPoint(const SceneObject& object, const Vec3& world) {
    return DVec2(Vec2(object.transform().InverseTransformPoint(world)));
}

bool Contains(const std::vector<Region2>& regions, const DVec2& point) {
    for (const Region2& r : regions)
        if (RegionContains(r, point)) return true;
    return false;
}

void Report(const std::string& name, const RegionRepair& repair) {
    if (repair.regions.empty())
        LogWarning("slicing", "the outline of '" + name + "' has no area; it cannot be cut");
    else if (repair.repaired)
        LogInfo("slicing", "the outline of '" + name + "' touched or crossed itself and was mended");
}

}  // namespace

// ---- Sliceable2D ------------------------------------------------------------------------------------

const std::vector<Region2>& Sliceable2D::regions() {
    if (!taken_) TakeOutline();
    return regions_;
}

std::shared_ptr<Material> Sliceable2D::pieceMaterial() {
    (void)regions();
    // The material is filled in while the outline is taken, so the outline has to be asked for
    // first.
    return material_;
}

void Sliceable2D::SetPiece(std::vector<Region2> regions, const UvMapping& uv, std::shared_ptr<Material> material) {
    // Marking the outline as taken keeps regions() from reading the sprite or mesh over the one
    // given here, even when the given list is empty.
    taken_ = true;
    regions_ = std::move(regions);
    uv_ = uv;
    material_ = std::move(material);
    ++changes_;
}

void Sliceable2D::TakeOutline() {
    // Set before anything can fail, so a refused outline is tried, and logged, just once.
    taken_ = true;
    if (!attached()) return;
    if (GetComponent<SpriteRenderer>() != nullptr)
        TakeSpriteOutline();
    else if (GetComponent<MeshFilter>() != nullptr)
        TakeMeshOutline();
    else
        LogWarning("slicing", "'" + gameObject().name() + "' has neither a sprite nor a mesh to cut");
}

void Sliceable2D::TakeSpriteOutline() {
    const SpriteRenderer& renderer = *GetComponent<SpriteRenderer>();
    if (!renderer.sprite) {
        LogWarning("slicing", "'" + gameObject().name() + "' shows no sprite; it cannot be cut");
        return;
    }
    const Sprite& sprite = *renderer.sprite;
    std::vector<Loop2d> loops;
    for (const Polygon2& loop : sprite.outlines()) {
        Loop2d l;
        for (const Vec2& p : loop) l.push_back(DVec2(p));
        loops.push_back(std::move(l));
    }
    RegionRepair repair = MakeRegions(loops);
    Report(gameObject().name(), repair);
    regions_ = std::move(repair.regions);
    // uv = (local * pixelsPerUnit + pivot pixel) / texture size, as the sprite maps it.
    const Texture* texture = sprite.texture().get();
    // With no texture to measure, the far corner of the sprite's rectangle stands in for the
    // texture size.
    const DVec2 size = texture ? DVec2(texture->width(), texture->height()) : DVec2(sprite.rect().xMax(), sprite.rect().yMax());
    // For example, a pivot at pixel (50, 50) of a 200 x 100 texture at 100 pixels per unit gives
    // origin (0.25, 0.5) and perUnit (0.5, 1). Local point (1, 0) then maps to (0.75, 0.5).
    uv_.origin = DVec2(sprite.LocalToTexture(Vec2(0.0f))) / size;
    uv_.perUnit = DVec2(sprite.pixelsPerUnit()) / size;
    material_ = std::make_shared<Material>("Unlit");
    material_->name = sprite.name;
    material_->mainTexture = sprite.texture();
    material_->color = renderer.color;
}

void Sliceable2D::TakeMeshOutline() {
    MeshFilter& filter = *GetComponent<MeshFilter>();
    if (auto* renderer = GetComponent<MeshRenderer>(); renderer && renderer->materialCount() > 0)
        material_ = renderer->sharedMaterials[0];
    if (!filter.sharedMesh || filter.sharedMesh->triangles.empty()) {
        LogWarning("slicing", "'" + gameObject().name() + "' has an empty mesh; it cannot be cut");
        return;
    }
    const Mesh& mesh = *filter.sharedMesh;
    // The boundary: edges that only one triangle has, followed point to point (by position, so
    // split vertices along a seam still join).
    std::map<std::pair<std::pair<double, double>, std::pair<double, double>>, int> edges;
    // Positions are compared exactly and z is ignored, so split vertices join only if their x and
    // y are equal.
    auto key = [&](uint32_t i) { return std::make_pair(double(mesh.vertices[i].x), double(mesh.vertices[i].y)); };
    for (size_t t = 0; t + 2 < mesh.triangles.size(); t += 3)
        for (int k = 0; k < 3; ++k) {
            const uint32_t a = mesh.triangles[t + k], b = mesh.triangles[t + (k + 1) % 3];
            if (a >= mesh.vertices.size() || b >= mesh.vertices.size()) continue;
            // Neighbouring triangles with the same winding run along their shared edge in opposite
            // directions, so the second cancels the first. Triangles (0,1,2) and (0,2,3) share 2-0
            // and 0-2; what remains is 0-1, 1-2, 2-3, 3-0, the outline of the quad.
            auto reverse = edges.find({key(b), key(a)});
            if (reverse != edges.end())
                edges.erase(reverse);
            else
                edges[{key(a), key(b)}] += 1;
        }
    // A multimap, because two loops that touch at a point both have an edge starting there.
    std::multimap<std::pair<double, double>, std::pair<double, double>> next;
    for (const auto& [edge, n] : edges) next.emplace(edge.first, edge.second);
    std::vector<Loop2d> loops;
    while (!next.empty()) {
        Loop2d loop;
        auto it = next.begin();
        const auto start = it->first;
        // Every step takes an edge out of `next`, so no edge is walked twice. The walk stops back
        // at its start or where no edge continues; whatever was gathered still goes to
        // MakeRegions.
        for (size_t guard = 0; it != next.end() && guard <= edges.size(); ++guard) {
            loop.push_back({it->first.first, it->first.second});
            // Copied out before the erase, which invalidates the iterator.
            const auto to = it->second;
            next.erase(it);
            if (to == start) break;
            it = next.find(to);
        }
        // Triangles face -z (clockwise in x-y), so the boundary runs clockwise round the outside.
        std::reverse(loop.begin(), loop.end());
        loops.push_back(std::move(loop));
    }
    RegionRepair repair = MakeRegions(loops);
    Report(gameObject().name(), repair);
    regions_ = std::move(repair.regions);
    // The picture's mapping, read off the vertices farthest apart on each axis.
    if (mesh.uvs.size() == mesh.vertices.size() && !mesh.vertices.empty()) {
        size_t loX = 0, hiX = 0, loY = 0, hiY = 0;
        for (size_t i = 0; i < mesh.vertices.size(); ++i) {
            if (mesh.vertices[i].x < mesh.vertices[loX].x) loX = i;
            if (mesh.vertices[i].x > mesh.vertices[hiX].x) hiX = i;
            if (mesh.vertices[i].y < mesh.vertices[loY].y) loY = i;
            if (mesh.vertices[i].y > mesh.vertices[hiY].y) hiY = i;
        }
        const double dx = mesh.vertices[hiX].x - mesh.vertices[loX].x, dy = mesh.vertices[hiY].y - mesh.vertices[loY].y;
        // A mesh with no extent on an axis keeps the default scale of 1 there, avoiding a division
        // by zero.
        if (dx > 0.0) uv_.perUnit.x = (mesh.uvs[hiX].x - mesh.uvs[loX].x) / dx;
        if (dy > 0.0) uv_.perUnit.y = (mesh.uvs[hiY].y - mesh.uvs[loY].y) / dy;
        // Solves uv = origin + point * perUnit at the lowest vertices. With x from -1 to 1 and u
        // from 0.25 to 0.75, perUnit is 0.25 and origin is 0.25 + 0.25 = 0.5. Each axis is treated
        // alone, so this suits a picture that is not rotated or skewed on the mesh.
        uv_.origin = DVec2(mesh.uvs[loX].x, mesh.uvs[loY].y) -
                     DVec2(mesh.vertices[loX].x, mesh.vertices[loY].y) * uv_.perUnit;
    }
}

// ---- SliceParticles2D ---------------------------------------------------------------------------------

void SliceParticles2D::Shed(const Vec3& from, const Vec3& to) {
    Scene* s = scene();
    if (s == nullptr || bits <= 0) return;
    // The emitter is found by name, so all cuts in the scene share it and it is configured only
    // when first created.
    SceneObject* holder = s->Find("SliceBits");
    if (holder == nullptr) {
        holder = &s->CreateObject("SliceBits");
        auto& system = holder->AddComponent<ParticleSystem>();
        system.playOnAwake = false;
        system.main.looping = false;
        // World space leaves bits already in flight where they are when the holder moves on to the
        // next position.
        system.main.simulationSpace = ParticleSimulationSpace::World;
        system.main.startSpeed = FloatRange(0.3f, 1.2f);
        system.main.gravityModifier = 0.5f;
        system.shape.shapeType = ParticleShapeType::Sphere;
        system.shape.radius = 0.05f;
        system.emission.rateOverTime = 0.0f;
    }
    auto* system = holder->GetComponent<ParticleSystem>();
    // Set on every call, since the last user of the shared emitter may have had other values.
    system->main.startColor = color;
    system->main.startSize = size;
    system->main.startLifetime = lifetime;
    // Spread along the cut, one bit at a time.
    for (int i = 0; i < bits; ++i) {
        // Eight bits sit at 0, 1/7, 2/7 and so on up to 1, covering both ends. A single bit goes
        // in the middle, which also avoids dividing by zero.
        const float t = bits == 1 ? 0.5f : static_cast<float>(i) / static_cast<float>(bits - 1);
        holder->transform().set_position(glm::mix(from, to, t));
        system->Emit(1);
    }
}

// ---- Cutting ------------------------------------------------------------------------------------------

namespace {

// The regions of `sliceable` after a cut along `track` (local): the pieces of every region the
// track cut, and every region it missed; empty when it cut none.
std::vector<Region2> CutRegions(Sliceable2D& sliceable, const Loop2d& fullTrack) {
    const Loop2d track = SimplifyPath(fullTrack, sliceable.trackTolerance);
    std::vector<Region2> out;
    bool cut = false;
    for (const Region2& region : sliceable.regions()) {
        std::vector<Region2> pieces = SplitRegion(region, track, sliceable.minimumPieceArea);
        // No pieces means the track did not split this region. It is kept whole and later becomes
        // an object of its own, so an outline of two regions with one split in two gives three
        // pieces.
        if (pieces.empty()) {
            out.push_back(region);
            continue;
        }
        cut = true;
        for (Region2& p : pieces) out.push_back(std::move(p));
    }
    // Callers read an empty list as "nothing was cut", so the untouched regions must not be
    // returned here.
    if (!cut) return {};
    // Sorting by box centre fixes the piece numbering whatever order the splitter returned; the
    // stable sort keeps that order for equal centres.
    std::stable_sort(out.begin(), out.end(), [](const Region2& a, const Region2& b) {
        const DVec2 ca = BoxOf(a.outer).centre(), cb = BoxOf(b.outer).centre();
        return ca.x != cb.x ? ca.x < cb.x : ca.y < cb.y;
    });
    return out;
}

std::shared_ptr<Mesh> PieceMesh(const Region2& region, const UvMapping& uv, const std::string& name) {
    auto mesh = std::make_shared<Mesh>();
    mesh->name = name;
    // Adds position, texture coordinate and normal together, so the three lists stay equally long.
    auto add = [&](const Loop2d& loop) {
        for (const DVec2& p : loop) {
            mesh->vertices.push_back(Vec3(Vec2(p), 0.0f));
            mesh->uvs.push_back(uv.At(p));
            mesh->normals.push_back(Vec3(0.0f, 0.0f, -1.0f));
        }
    };
    add(region.outer);
    for (const Loop2d& hole : region.holes) add(hole);
    Triangulation cover = TriangulateRegion(region);
    // The triangle indices count through the outer loop, then the holes, then the added points, so
    // the vertices must be appended in that same order.
    add(cover.addedPoints);
    mesh->triangles = std::move(cover.triangles);
    mesh->RecalculateBounds();
    return mesh;
}

SceneObject& MakePiece(Sliceable2D& source, Region2 region, UvMapping uv, int index) {
    SceneObject& original = source.gameObject();
    Scene& scene = *source.scene();
    Transform* parent = original.transform().parent();
    // Sharing the original's parent is what makes the copied local position, rotation and scale
    // give the same world placement.
    SceneObject& piece = scene.CreateObject(original.name() + " piece " + std::to_string(index),
                                            parent ? &parent->gameObject() : nullptr);
    piece.transform().set_localPosition(original.transform().localPosition());
    piece.transform().set_localRotation(original.transform().localRotation());
    piece.transform().set_localScale(original.transform().localScale());
    piece.set_layer(original.layer());
    piece.set_tag(original.tag());
    if (source.centre == SliceCentre::ColliderCentre) {
        const DVec2 c = BoxOf(region.outer).centre();
        // The centre goes through the original's transform, so its rotation and scale are
        // included. Subtracting the centre from the points below then leaves the piece where it
        // was on screen.
        piece.transform().set_position(original.transform().TransformPoint(Vec3(Vec2(c), 0.0f)));
        for (DVec2& p : region.outer) p -= c;
        for (Loop2d& hole : region.holes)
            for (DVec2& p : hole) p -= c;
        // Shifting the points by -c must not shift the picture, so the origin takes up the
        // difference. With origin 0.5, perUnit 0.25 and c = 1, the origin becomes 0.75; a point at
        // 1.4 is now 0.4 and still maps to 0.85.
        uv.origin += c * uv.perUnit;
    }
    piece.AddComponent<MeshFilter>().sharedMesh = PieceMesh(region, uv, piece.name());
    auto& renderer = piece.AddComponent<MeshRenderer>();
    if (auto material = source.pieceMaterial()) renderer.sharedMaterials = {material};
    std::vector<Vec2> outline;
    for (const DVec2& p : region.outer) outline.push_back(Vec2(p));
    auto& collider = piece.AddComponent<PolygonCollider2D>();
    collider.set_isTrigger(true);
    collider.set_points(std::move(outline));
    auto& sliceable = piece.AddComponent<Sliceable2D>();
    sliceable.centre = source.centre;
    sliceable.minimumPieceArea = source.minimumPieceArea;
    sliceable.trackTolerance = source.trackTolerance;
    // The region is moved away here, so the mesh and the collider outline have to be built from it
    // first. It is already shifted, as is `uv`, which lets a later cut work in the piece's own
    // space.
    sliceable.SetPiece({std::move(region)}, uv, source.pieceMaterial());
    if (auto* bits = source.GetComponent<SliceParticles2D>()) piece.AddComponent<SliceParticles2D>(*bits);
    return piece;
}

std::vector<Handle<SceneObject>> MakePieces(Sliceable2D& source, std::vector<Region2> regions) {
    std::vector<Handle<SceneObject>> pieces;
    const UvMapping uv = source.uv();
    // The number in a piece's name is its place in the sorted list from CutRegions.
    for (size_t i = 0; i < regions.size(); ++i)
        pieces.emplace_back(&MakePiece(source, std::move(regions[i]), uv, static_cast<int>(i)));
    return pieces;
}

}  // namespace

// Only makes the pieces: the original stays in the scene with its outline, and no listeners are
// told and no bits shed. TryCut does those things for a slicer.
std::vector<Handle<SceneObject>> SliceAlong(Sliceable2D& sliceable, const Loop2d& localTrack) {
    if (sliceable.scene() == nullptr) return {};
    std::vector<Region2> regions = CutRegions(sliceable, localTrack);
    if (regions.empty()) return {};
    return MakePieces(sliceable, std::move(regions));
}

// ---- TrackedSlicer2D ----------------------------------------------------------------------------------

void TrackedSlicer2D::AddSliceListener(Object& target, SliceListener call) {
    // Held by shared pointer, so copying the listener list before calling it does not copy the
    // functions.
    onSlice_.push_back({Handle<Object>(&target), std::make_shared<const SliceListener>(std::move(call))});
}

void TrackedSlicer2D::AddBeforeSliceListener(Object& target, BeforeSliceListener call) {
    beforeSlice_.push_back({Handle<Object>(&target), std::make_shared<const BeforeSliceListener>(std::move(call))});
}

void TrackedSlicer2D::OnEnable() {
    track_.clear();
    watches_.clear();
    // A value the counter does not reach in practice, so the next CheckAll builds the watch list
    // anew.
    watchedChanges_ = ~uint64_t{0};
}

void TrackedSlicer2D::OnDisable() {
    track_.clear();
    watches_.clear();
    watchedChanges_ = ~uint64_t{0};
}

void TrackedSlicer2D::LateUpdate() {
    const size_t before = track_.size();
    Record();
    // Compares for any difference, not growth, because a step that trims the track leaves it
    // shorter yet has still added a point.
    if (track_.size() != before) CheckAll();
}

void TrackedSlicer2D::Record() {
    const Vec3 here = transform().position();
    // Small moves add nothing, but they are measured from the last recorded point, so slow motion
    // adds up until it passes the step.
    if (!track_.empty() && glm::distance(track_.back(), here) < minimumStep) return;
    track_.push_back(here);
    const size_t cap = static_cast<size_t>(std::max(maxTrackPoints, 16));
    // Trims to half the cap so that erasing from the front is rare. At a cap of 4096, the 4097th
    // point drops 2049 and leaves the newest 2048.
    if (track_.size() > cap) Forget(track_.size() - cap / 2);
}

void TrackedSlicer2D::Forget(size_t count) {
    track_.erase(track_.begin(), track_.begin() + static_cast<std::ptrdiff_t>(count));
    for (Watch& w : watches_) {
        // Track indices move down with the points: after dropping 2049, an entry at 3000 becomes
        // 951. An entry that was itself dropped becomes 0, so its cut starts at the oldest point
        // kept.
        w.enteredAt = w.enteredAt > count ? w.enteredAt - count : 0;
        w.from = w.from > count ? w.from - count : 0;
    }
}

void TrackedSlicer2D::Rewatch(size_t last) {
    watchedChanges_ = Sliceable2D::changes();
    // One seen for the first time starts from here.
    std::vector<Watch> watches;
    for (Sliceable2D* s : scene()->FindObjectsOfType<Sliceable2D>()) {
        // Known sliceables keep their state, so a change elsewhere in the scene does not lose an
        // entry in progress. Those no longer found fall off the list.
        auto known = std::find_if(watches_.begin(), watches_.end(), [s](const Watch& w) { return w.sliceable == s; });
        if (known != watches_.end()) {
            watches.push_back(*known);
        } else if (!s->regions().empty()) {
            Watch w{Handle<Sliceable2D>(s), false, last, last};
            // If the slicer is already over the outline, the watch starts as inside, with the
            // current point as its entry.
            w.inside = Contains(s->regions(), LocalPoint(s->gameObject(), track_[last]));
            watches.push_back(w);
            continue;
        }
    }
    watches_ = std::move(watches);
}

void TrackedSlicer2D::CheckAll() {
    const size_t last = track_.size() - 1;
    if (watchedChanges_ != Sliceable2D::changes()) Rewatch(last);
    for (size_t i = 0; i < watches_.size(); ++i) {
        Watch& w = watches_[i];
        Sliceable2D* s = w.sliceable.Get();
        // Spent or refused outlines are skipped. The index test demands a point recorded after the
        // sliceable was first seen, which keeps older track from cutting new pieces and makes
        // `last - 1` valid.
        if (s == nullptr || s->regions().empty() || last <= w.from) continue;
        const bool in = Contains(s->regions(), LocalPoint(s->gameObject(), track_[last]));
        if (!w.inside && in) {
            w.inside = true;
            // Starts from the last point outside, so that the track crosses the outline on the way
            // in. If point 10 is outside, 11 and 12 inside and 13 outside, the cut runs from 10 to
            // 13.
            w.enteredAt = last - 1;
        } else if (w.inside && !in) {
            w.inside = false;
            TryCut(*s, w.enteredAt, last);
        } else if (!w.inside) {
            // A jump clean across in one step.
            const DVec2 a = LocalPoint(s->gameObject(), track_[last - 1]), b = LocalPoint(s->gameObject(), track_[last]);
            // The box test is a cheap filter for steps that pass nowhere near; CutRegions decides
            // whether the step really splits anything.
            if (BoxOf(Loop2d{a, b}).Overlaps(BoxOf(s->regions()))) TryCut(*s, last - 1, last);
        }
    }
}

bool TrackedSlicer2D::TryCut(Sliceable2D& s, size_t first, size_t last) {
    SceneObject& original = s.gameObject();
    Loop2d local;
    for (size_t i = first; i <= last; ++i) local.push_back(LocalPoint(original, track_[i]));
    // Worked out before any listener is called, so listeners hear only of cuts that will produce
    // pieces.
    std::vector<Region2> regions = CutRegions(s, local);
    if (regions.empty()) return false;
    Handle<SceneObject> keep(&original);
    Handle<Sliceable2D> sliceable(&s);
    // Loops over a copy, so a listener may add others during the call. The handles are tested each
    // time because an earlier listener can remove the original or a later target.
    for (auto listeners = beforeSlice_; const auto& l : listeners)
        if (l.target && keep) (*l.call)(original);
    if (!keep || !sliceable) return false;  // a listener removed it
    SliceResult result;
    result.original = keep;
    result.pieces = MakePieces(s, std::move(regions));
    // The end of the range is exclusive, hence the + 1 to include point `last`.
    result.track.assign(track_.begin() + static_cast<std::ptrdiff_t>(first),
                        track_.begin() + static_cast<std::ptrdiff_t>(last) + 1);
    if (auto* bits = s.GetComponent<SliceParticles2D>()) bits->Shed(track_[first], track_[last]);
    // The original is spent: it never cuts again, and goes at the end of the frame.
    s.SetPiece({}, s.uv(), s.pieceMaterial());
    ++slicesMade_;
    // Called before the original is destroyed, so listeners can still reach it through the result,
    // though its outline is already empty.
    for (auto listeners = onSlice_; const auto& l : listeners)
        if (l.target) (*l.call)(result);
    // A listener may have removed the original already, so the handle is tested again.
    if (keep) scene()->Destroy(*keep);
    // The pieces are watched from the next point on.
    return true;
}

}  // namespace engine::slicing
