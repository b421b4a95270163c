// The interface's font: signed-distance glyphs baked once with stb_truetype, and text layout.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <iterator>

#include "platform/core/Log.h"
#include "platform/gfx/GlInternal.h"
#include "platform/ui/Widgets.h"

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wsign-compare"
#pragma GCC diagnostic ignored "-Wunused-parameter"
#define STB_TRUETYPE_IMPLEMENTATION
#include <stb_truetype.h>
#pragma GCC diagnostic pop

namespace engine {

// Tries the configured path, then the DYESHOP_FONT variable, the system font folders and the home
// folder, and returns an empty path when nothing is found. The error_code overload keeps an
// unreadable folder from throwing.
std::filesystem::path FindFontFile(const std::filesystem::path& configured) {
    std::error_code ec;
    // A configured path is final: if it is not a file the search ends with an empty path, whereas
    // a bad DYESHOP_FONT only warns and goes on.
    if (!configured.empty()) return std::filesystem::is_regular_file(configured, ec) ? configured : std::filesystem::path();
    if (const char* env = std::getenv("DYESHOP_FONT"); env != nullptr && *env != '\0') {
        if (std::filesystem::is_regular_file(env, ec)) return env;
        LogWarning("gfx", std::string("DYESHOP_FONT names '") + env + "', which is not a file; looking in the font folders");
    }
    const char* candidates[] = {
        "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf",
        "/usr/share/fonts/TTF/DejaVuSans.ttf",
        "/usr/share/fonts/dejavu/DejaVuSans.ttf",
        "/usr/share/fonts/dejavu-sans-fonts/DejaVuSans.ttf",
        "/usr/local/share/fonts/DejaVuSans.ttf",
    };
    for (const char* c : candidates)
        if (std::filesystem::is_regular_file(c, ec)) return c;
    if (const char* home = std::getenv("HOME")) {
        for (const char* sub : {"/.local/share/fonts/DejaVuSans.ttf", "/.fonts/DejaVuSans.ttf"}) {
            std::filesystem::path p = std::string(home) + sub;
            if (std::filesystem::is_regular_file(p, ec)) return p;
        }
    }
    return {};
}

namespace gfx {
namespace {

// Glyph boxes and advances are divided by this, so they are stored in ems and layout only
// multiplies by the text size.
constexpr float kBakeEm = 44.0f;   // atlas pixels per em
constexpr int kPadding = 7;        // distance field reach outside the glyph, atlas pixels
constexpr int kAtlasWidth = 2048;
constexpr int kAtlasHeight = 1024;

}  // namespace

// `info` keeps pointers into `data`, so the bytes must stay unchanged for as long as the face is
// used.
struct FontAtlas::Face {
    std::vector<unsigned char> data;
    stbtt_fontinfo info{};
    float scale = 0.0f;  // font units -> atlas pixels
    std::unordered_map<uint32_t, Glyph> glyphs;
};

// Glyphs are baked when a text first needs them (a distance field costs about a millisecond a
// glyph, too much to make the whole character set at start-up), into the next free place of the
// atlas, and uploaded as a small rectangle.
Glyph FontAtlas::Bake(Face& face, uint32_t cp) {
    Glyph g;
    int advance = 0, lsb = 0;
    stbtt_GetCodepointHMetrics(&face.info, static_cast<int>(cp), &advance, &lsb);
    // Font units to atlas pixels to ems: in a font of 2048 units per em, an advance of 1024
    // becomes 22 pixels, then 0.5.
    g.advance = static_cast<float>(advance) * face.scale / kBakeEm;
    if (stbtt_FindGlyphIndex(&face.info, static_cast<int>(cp)) == 0) return g;  // not in the font
    g.present = true;
    int w = 0, h = 0, xoff = 0, yoff = 0;
    // 128 / 7 is about 18.3 levels per pixel, so the field falls from 128 on the outline to 0 just
    // as the padding ends.
    const float distScale = 128.0f / static_cast<float>(kPadding);
    unsigned char* sdf = stbtt_GetCodepointSDF(&face.info, face.scale, static_cast<int>(cp), kPadding, 128, distScale,
                                               &w, &h, &xoff, &yoff);
    if (sdf == nullptr || w <= 0 || h <= 0) {
        if (sdf != nullptr) stbtt_FreeSDF(sdf, nullptr);
        return g;  // a space: an advance and nothing to draw
    }
    // Glyphs are packed in shelves from left to right. At penX_ 2000 a glyph 50 wide needs 2051 >
    // 2048, so it opens a new shelf above the tallest glyph of the last one. The spare texel keeps
    // linear filtering from picking up a neighbour.
    if (penX_ + w + 1 > kAtlasWidth) {
        penX_ = 1;
        penY_ += shelf_ + 1;
        shelf_ = 0;
    }
    if (penY_ + h + 1 > kAtlasHeight) {
        stbtt_FreeSDF(sdf, nullptr);
        if (!warnedFull_) LogWarning("gfx", "the font atlas is full; further glyphs are not drawn");
        warnedFull_ = true;
        // Marked absent, the glyph is replaced in Find by the replacement character, and the
        // cached entry keeps it from being baked again.
        g.present = false;
        return g;
    }
    // Atlas row 0 at the bottom, as GL textures go: the glyph's rows are flipped.
    std::vector<unsigned char> rows(static_cast<size_t>(w) * h);
    // In a glyph 3 rows high, source row 0 (the top) lands in row 2.
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) rows[static_cast<size_t>(h - 1 - y) * w + x] = sdf[y * w + x];
    stbtt_FreeSDF(sdf, nullptr);
    glBindTexture(GL_TEXTURE_2D, texture_);
    // Rows are w bytes with no padding, while GL by default expects each row to start on a
    // multiple of 4. The default is put back for later uploads.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexSubImage2D(GL_TEXTURE_2D, 0, penX_, penY_, w, h, GL_RED, GL_UNSIGNED_BYTE, rows.data());
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    g.x0 = static_cast<float>(xoff) / kBakeEm;
    g.x1 = static_cast<float>(xoff + w) / kBakeEm;
    // stb measures yoff downwards from the baseline, so the sign turns: yoff -30 and h 40 give a
    // top of 30/44 and a bottom of -10/44 em. The box includes the padding.
    g.y1 = static_cast<float>(-yoff) / kBakeEm;
    g.y0 = static_cast<float>(-yoff - h) / kBakeEm;
    g.u0 = static_cast<float>(penX_) / kAtlasWidth;
    g.u1 = static_cast<float>(penX_ + w) / kAtlasWidth;
    g.v0 = static_cast<float>(penY_) / kAtlasHeight;
    g.v1 = static_cast<float>(penY_ + h) / kAtlasHeight;
    penX_ += w + 1;
    shelf_ = std::max(shelf_, h);
    return g;
}

FontAtlas::FontAtlas() = default;

FontAtlas::~FontAtlas() {
    // Needs the GL context that made the texture to be current still. The name stays 0 when Load
    // stopped before creating it.
    if (texture_ != 0) glDeleteTextures(1, &texture_);
}

// The regular face is required and the bold one optional: a bad bold file only warns, and Find and
// Kern then use the regular face. The texture is created after the faces are read, so a failed
// load leaves no GL object behind.
bool FontAtlas::Load(const std::filesystem::path& regular, const std::filesystem::path& bold) {
    std::vector<std::filesystem::path> files{regular};
    if (!bold.empty()) files.push_back(bold);
    for (const auto& file : files) {
        auto face = std::make_unique<Face>();
        std::ifstream in(file, std::ios::binary);
        face->data.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        // A file that cannot be opened yields empty data, which is tested first so that stb never
        // reads from an empty buffer.
        if (face->data.empty() || !stbtt_InitFont(&face->info, face->data.data(), stbtt_GetFontOffsetForIndex(face->data.data(), 0))) {
            LogWarning("gfx", "font '" + file.string() + "' cannot be read" + (faces_.empty() ? "; texts are not drawn" : "; bold text uses the regular face"));
            if (faces_.empty()) return false;
            break;
        }
        face->scale = stbtt_ScaleForMappingEmToPixels(&face->info, kBakeEm);
        faces_.push_back(std::move(face));
    }
    {
        // Line metrics come from the regular face alone, so bold and regular runs share one
        // baseline and line height. The descent is normally negative.
        int asc = 0, desc = 0, gap = 0;
        stbtt_GetFontVMetrics(&faces_[0]->info, &asc, &desc, &gap);
        const float toEm = faces_[0]->scale / kBakeEm;
        ascent_ = static_cast<float>(asc) * toEm;
        descent_ = static_cast<float>(desc) * toEm;
        lineGap_ = static_cast<float>(gap) * toEm;
    }
    // The distance field: 128 on the edge, falling by 128 / kPadding per atlas pixel outwards.
    distancePerEm_ = kBakeEm * (128.0f / static_cast<float>(kPadding)) / 255.0f;  // field units per em
    // Zero is the field's value far outside a glyph, so gaps and unused places read as empty.
    const std::vector<unsigned char> empty(static_cast<size_t>(kAtlasWidth) * kAtlasHeight, 0);
    glGenTextures(1, &texture_);
    glBindTexture(GL_TEXTURE_2D, texture_);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, kAtlasWidth, kAtlasHeight, 0, GL_RED, GL_UNSIGNED_BYTE, empty.data());
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    // The texture has no mipmaps, and GL's default minifying filter would need them.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    return true;
}

