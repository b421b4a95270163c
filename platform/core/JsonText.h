// JSON text as people edit it: where a text stops being valid JSON, by line and column.
//
// Every file the engine or a game reads as JSON (saves, data tables, scripted input) reports a
// syntax error the same way, "LINE:COLUMN: not valid JSON (what the parser expected)", so a
// designer can jump straight to the fault in an editor.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace engine {

// A place in a text: both counted from 1; columns count characters (UTF-8 sequences), not bytes,
// so they match what an editor shows.
struct TextPlace {
    size_t line = 1;
    size_t column = 1;
};

// The place of the byte at `offset`; an offset at or past the end names the place after the last
// character (where an unexpected end of input is found).
TextPlace PlaceOfOffset(std::string_view text, size_t offset);

struct JsonSyntaxError {
    TextPlace place;
    std::string reason;  // the parser's own words, "unexpected ','; expected string literal"
    // "not valid JSON (REASON)"
    std::string What() const;
    // "LINE:COLUMN: not valid JSON (REASON)"
    std::string Describe() const;
};

// The error the parser raised at `byte` (its count of bytes read, the parse_error's `byte`).
JsonSyntaxError SyntaxErrorAt(std::string_view text, size_t byte, const nlohmann::json::exception& error);

struct JsonParse {
    nlohmann::json value;                  // discarded when `error` is set
    std::optional<JsonSyntaxError> error;
};

// Parses a whole JSON text without throwing.
JsonParse ParseJsonText(std::string_view text);

}  // namespace engine
