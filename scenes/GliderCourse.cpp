/*
 * Turns the JSON description of a glider course into a GliderCourse, checking ranges and layout on
 * the way. ReadGliderCourse starts from the default course, overwrites the numbers that are
 * present, reads the pieces one by one and checks the layout last, since overlaps and the finish
 * can be judged only with all pieces known. The readers return an empty result on success or a
 * fault with its place; the first fault ends the reading and can leave the course partly filled.
 */
#include "scenes/GliderCourse.h"

#include <algorithm>
#include <cmath>
#include <sstream>

using nlohmann::json;

// These are the six keys ReadGliderCourse looks up, so a key added there belongs here too.
const std::string_view kGliderKeys[6] = {"speed", "gravity", "drag", "slowMotionFactor", "slowMotionLength", "pieces"};

namespace {

struct PieceKind {
    std::string_view name;
    GliderPieceType type;
    std::initializer_list<std::string_view> keys;  // besides "type" and "z"
};

constexpr std::string_view kPieceCommon[] = {"type", "z"};
// Listing a key here only puts it among those passed to CheckKeys; it takes effect through a
// ReadNumber call in ReadPiece. The row order is also the order of names in ReadPieceKind's fault.
const PieceKind kPieceKinds[] = {
    {"ground", GliderPieceType::Ground, {"length"}},
    {"gap", GliderPieceType::Gap, {"length", "depth"}},
    {"obstacle", GliderPieceType::Obstacle, {"height", "base"}},
    {"hoop", GliderPieceType::Hoop, {"height", "boost"}},
    {"bouncer", GliderPieceType::Bouncer, {"force"}},
    {"collectible", GliderPieceType::Collectible, {"height", "x"}},
    {"platform", GliderPieceType::Platform, {"length", "height"}},
    {"slowMotion", GliderPieceType::SlowMotion, {}},
    {"rope", GliderPieceType::Rope, {"height", "x", "length"}},
    {"sign", GliderPieceType::Sign, {"height", "x"}},
    {"sparkles", GliderPieceType::Sparkles, {}},
    {"finish", GliderPieceType::Finish, {"length", "approach"}},
};

// Kinds that take up a stretch of the course and may not overlap. A platform has a length too but
// is left out, so it may lie over a gap or a ground run.
bool Spans(GliderPieceType t) {
    return t == GliderPieceType::Ground || t == GliderPieceType::Gap || t == GliderPieceType::Finish;
}

// An optional number under `key` within [lo, hi]; absent leaves `out` as it is.
LevelCheck ReadNumber(const json& object, std::string_view key, const std::string& where, float lo, float hi,
                      float& out) {
    auto found = object.find(key);
    if (found == object.end()) return std::nullopt;
    const std::string at = FieldPlace(where, key);
    if (!found->is_number()) return LevelFault{at, "expected a number"};
    const double v = found->get<double>();
    // Written as a negated test so that NaN, which fails both comparisons, is refused as well. For
    // `speed` the message reads "must lie in 1..100".
    if (!(v >= lo && v <= hi)) {
        std::ostringstream range;
        range << "must lie in " << lo << ".." << hi;
        return LevelFault{at, range.str()};
    }
    out = static_cast<float>(v);
    return std::nullopt;
}

// Sets `out` only on a match. A missing type, a value that isn't a string and an unknown name all
// end in the same fault, which lists the names gathered during the walk.
LevelCheck ReadPieceKind(const json& piece, const std::string& where, const PieceKind*& out) {
    auto type = piece.find("type");
    std::string known;
    for (const PieceKind& k : kPieceKinds) {
        if (type != piece.end() && *type == k.name) {
            out = &k;
            return std::nullopt;
        }
        known += (known.empty() ? "" : ", ") + std::string(k.name);
    }
    return LevelFault{FieldPlace(where, "type"), "expected one of " + known};
}

LevelCheck ReadPiece(const json& value, const std::string& where, GliderPiece& piece) {
    if (!value.is_object()) return LevelFault{where, "expected {\"type\": ..., \"z\": ...}"};
    const PieceKind* kind = nullptr;
    if (auto f = ReadPieceKind(value, where, kind)) return f;
    const std::vector<std::string_view> own(kind->keys);
    // The list depends on the kind: `force` is on it for a bouncer but not for a hoop.
    if (auto f = CheckKeys(value, where, {kPieceCommon, KeyList(own)})) return f;
    piece.type = kind->type;
    // ReadNumber accepts an absent key, so the required `z` needs its own test first.
    if (value.find("z") == value.end()) return LevelFault{FieldPlace(where, "z"), "expected a number"};
    if (auto f = ReadNumber(value, "z", where, 0.0f, 5000.0f, piece.z)) return f;
    const bool spans = Spans(kind->type) || kind->type == GliderPieceType::Platform;
    if (spans) {
        // -1 lies outside the accepted 1..2000, so finding it after the read means the key was
        // absent; these kinds have no default length.
        piece.length = -1.0f;
        if (auto f = ReadNumber(value, "length", where, 1.0f, 2000.0f, piece.length)) return f;
        if (piece.length < 0.0f) return LevelFault{FieldPlace(where, "length"), "expected a number"};
    }
    // A rope's length is optional, unlike the spans above, and may be shorter than 1.
    if (kind->type == GliderPieceType::Rope) {
        piece.length = 1.0f;
        piece.height = 10.0f;
        if (auto f = ReadNumber(value, "length", where, 0.21f, 20.0f, piece.length)) return f;
    }
    // Default heights must be set before the read, which leaves an absent value alone: a hoop
    // without `height` stays at 3.
    if (kind->type == GliderPieceType::Obstacle) piece.height = 1.5f;
    if (kind->type == GliderPieceType::Platform) piece.height = 10.0f;
    if (kind->type == GliderPieceType::Hoop || kind->type == GliderPieceType::Sign) piece.height = 3.0f;
    if (kind->type == GliderPieceType::Collectible) piece.height = 1.0f;
    // From here the reads run whatever the kind; a key the piece doesn't have leaves its field
    // unchanged.
    if (auto f = ReadNumber(value, "height", where, 0.1f, 100.0f, piece.height)) return f;
    if (auto f = ReadNumber(value, "x", where, -20.0f, 20.0f, piece.x)) return f;
    if (auto f = ReadNumber(value, "base", where, -20.0f, 100.0f, piece.base)) return f;
    if (auto f = ReadNumber(value, "depth", where, 1.0f, 100.0f, piece.depth)) return f;
    if (auto f = ReadNumber(value, "boost", where, 0.0f, 1000.0f, piece.boost)) return f;
    if (auto f = ReadNumber(value, "force", where, 0.0f, 1000.0f, piece.force)) return f;
    if (auto f = ReadNumber(value, "approach", where, 1.0f, 200.0f, piece.approach)) return f;
    return std::nullopt;
}

// Ground runs, gaps and the finish follow each other without overlapping; the finish is the
// last piece along the course, and there is one.
LevelCheck CheckLayout(const GliderCourse& course, const std::string& where) {
    const std::string at = FieldPlace(where, "pieces");
    // The finish is found in a pass of its own because the pieces may be listed in any order.
    int finishes = 0;
    float finishZ = 0.0f;
    for (const GliderPiece& p : course.pieces)
        if (p.type == GliderPieceType::Finish) {
            ++finishes;
            finishZ = p.z;
        }
    if (finishes != 1) return LevelFault{at, "a course has exactly one finish, has " + std::to_string(finishes)};
    std::vector<std::pair<float, float>> spans;
    for (size_t i = 0; i < course.pieces.size(); ++i) {
        const GliderPiece& p = course.pieces[i];
        // Only the start of a piece is compared. A ground run that starts before the finish but
        // reaches into it is caught by the overlap test below, while a platform may reach past it.
        if (p.type != GliderPieceType::Finish && p.z >= finishZ)
            return LevelFault{ItemPlace(at, i) + ".z", "every piece comes before the finish"};
        if (Spans(p.type)) spans.emplace_back(p.z, p.z + p.length);
    }
    // Once sorted by start, comparing neighbours is enough. Ground at 0 with length 60 and a gap
    // at 60 only touch and pass; a gap at 59 is a fault at z = 59. Empty stretches between spans
    // are allowed.
    std::sort(spans.begin(), spans.end());
    for (size_t i = 1; i < spans.size(); ++i)
        if (spans[i].first < spans[i - 1].second - 1e-4f)
            return LevelFault{at, "ground runs, gaps and the finish overlap at z = " + std::to_string(static_cast<int>(spans[i].first))};
    return std::nullopt;
}

}  // namespace