// Bakes on first use, so it needs a current GL context. The pointer stays valid while more glyphs
// are added, because unordered_map does not move its elements; LayoutText relies on this. Null
// means there is no face, or not even a replacement character.
const Glyph* FontAtlas::Find(uint32_t codepoint, bool bold) {
    if (faces_.empty()) return nullptr;
    Face& face = *faces_[bold && faces_.size() > 1 ? 1 : 0];
    auto it = face.glyphs.find(codepoint);
    if (it == face.glyphs.end()) it = face.glyphs.emplace(codepoint, Bake(face, codepoint)).first;
    // A space is returned even when the font lacks it, since only its advance matters.
    if (it->second.present || codepoint == ' ') return &it->second;
    // Not in the font: the replacement character stands in.
    if (codepoint == 0xFFFD) return nullptr;
    return Find(0xFFFD, bold);
}

float FontAtlas::padding() const { return static_cast<float>(kPadding) / kBakeEm; }

float FontAtlas::Kern(uint32_t a, uint32_t b, bool bold) const {
    if (faces_.empty()) return 0.0f;
    const Face& face = *faces_[bold && faces_.size() > 1 ? 1 : 0];
    return static_cast<float>(stbtt_GetCodepointKernAdvance(&face.info, static_cast<int>(a), static_cast<int>(b))) *
           face.scale / kBakeEm;
}

