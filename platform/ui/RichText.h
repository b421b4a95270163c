// Rich-text tags in interface texts: <b>, <i>, <color=...>, <size=...> and their closing tags.
//
// A text keeps its tags as written; these helpers read them. Colours are "#rgb", "#rgba",
// "#rrggbb", "#rrggbbaa" or a name (red, white, yellow, ...), optionally quoted. Sizes are a pixel
// size ("<size=50>") or a percentage of the size around it ("<size=150%>"). What is not a
// well-formed tag, and a closing tag with nothing open to close, is ordinary text; a tag left open
// runs to the end.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Math.h"

namespace engine {

// One stretch of text drawn with one style.
struct TextRun {
    std::string text;
    Color color;
    float size = 0.0f;
    bool bold = false;
    bool italic = false;
};

// The text as it shows, without its tags: what is measured and drawn.
std::string StripRichText(std::string_view text);
// The text split into styled runs (adjacent runs differ in style; empty runs are left out).
std::vector<TextRun> ParseTextRuns(std::string_view text, const Color& baseColor, float baseSize);
// A colour value as a <color=...> tag writes it; nothing when it is not one.
std::optional<Color> ParseRichTextColor(std::string_view value);

}  // namespace engine
