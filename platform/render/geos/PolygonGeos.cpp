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

// A ring needs three distinct points; fewer give null.
GEOSGeometry* Ring(const Loop2d& loop) {
    if (loop.size() < 3) return nullptr;
    return GEOSGeom_createLinearRing_r(H(), Sequence(loop, true));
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
    if (loop.size() > 1 && loop.front() == loop.back()) loop.pop_back();
    return loop;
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
    GEOSMakeValidParams_setMethod_r(H(), params, GEOS_MAKE_VALID_STRUCTURE);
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
using PointIndex = std::unordered_map<PointKey, uint32_t, PointHash>;

// Appends the triangles of `polygon` (a valid one) as indices found in `index`, clockwise;
// a triangle with a corner the index does not know (a point a repair made) is left out.
void AppendTriangles(const GEOSGeometry* polygon, const PointIndex& index, std::vector<uint32_t>& out) {
    Geom triangles(GEOSConstrainedDelaunayTriangulation_r(H(), polygon));
    if (!triangles) return LogGeosFault("triangulating a polygon");
    ForEachPolygon(triangles.get(), [&](const GEOSGeometry* triangle) {
        const Loop2d corners = ReadRing(GEOSGetExteriorRing_r(H(), triangle));
        if (corners.size() != 3) return;
        uint32_t ids[3];
        for (int k = 0; k < 3; ++k) {
            auto it = index.find({corners[k].x, corners[k].y});
            if (it == index.end()) return;
            ids[k] = it->second;
        }
        const double turn = LoopArea(corners);
        if (turn == 0.0) return;
        // Counter-clockwise corners are written clockwise so the triangle faces -z.
        if (turn > 0.0)
            out.insert(out.end(), {ids[0], ids[2], ids[1]});
        else
            out.insert(out.end(), {ids[0], ids[1], ids[2]});
    });
}

void IndexLoop(const Loop2d& loop, uint32_t& next, PointIndex& index) {
    for (const DVec2& p : loop) index.emplace(PointKey{p.x, p.y}, next++);
}

std::vector<uint32_t> Triangulate(const Region2& region, const std::vector<size_t>& holeBases) {
    PointIndex index;
    uint32_t next = 0;
    IndexLoop(region.outer, next, index);
    for (size_t h = 0; h < region.holes.size(); ++h) {
        next = static_cast<uint32_t>(holeBases[h]);
        IndexLoop(region.holes[h], next, index);
    }
    std::vector<uint32_t> out;
    Geom polygon = PolygonOf(region);
    if (!polygon) return out;
    if (GEOSisValid_r(H(), polygon.get()) == 1) {
        AppendTriangles(polygon.get(), index, out);
        return out;
    }
    // Crossing or touching loops: triangulate the mended shape, as far as its points are ours.
    Geom valid = MakeValid(polygon.get());
    if (!valid) {
        LogGeosFault("mending a polygon before triangulating it");
        return out;
    }
    ForEachPolygon(valid.get(), [&](const GEOSGeometry* part) { AppendTriangles(part, index, out); });
    return out;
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
    return Triangulate(region, bases);
}

std::vector<uint32_t> TriangulateRegion(const Region2& region) {
    std::vector<size_t> bases;
    size_t base = region.outer.size();
    for (const Loop2d& hole : region.holes) {
        bases.push_back(base);
        base += hole.size();
    }
    return Triangulate(region, bases);
}

// ---- Repair ---------------------------------------------------------------------------------------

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
            if ((owner == outers.size() || a < ownerArea) && RegionContains({*outers[i], {}}, hole->front()))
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
        ForEachPolygon(valid.get(), [&](const GEOSGeometry* part) { result.regions.push_back(ReadPolygon(part)); });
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
        if (RegionArea(piece) >= minimumArea) pieces.push_back(std::move(piece));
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
