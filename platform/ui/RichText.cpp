/*
 * Splits tagged text into styled runs and reads the colour values that tags carry. ParseTextRuns
 * builds a Styler for one call, and its Run scans the text once from left to right. Each bracketed
 * piece goes to Apply, which either changes the style state (colour and size stacks, bold and
 * italic depths) and swallows the tag, or refuses it so that its characters go out through Emit as
 * ordinary text. StripRichText uses the same scan and drops the styles, so measuring and drawing
 * agree on what is a tag.
 */
#include "platform/ui/RichText.h"

#include <array>
#include <cctype>
#include <charconv>
#include <cmath>
#include <utility>

namespace engine {
namespace {

struct NamedColor {
    std::string_view name;
    uint32_t rgba;
};

// The array size must equal the number of entries: a larger one would leave entries with an empty
// name, which an empty colour value would match.
constexpr std::array<NamedColor, 22> kNamedColors = {{
    {"aqua", 0x00ffffff},    {"black", 0x000000ff},   {"blue", 0x0000ffff},      {"brown", 0xa52a2aff},
    {"cyan", 0x00ffffff},    {"darkblue", 0x0000a0ff}, {"fuchsia", 0xff00ffff},  {"green", 0x008000ff},
    {"grey", 0x808080ff},    {"lightblue", 0xadd8e6ff}, {"lime", 0x00ff00ff},    {"magenta", 0xff00ffff},
    {"maroon", 0x800000ff},  {"navy", 0x000080ff},    {"olive", 0x808000ff},     {"orange", 0xffa500ff},
    {"purple", 0x800080ff},  {"red", 0xff0000ff},     {"silver", 0xc0c0c0ff},    {"teal", 0x008080ff},
    {"white", 0xffffffff},   {"yellow", 0xffff00ff},
}};

// Red sits in the top byte and alpha in the lowest, so 0xffa500ff gives 255, 165, 0 and alpha 255,
// each divided by 255.
Color FromRgba(uint32_t v) {
    return {static_cast<float>((v >> 24) & 0xff) / 255.0f, static_cast<float>((v >> 16) & 0xff) / 255.0f,
            static_cast<float>((v >> 8) & 0xff) / 255.0f, static_cast<float>(v & 0xff) / 255.0f};
}

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    // The cast matters: tolower is undefined for negative values, which bytes above 127 are where
    // char is signed.
    c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

bool EqualsIgnoreCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i]))) return false;
    return true;
}

std::string_view Unquote(std::string_view v) {
    // The length test keeps a lone quote from counting as both its opening and its closing one.
    if (v.size() >= 2 && (v.front() == '"' || v.front() == '\'') && v.back() == v.front()) return v.substr(1, v.size() - 2);
    return v;
}

std::optional<Color> ParseHex(std::string_view digits) {
    const size_t n = digits.size();
    if (n != 3 && n != 4 && n != 6 && n != 8) return std::nullopt;
    const bool shortForm = n <= 4;
    // Alpha starts at 1, so the forms without an alpha digit come out opaque.
    std::array<float, 4> channels = {1, 1, 1, 1};
    for (size_t c = 0; c < (shortForm ? n : n / 2); ++c) {
        // The short form reads one digit as both halves: "f80" becomes ff, 88, 00, that is 255,
        // 136, 0.
        const int hi = HexDigit(digits[shortForm ? c : 2 * c]);
        const int lo = HexDigit(digits[shortForm ? c : 2 * c + 1]);
        if (hi < 0 || lo < 0) return std::nullopt;
        channels[c] = static_cast<float>(hi * 16 + lo) / 255.0f;
    }
    return Color{channels[0], channels[1], channels[2], channels[3]};
}

// The size a <size=...> value asks for inside text of size `current`.
std::optional<float> ParseSize(std::string_view v, float current) {
    v = Unquote(v);
    const bool percent = !v.empty() && v.back() == '%';
    if (percent) v.remove_suffix(1);
    float number = 0.0f;
    const auto [end, error] = std::from_chars(v.data(), v.data() + v.size(), number);
    // The whole value must be one number, so "50px" is refused by the end check. from_chars also
    // accepts "inf" and "nan", hence the finite test.
    if (v.empty() || error != std::errc() || end != v.data() + v.size() || !std::isfinite(number) || number <= 0.0f)
        return std::nullopt;
    // Percentages compound when nested: 150% inside size 40 gives 60, and another 150% inside that
    // gives 90.
    return percent ? current * number / 100.0f : number;
}

