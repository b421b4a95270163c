#include "platform/core/JsonText.h"

#include <algorithm>

namespace engine {

TextPlace PlaceOfOffset(std::string_view text, size_t offset) {
    offset = std::min(offset, text.size());
    TextPlace place;
    for (size_t i = 0; i < offset; ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (c == '\n') {
            ++place.line;
            place.column = 1;
        } else if ((c & 0xC0) != 0x80) {  // a continuation byte belongs to the character before it
            ++place.column;
        }
    }
    return place;
}

namespace {

// The parser's message reads "[json.exception.parse_error.101] parse error at line 1, column 9:
// syntax error while parsing object key - unexpected ','; expected string literal"; the part
// after the dash says what a person needs, and the place is ours to tell (in characters).
std::string ReasonOf(const nlohmann::json::exception& error) {
    std::string_view what = error.what();
    if (what.starts_with("[json.exception.")) what.remove_prefix(std::min(what.size(), what.find("] ") + 2));
    if (const size_t dash = what.find(" - "); dash != std::string_view::npos) return std::string(what.substr(dash + 3));
    if (const size_t colon = what.rfind(": "); colon != std::string_view::npos) return std::string(what.substr(colon + 2));
    return std::string(what);
}

// Listens to a parse only for its first error, to learn where it is: the tree parser throws
// errors such as a number overflow without their place.
class ErrorFinder final : public nlohmann::json_sax<nlohmann::json> {
public:
    explicit ErrorFinder(std::string_view text) : text_(text) {}
    std::optional<JsonSyntaxError> found;

    bool null() override { return true; }
    bool boolean(bool) override { return true; }
    bool number_integer(number_integer_t) override { return true; }
    bool number_unsigned(number_unsigned_t) override { return true; }
    bool number_float(number_float_t, const string_t&) override { return true; }
    bool string(string_t&) override { return true; }
    bool binary(binary_t&) override { return true; }
    bool start_object(std::size_t) override { return true; }
    bool key(string_t&) override { return true; }
    bool end_object() override { return true; }
    bool start_array(std::size_t) override { return true; }
    bool end_array() override { return true; }
    bool parse_error(std::size_t byte, const std::string&, const nlohmann::json::exception& error) override {
        found = SyntaxErrorAt(text_, byte, error);
        return false;
    }

private:
    std::string_view text_;
};

}  // namespace

std::string JsonSyntaxError::What() const { return "not valid JSON (" + reason + ")"; }

std::string JsonSyntaxError::Describe() const {
    return std::to_string(place.line) + ":" + std::to_string(place.column) + ": " + What();
}

JsonSyntaxError SyntaxErrorAt(std::string_view text, size_t byte, const nlohmann::json::exception& error) {
    // `byte` counts the bytes read up to and including the one that broke the parse.
    return {PlaceOfOffset(text, byte == 0 ? 0 : byte - 1), ReasonOf(error)};
}

JsonParse ParseJsonText(std::string_view text) {
    JsonParse out;
    out.value = nlohmann::json::parse(text, nullptr, false);
    if (!out.value.is_discarded()) return out;
    // A second pass, only for a broken text, finds the place of the fault.
    ErrorFinder finder(text);
    nlohmann::json::sax_parse(text, &finder);
    out.error = finder.found.value_or(JsonSyntaxError{PlaceOfOffset(text, text.size()), "not parsed"});
    return out;
}

}  // namespace engine