// Ground covers 0 to 60 and the finish 60 to 90, which meets the rules of CheckLayout.
GliderCourse DefaultGliderCourse() {
    GliderCourse course;
    auto piece = [](GliderPieceType type, float z, float length) {
        GliderPiece p;
        p.type = type;
        p.z = z;
        p.length = length;
        return p;
    };
    course.pieces = {piece(GliderPieceType::Ground, 0, 60), piece(GliderPieceType::Finish, 60, 30)};
    return course;
}

LevelCheck ReadGliderCourse(const json& item, const std::string& where, GliderCourse& course) {
    // Replaces the whole course, so nothing the caller had in it survives and absent numbers keep
    // their defaults.
    course = DefaultGliderCourse();
    if (auto f = ReadNumber(item, "speed", where, 1.0f, 100.0f, course.speed)) return f;
    if (auto f = ReadNumber(item, "gravity", where, 1.0f, 500.0f, course.gravity)) return f;
    if (auto f = ReadNumber(item, "drag", where, 0.0f, 50.0f, course.drag)) return f;
    if (auto f = ReadNumber(item, "slowMotionFactor", where, 0.0f, 1.0f, course.slowMotionFactor)) return f;
    if (auto f = ReadNumber(item, "slowMotionLength", where, 0.05f, 60.0f, course.slowMotionLength)) return f;
    auto pieces = item.find("pieces");
    if (pieces == item.end()) return std::nullopt;  // the default course stays
    const std::string at = FieldPlace(where, "pieces");
    // An empty array is a fault, not a request for the default course.
    if (!pieces->is_array() || pieces->empty()) return LevelFault{at, "expected an array of pieces"};
    // Listed pieces replace the default ones; without this the default finish would count as a
    // second one in CheckLayout.
    course.pieces.clear();
    for (size_t i = 0; i < pieces->size(); ++i) {
        GliderPiece piece;
        if (auto f = ReadPiece((*pieces)[i], ItemPlace(at, i), piece)) return f;
        course.pieces.push_back(piece);
    }
    return CheckLayout(course, where);
}