// Each byte that cannot start or complete a sequence becomes U+FFFD and decoding resumes at the
// very next byte, so one bad byte does not swallow the valid text after it.
std::vector<uint32_t> DecodeUtf8(const std::string& text) {
    std::vector<uint32_t> out;
    out.reserve(text.size());
    size_t i = 0;
    while (i < text.size()) {
        const auto c = static_cast<unsigned char>(text[i]);
        int extra = c < 0x80 ? 0 : (c >> 5) == 6 ? 1 : (c >> 4) == 14 ? 2 : (c >> 3) == 30 ? 3 : -1;
        // A sequence cut off by the end of the text is caught here, before the loop below would
        // read past it.
        if (extra < 0 || i + static_cast<size_t>(extra) >= text.size() + (extra == 0 ? 1 : 0)) {
            out.push_back(0xFFFD);
            ++i;
            continue;
        }
        // The mask strips the length bits from the lead byte. E2 82 AC starts as 2, then becomes
        // 130, then 8364, which is U+20AC.
        uint32_t cp = extra == 0 ? c : c & (0x3F >> extra);
        bool bad = false;
        for (int k = 1; k <= extra; ++k) {
            const auto n = static_cast<unsigned char>(text[i + static_cast<size_t>(k)]);
            if ((n >> 6) != 2) bad = true;
            cp = (cp << 6) | (n & 0x3F);
        }
        if (bad) {
            out.push_back(0xFFFD);
            ++i;
            continue;
        }
        out.push_back(cp);
        i += static_cast<size_t>(extra) + 1;
    }
    return out;
}

namespace {

struct Item {
    uint32_t cp;
    const Glyph* glyph;
    float size;
    Color color;
    bool bold;
    float advance;  // reference pixels, kerning with the previous glyph included
};

struct Line {
    std::vector<Item> items;
    float width = 0.0f;
    float size = 0.0f;  // the largest size on the line
};

}  // namespace