// Walks a text, applying the tags it recognises, and hands each character of visible text on.
class Styler {
public:
    Styler(const Color& color, float size) : base_{std::string(), color, size, false, false} {}

    std::vector<TextRun> Run(std::string_view text) {
        for (size_t i = 0; i < text.size();) {
            if (text[i] == '<') {
                // Stopping at either bracket keeps a stray '<' from hiding a later tag: in "a < b
                // <b>x" the first '<' meets the second, goes out as text, and "<b>" is still read.
                const size_t close = text.find_first_of("<>", i + 1);
                if (close != std::string_view::npos && text[close] == '>' && Apply(text.substr(i + 1, close - i - 1))) {
                    i = close + 1;
                    continue;
                }
            }
            Emit(text[i++]);
        }
        return std::move(runs_);
    }

private:
    // Returns true only when the tag took effect. On false the style state is unchanged, and Run
    // shows the tag as text.
    bool Apply(std::string_view tag) {
        if (EqualsIgnoreCase(tag, "b")) return Open(bold_);
        if (EqualsIgnoreCase(tag, "i")) return Open(italic_);
        if (EqualsIgnoreCase(tag, "/b")) return Close(bold_);
        if (EqualsIgnoreCase(tag, "/i")) return Close(italic_);
        if (EqualsIgnoreCase(tag, "/color")) return Pop(colors_);
        if (EqualsIgnoreCase(tag, "/size")) return Pop(sizes_);
        const size_t eq = tag.find('=');
        if (eq == std::string_view::npos) return false;
        const std::string_view name = tag.substr(0, eq), value = tag.substr(eq + 1);
        if (EqualsIgnoreCase(name, "color")) {
            const auto c = ParseRichTextColor(value);
            if (c) colors_.push_back(*c);
            return c.has_value();
        }
        if (EqualsIgnoreCase(name, "size")) {
            const auto s = ParseSize(value, CurrentSize());
            if (s) sizes_.push_back(*s);
            return s.has_value();
        }
        return false;
    }

    // Bold and italic are depths, not flags, so in "<b><b>x</b>y</b>" the y is still bold.
    static bool Open(int& depth) {
        ++depth;
        return true;
    }
    static bool Close(int& depth) {
        if (depth == 0) return false;
        --depth;
        return true;
    }
    template <class T>
    static bool Pop(std::vector<T>& stack) {
        // Colours and sizes have separate stacks, so tags of different kinds may cross: "</color>"
        // leaves an open size alone.
        if (stack.empty()) return false;
        stack.pop_back();
        return true;
    }

    float CurrentSize() const { return sizes_.empty() ? base_.size : sizes_.back(); }

    void Emit(char c) {
        TextRun style{std::string(), colors_.empty() ? base_.color : colors_.back(), CurrentSize(), bold_ > 0,
                      italic_ > 0};
        // A run starts only when there is a character to put in it, so "a<b></b>c" yields the
        // single run "ac".
        if (runs_.empty() || !SameStyle(runs_.back(), style)) runs_.push_back(std::move(style));
        runs_.back().text.push_back(c);
    }

    static bool SameStyle(const TextRun& a, const TextRun& b) {
        return a.color.r == b.color.r && a.color.g == b.color.g && a.color.b == b.color.b && a.color.a == b.color.a &&
               a.size == b.size && a.bold == b.bold && a.italic == b.italic;
    }

    TextRun base_;
    std::vector<Color> colors_;
    std::vector<float> sizes_;
    int bold_ = 0, italic_ = 0;
    std::vector<TextRun> runs_;
};

}  // namespace

std::optional<Color> ParseRichTextColor(std::string_view value) {
    value = Unquote(value);
    if (!value.empty() && value.front() == '#') return ParseHex(value.substr(1));
    for (const auto& named : kNamedColors)
        if (EqualsIgnoreCase(named.name, value)) return FromRgba(named.rgba);
    return std::nullopt;
}

std::vector<TextRun> ParseTextRuns(std::string_view text, const Color& baseColor, float baseSize) {
    return Styler(baseColor, baseSize).Run(text);
}

std::string StripRichText(std::string_view text) {
    std::string plain;
    plain.reserve(text.size());
    // The base style does not affect the result: ParseSize judges the number before it applies a
    // percentage, so the same tags are recognised for any base.
    for (const TextRun& run : ParseTextRuns(text, Color::White(), 1.0f)) plain += run.text;
    return plain;
}

}  // namespace engine
