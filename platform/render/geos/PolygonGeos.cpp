// The polygon work that GEOS does for the engine: repairing traced outlines, splitting regions
// along a track (polygonizing the noded union of the outline and the track) and constrained
// Delaunay triangulation. GEOS's C API appears in this file only.
//
// Every call uses this thread's GEOS context; GEOS reports faults through the context's handler
// (kept as the last error) and a null or an exception value, which each function here turns into
// an empty result with one log line.
#include <geos_c.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <unordered_map>

#include "platform/core/Log.h"
#include "platform/render/Polygon.h"

namespace engine {
namespace {

// ---- Context and ownership ------------------------------------------------------------------------

void RecordMessage(const char* message, void* userdata) { *static_cast<std::string*>(userdata) = message; }

class GeosContext {
public:
    GeosContext() : handle_(GEOS_init_r()) {
        GEOSContext_setErrorMessageHandler_r(handle_, RecordMessage, &lastError_);
        GEOSContext_setNoticeMessageHandler_r(handle_, RecordMessage, &lastNotice_);
    }
    ~GeosContext() { GEOS_finish_r(handle_); }
    GeosContext(const GeosContext&) = delete;
    GeosContext& operator=(const GeosContext&) = delete;

    GEOSContextHandle_t handle() const { return handle_; }
    const std::string& lastError() const { return lastError_; }

private:
    GEOSContextHandle_t handle_;
    std::string lastError_, lastNotice_;
};

GeosContext& Geos() {
    thread_local GeosContext context;
    return context;
}

GEOSContextHandle_t H() { return Geos().handle(); }

struct GeomDeleter {
    void operator()(GEOSGeometry* g) const { GEOSGeom_destroy_r(H(), g); }
};
using Geom = std::unique_ptr<GEOSGeometry, GeomDeleter>;

struct PreparedDeleter {
    void operator()(const GEOSPreparedGeometry* g) const { GEOSPreparedGeom_destroy_r(H(), g); }
};
using Prepared = std::unique_ptr<const GEOSPreparedGeometry, PreparedDeleter>;

void LogGeosFault(const char* what) {
    LogWarning("polygon", std::string(what) + " failed in GEOS: " + Geos().lastError());
}

// ---- Building and reading geometries --------------------------------------------------------------

GEOSCoordSequence* Sequence(const Loop2d& points, bool close) {
    std::vector<double> buffer;
    buffer.reserve(points.size() * 2 + 2);
    for (const DVec2& p : points) buffer.insert(buffer.end(), {p.x, p.y});
    if (close && !points.empty()) buffer.insert(buffer.end(), {points.front().x, points.front().y});
    return GEOSCoordSeq_copyFromBuffer_r(H(), buffer.data(), buffer.size() / 2, 0, 0);
}

// The loop without points that repeat the one before (which GEOS keeps, and which leave its
// triangulation short of triangles).
Loop2d WithoutRepeats(const Loop2d& loop) {
    Loop2d out;
    out.reserve(loop.size());
    for (const DVec2& p : loop)
        if (out.empty() || p != out.back()) out.push_back(p);
    while (out.size() > 1 && out.front() == out.back()) out.pop_back();
    return out;
}

// A ring needs three distinct points; fewer give null.
GEOSGeometry* Ring(const Loop2d& loop) {
    const Loop2d points = WithoutRepeats(loop);
    if (points.size() < 3) return nullptr;
    return GEOSGeom_createLinearRing_r(H(), Sequence(points, true));
}

Geom PolygonOf(const Region2& region) {
    GEOSGeometry* shell = Ring(region.outer);
    if (shell == nullptr) return nullptr;
    std::vector<GEOSGeometry*> holes;
    for (const Loop2d& hole : region.holes)
        if (GEOSGeometry* ring = Ring(hole)) holes.push_back(ring);
    return Geom(GEOSGeom_createPolygon_r(H(), shell, holes.data(), static_cast<unsigned>(holes.size())));
}

Loop2d ReadRing(const GEOSGeometry* ring) {
    Loop2d loop;
    const GEOSCoordSequence* seq = GEOSGeom_getCoordSeq_r(H(), ring);
    unsigned size = 0;
    if (seq == nullptr || !GEOSCoordSeq_getSize_r(H(), seq, &size) || size == 0) return loop;
    std::vector<double> buffer(static_cast<size_t>(size) * 2);
    GEOSCoordSeq_copyToBuffer_r(H(), seq, buffer.data(), 0, 0);
    for (unsigned i = 0; i < size; ++i) loop.push_back({buffer[2 * i], buffer[2 * i + 1]});
    return WithoutRepeats(loop);
}

// A polygon read back with its outer loop counter-clockwise and its holes clockwise.
Region2 ReadPolygon(const GEOSGeometry* polygon) {
    Region2 region;
    region.outer = ReadRing(GEOSGetExteriorRing_r(H(), polygon));
    if (LoopArea(region.outer) < 0.0) std::reverse(region.outer.begin(), region.outer.end());
    const int holes = GEOSGetNumInteriorRings_r(H(), polygon);
    for (int i = 0; i < holes; ++i) {
        Loop2d hole = ReadRing(GEOSGetInteriorRingN_r(H(), polygon, i));
        if (LoopArea(hole) > 0.0) std::reverse(hole.begin(), hole.end());
        if (hole.size() >= 3) region.holes.push_back(std::move(hole));
    }
    return region;
}

// Every polygon in a geometry, however deeply collected.
template <class F>
void ForEachPolygon(const GEOSGeometry* g, F&& visit) {
    const int type = GEOSGeomTypeId_r(H(), g);
    if (type == GEOS_POLYGON) {
        if (!GEOSisEmpty_r(H(), g)) visit(g);
        return;
    }
    if (type == GEOS_MULTIPOLYGON || type == GEOS_GEOMETRYCOLLECTION) {
        const int n = GEOSGetNumGeometries_r(H(), g);
        for (int i = 0; i < n; ++i) ForEachPolygon(GEOSGetGeometryN_r(H(), g, i), visit);
    }
}

Geom MakeValid(const GEOSGeometry* g) {
    GEOSMakeValidParams* params = GEOSMakeValidParams_create_r(H());
    GEOSMakeValidParams_setMethod_r(H(), params, GEOS_MAKE_VALID_LINEWORK);
    GEOSMakeValidParams_setKeepCollapsed_r(H(), params, 0);
    Geom valid(GEOSMakeValidWithParams_r(H(), g, params));
    GEOSMakeValidParams_destroy_r(H(), params);
    return valid;
}

// ---- Triangulation --------------------------------------------------------------------------------

struct PointKey {
    double x, y;
    bool operator==(const PointKey& o) const { return x == o.x && y == o.y; }
};
struct PointHash {
    size_t operator()(const PointKey& k) const {
        return std::hash<double>()(k.x) * 1000003u ^ std::hash<double>()(k.y);
    }
};

// The points triangles may use: the region's own, by position, and any a fallback adds.
class PointTable {
public:
    void AddLoop(const Loop2d& loop, uint32_t first) {
        for (const DVec2& p : loop) index_.emplace(PointKey{p.x, p.y}, first++);
        known_ = std::max(known_, first);
    }
    // The index of `p`, added after every known point when `grow` allows it; -1 otherwise.
    int64_t Find(const DVec2& p, bool grow) {
        auto it = index_.find({p.x, p.y});
        if (it != index_.end()) return it->second;
        if (!grow) return -1;
        const uint32_t id = known_ + static_cast<uint32_t>(added_.size());
        added_.push_back(p);
        index_.emplace(PointKey{p.x, p.y}, id);
        return id;
    }
    std::vector<DVec2>& added() { return added_; }

private:
    std::unordered_map<PointKey, uint32_t, PointHash> index_;
    uint32_t known_ = 0;
    std::vector<DVec2> added_;
};

struct TriangleSink {
    PointTable& points;
    std::vector<uint32_t>& out;
    bool grow;  // may triangles use points the region does not have?
};

void AppendTriangles(const GEOSGeometry* polygon, TriangleSink& sink, int depth);

// GEOS's triangulator gives up on some valid polygons (a hole touching the outer loop): cut the
// polygon in two across its first hole (or its middle) and triangulate the halves.
void TriangulateHalves(const GEOSGeometry* polygon, TriangleSink& sink, int depth) {
    double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    if (!GEOSGeom_getXMin_r(H(), polygon, &x0) || !GEOSGeom_getYMin_r(H(), polygon, &y0) ||
        !GEOSGeom_getXMax_r(H(), polygon, &x1) || !GEOSGeom_getYMax_r(H(), polygon, &y1))
        return;
    double cx = (x0 + x1) * 0.5, cy = (y0 + y1) * 0.5;
    if (GEOSGetNumInteriorRings_r(H(), polygon) > 0) {
        const Loop2d hole = ReadRing(GEOSGetInteriorRingN_r(H(), polygon, 0));
        DVec2 lo = hole.front(), hi = lo;
        for (const DVec2& p : hole) lo = glm::min(lo, p), hi = glm::max(hi, p);
        cx = (lo.x + hi.x) * 0.5, cy = (lo.y + hi.y) * 0.5;
    }
    const bool across = (x1 - x0) >= (y1 - y0);
    const double pad = 1.0 + (x1 - x0) + (y1 - y0);
    for (int side = 0; side < 2; ++side) {
        Loop2d box = across ? Loop2d{{side ? cx : x0 - pad, y0 - pad}, {side ? x1 + pad : cx, y0 - pad},
                                     {side ? x1 + pad : cx, y1 + pad}, {side ? cx : x0 - pad, y1 + pad}}
                            : Loop2d{{x0 - pad, side ? cy : y0 - pad}, {x1 + pad, side ? cy : y0 - pad},
                                     {x1 + pad, side ? y1 + pad : cy}, {x0 - pad, side ? y1 + pad : cy}};
        Geom half = PolygonOf({box, {}});
        Geom part(half ? GEOSIntersection_r(H(), polygon, half.get()) : nullptr);
        if (!part) return LogGeosFault("cutting a polygon in two to triangulate it");
        ForEachPolygon(part.get(), [&](const GEOSGeometry* piece) { AppendTriangles(piece, sink, depth + 1); });
    }
}

// Appends the triangles of `polygon` (a valid one), clockwise. Without `grow`, a triangle with a
// corner the region does not have (a point a repair or a fallback made) is left out.
void AppendTriangles(const GEOSGeometry* polygon, TriangleSink& sink, int depth) {
    Geom triangles(GEOSConstrainedDelaunayTriangulation_r(H(), polygon));
    if (!triangles) {
        if (depth < 8) return TriangulateHalves(polygon, sink, depth);
        return LogGeosFault("triangulating a polygon");
    }
    ForEachPolygon(triangles.get(), [&](const GEOSGeometry* triangle) {
        const Loop2d corners = ReadRing(GEOSGetExteriorRing_r(H(), triangle));
        if (corners.size() != 3) return;
        uint32_t ids[3];
        for (int k = 0; k < 3; ++k) {
            const int64_t id = sink.points.Find(corners[k], sink.grow);
            if (id < 0) return;
            ids[k] = static_cast<uint32_t>(id);
        }
        const DVec2 ab = corners[1] - corners[0], ac = corners[2] - corners[0];
        const double turn = ab.x * ac.y - ab.y * ac.x;
        if (turn == 0.0) return;
        // Counter-clockwise corners are written clockwise so the triangle faces -z.
        if (turn > 0.0)
            sink.out.insert(sink.out.end(), {ids[0], ids[2], ids[1]});
        else
            sink.out.insert(sink.out.end(), {ids[0], ids[1], ids[2]});
    });
}

Triangulation Triangulate(const Region2& region, const std::vector<size_t>& holeBases, bool grow) {
    PointTable points;
    points.AddLoop(region.outer, 0);
    for (size_t h = 0; h < region.holes.size(); ++h) points.AddLoop(region.holes[h], static_cast<uint32_t>(holeBases[h]));
    Triangulation result;
    TriangleSink sink{points, result.triangles, grow};
    Geom polygon = PolygonOf(region);
    if (!polygon) return result;
    if (GEOSisValid_r(H(), polygon.get()) == 1) {
        AppendTriangles(polygon.get(), sink, 0);
    } else if (Geom valid = MakeValid(polygon.get())) {
        // Crossing or touching loops: triangulate the mended shape.
        ForEachPolygon(valid.get(), [&](const GEOSGeometry* part) { AppendTriangles(part, sink, 0); });
    } else {
        LogGeosFault("mending a polygon before triangulating it");
    }
    result.addedPoints = std::move(points.added());
    return result;
}

Loop2d ToDouble(const Polygon2& loop) {
    Loop2d out;
    out.reserve(loop.size());
    for (const Vec2& p : loop) out.push_back(DVec2(p));
    return out;
}

}  // namespace

std::vector<uint32_t> TriangulatePolygon(const Polygon2& outer, const std::vector<Polygon2>& holes) {
    Region2 region{ToDouble(outer), {}};
    if (region.outer.size() < 3 || LoopArea(region.outer) == 0.0) return {};
    std::vector<size_t> bases;
    size_t base = outer.size();
    for (const Polygon2& hole : holes) {
        // A hole without area or outside the outer loop covers nothing; its points still count.
        Loop2d h = ToDouble(hole);
        if (h.size() >= 3 && LoopArea(h) != 0.0 && RegionContains({region.outer, {}}, h.front())) {
            region.holes.push_back(std::move(h));
            bases.push_back(base);
        }
        base += hole.size();
    }
    return Triangulate(region, bases, false).triangles;
}

Triangulation TriangulateRegion(const Region2& region) {
    std::vector<size_t> bases;
    size_t base = region.outer.size();
    for (const Loop2d& hole : region.holes) {
        bases.push_back(base);
        base += hole.size();
    }
    return Triangulate(region, bases, true);
}

// ---- Repair ---------------------------------------------------------------------------------------

namespace {
// Whether most of a hole's corners and edge middles lie inside `outer`: a hole may touch its outer
// loop at a corner or two, where a test of one point could go either way.
bool MostlyInside(const Loop2d& hole, const Loop2d& outer) {
    const Region2 region{outer, {}};
    size_t inside = 0;
    for (size_t i = 0, n = hole.size(); i < n; ++i)
        inside += static_cast<size_t>(RegionContains(region, hole[i])) +
                  static_cast<size_t>(RegionContains(region, (hole[i] + hole[(i + 1) % n]) * 0.5));
    return inside * 2 >= hole.size() * 2;  // at least half of the 2n samples
}
}  // namespace

RegionRepair MakeRegions(const std::vector<Loop2d>& loops) {
    std::vector<const Loop2d*> outers, holes;
    for (const Loop2d& loop : loops) {
        // A loop whose signed area is 0 may still be a figure eight of two equal lobes: it goes
        // to the repair as an outer loop, which leaves nothing of a loop that has no area at all.
        if (loop.size() < 3) continue;
        (LoopArea(loop) >= 0.0 ? outers : holes).push_back(&loop);
    }
    // Each hole goes to the smallest outer loop around it.
    std::vector<Region2> candidates(outers.size());
    for (size_t i = 0; i < outers.size(); ++i) candidates[i].outer = *outers[i];
    RegionRepair result;
    for (const Loop2d* hole : holes) {
        size_t owner = outers.size();
        double ownerArea = 0.0;
        for (size_t i = 0; i < outers.size(); ++i) {
            const double a = LoopArea(*outers[i]);
            if ((owner == outers.size() || a < ownerArea) && MostlyInside(*hole, *outers[i]))
                owner = i, ownerArea = a;
        }
        if (owner < outers.size())
            candidates[owner].holes.push_back(*hole);
        else
            result.repaired = true;  // a hole in nothing is dropped
    }
    for (const Region2& candidate : candidates) {
        Geom polygon = PolygonOf(candidate);
        if (!polygon) continue;
        if (GEOSisValid_r(H(), polygon.get()) == 1) {
            result.regions.push_back(ReadPolygon(polygon.get()));
            continue;
        }
        result.repaired = true;
        Geom valid = MakeValid(polygon.get());
        if (!valid) {
            LogGeosFault("mending an outline");
            continue;
        }
        // Mending may leave parts without area (a spike folded flat): they are dropped.
        ForEachPolygon(valid.get(), [&](const GEOSGeometry* part) {
            Region2 region = ReadPolygon(part);
            if (region.outer.size() >= 3 && RegionArea(region) > 0.0) result.regions.push_back(std::move(region));
        });
    }
    return result;
}

// ---- Splitting ------------------------------------------------------------------------------------

std::vector<Region2> SplitRegion(const Region2& region, const Loop2d& track, double minimumArea) {
    if (track.size() < 2) return {};
    Geom polygon = PolygonOf(region);
    Geom line(GEOSGeom_createLineString_r(H(), Sequence(track, false)));
    if (!polygon || !line) return {};
    Prepared prepared(GEOSPrepare_r(H(), polygon.get()));
    if (!prepared || GEOSPreparedIntersects_r(H(), prepared.get(), line.get()) != 1) return {};

    // The outline's rings and the track, noded where they cross, then gathered into faces.
    GEOSGeometry* parts[2] = {GEOSBoundary_r(H(), polygon.get()), line.release()};
    if (parts[0] == nullptr) {
        GEOSGeom_destroy_r(H(), parts[1]);
        return {};
    }
    Geom lines(GEOSGeom_createCollection_r(H(), GEOS_GEOMETRYCOLLECTION, parts, 2));
    Geom noded(lines ? GEOSNode_r(H(), lines.get()) : nullptr);
    if (!noded) {
        LogGeosFault("noding a track with an outline");
        return {};
    }
    const GEOSGeometry* input = noded.get();
    Geom faces(GEOSPolygonize_r(H(), &input, 1));
    if (!faces) {
        LogGeosFault("gathering the faces of a cut");
        return {};
    }
    std::vector<Region2> pieces;
    ForEachPolygon(faces.get(), [&](const GEOSGeometry* face) {
        Geom inside(GEOSPointOnSurface_r(H(), face));
        if (!inside || GEOSPreparedContains_r(H(), prepared.get(), inside.get()) != 1) return;  // a hole or outside
        Region2 piece = ReadPolygon(face);
        const double area = RegionArea(piece);
        if (area > 0.0 && area >= minimumArea) pieces.push_back(std::move(piece));
    });
    if (pieces.size() < 2) return {};
    // A stable order, whatever order GEOS found the faces in: by the centre of each piece's box,
    // left to right, then bottom to top.
    auto centre = [](const Region2& r) {
        DVec2 lo = r.outer.front(), hi = lo;
        for (const DVec2& p : r.outer) lo = glm::min(lo, p), hi = glm::max(hi, p);
        return (lo + hi) * 0.5;
    };
    std::stable_sort(pieces.begin(), pieces.end(), [&](const Region2& a, const Region2& b) {
        const DVec2 ca = centre(a), cb = centre(b);
        return ca.x != cb.x ? ca.x < cb.x : ca.y < cb.y;
    });
    return pieces;
}

}  // namespace engine