// Works in two stages: runs are first broken into lines of measured items, then the block's total
// height places the lines from the top down. Coordinates have y up, and sizes are in the rect's
// units.
std::vector<TextQuad> LayoutText(FontAtlas& font, const Text& text, Vec2 rectMin, Vec2 rectMax) {
    std::vector<TextQuad> quads;
    if (!font.loaded()) return quads;
    const float maxWidth = rectMax.x - rectMin.x;
    std::vector<Line> lines(1);
    uint32_t prev = 0;
    for (const TextRun& run : text.Runs()) {
        for (uint32_t cp : DecodeUtf8(run.text)) {
            if (cp == '\r') continue;
            if (cp == '\n') {
                // An empty line still needs a height, so it takes the size of the run holding its
                // line break.
                if (lines.back().size == 0.0f) lines.back().size = run.size;
                lines.emplace_back();
                prev = 0;
                continue;
            }
            // A tab gets the glyph of a space but keeps its own code, so lines do not break at it.
            const Glyph* g = font.Find(cp == '\t' ? ' ' : cp, run.bold);
            if (g == nullptr) continue;
            float advance = g->advance * run.size;
            if (prev != 0) advance += font.Kern(prev, cp, run.bold) * run.size;
            Line& line = lines.back();
            line.items.push_back({cp, g, run.size, run.color, run.bold, advance});
            line.width += advance;
            line.size = std::max(line.size, run.size);
            prev = cp;
            // Wrap at the last space once the line runs past the rect (a word longer than the rect
            // stays whole on its own line).
            if (maxWidth > 0.0f && line.width > maxWidth + 0.5f && cp != ' ') {
                auto space = std::find_if(line.items.rbegin(), line.items.rend(), [](const Item& it) { return it.cp == ' '; });
                if (space != line.items.rend()) {
                    // base() of a reverse iterator points one past the item it found. In "ab cd"
                    // cut is at c: "cd" moves down and cut - 1, the space, is dropped with it.
                    const auto cut = space.base();  // first item after the space
                    Line next;
                    // Copy before erasing, because the erase invalidates cut.
                    next.items.assign(cut, line.items.end());
                    line.items.erase(cut - 1, line.items.end());
                    auto measure = [](Line& l) {
                        l.width = 0.0f;
                        l.size = 0.0f;
                        for (const Item& it : l.items) {
                            l.width += it.advance;
                            l.size = std::max(l.size, it.size);
                        }
                    };
                    measure(line);
                    measure(next);
                    // Must come last: growing `lines` can move its elements and leave `line`
                    // dangling.
                    lines.push_back(std::move(next));
                }
            }
        }
    }
    const float lineFactor = font.ascent() - font.descent() + font.lineGap();
    float total = 0.0f;
    for (Line& line : lines) {
        // Covers a line without items or line break, such as the last one after a trailing
        // newline.
        if (line.size == 0.0f) line.size = text.fontSize;
        total += line.size * lineFactor;
    }
    const int align = static_cast<int>(text.alignment);
    // Alignment counts along rows of three: 5 gives column 2 and row 1, right and middle.
    const int column = align % 3, row = align / 3;  // 0 left/upper, 1 centre/middle, 2 right/lower
    float top = rectMax.y;
    // In a rect from 0 to 100 with 40 of text, the middle row starts at 70 and the lower one at
    // 40. Taller text spills out evenly when centred.
    if (row == 1) top = (rectMin.y + rectMax.y) * 0.5f + total * 0.5f;
    if (row == 2) top = rectMin.y + total;
    float y = top;
    for (const Line& line : lines) {
        // The largest size on the line sets the baseline, so runs of different sizes stand on the
        // same one.
        const float baseline = y - line.size * font.ascent();
        y -= line.size * lineFactor;
        // Trailing spaces do not push a centred or right-aligned line.
        float width = line.width;
        for (auto it = line.items.rbegin(); it != line.items.rend() && it->cp == ' '; ++it) width -= it->advance;
        float x = rectMin.x;
        if (column == 1) x = (rectMin.x + rectMax.x) * 0.5f - width * 0.5f;
        if (column == 2) x = rectMax.x - width;
        for (const Item& it : line.items) {
            const Glyph& g = *it.glyph;
            // With a glyph advance of 10 and kerning of -1, the item's advance is 9: x moves by -1
            // here and by 10 after the quad.
            x += it.advance - g.advance * it.size;  // the kerning part comes before the glyph
            if (g.x1 > g.x0) {
                TextQuad q;
                q.lo = {x + g.x0 * it.size, baseline + g.y0 * it.size};
                q.hi = {x + g.x1 * it.size, baseline + g.y1 * it.size};
                q.uvLo = {g.u0, g.v0};
                q.uvHi = {g.u1, g.v1};
                q.color = it.color;
                quads.push_back(q);
            }
            x += g.advance * it.size;
        }
    }
    return quads;
}

}  // namespace gfx
}  // namespace engine
