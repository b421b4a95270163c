// Reading the animation files (clips and controllers): a JSON reader that never throws and keeps
// the first fault with its place, so a bad file gives one message naming the file, the place
// ("curves[1].keys[2]", "line 3, column 5") and the fault.
//
// The reader is sticky: after the first fault every further check is a no-op that returns its
// fallback, so a parser can read on without testing after each call and look at ok() at the end
// (or earlier, where going on would do needless work). Unknown keys are faults: the files are
// written by hand, and a misspelt key ("lop" for "loop") must not pass silently.
#pragma once

#include <cstddef>
#include <filesystem>
#include <initializer_list>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace engine::animation_detail {

using Json = nlohmann::json;

class JsonReader {
public:
    explicit JsonReader(std::string fileName) : file_(std::move(fileName)) {}

    // Parses `text` into `out`; a syntax error is a fault placed by line and column.
    bool Parse(std::string_view text, Json& out);

    bool ok() const { return error_.empty(); }
    // "file: place: fault" for the first fault, or empty.
    const std::string& error() const { return error_; }
    // Notes a fault unless one is already noted. Returns false, for `return r.Fail(...)`.
    bool Fail(std::string_view place, std::string_view fault);

    bool IsObject(const Json& value, const std::string& place);
    // Faults the first key of `object` that is not in `known`.
    void CheckKeys(const Json& object, std::initializer_list<const char*> known, const std::string& place);

    // A finite number that a float can hold.
    float Number(const Json& value, const std::string& place);
    float OptionalNumber(const Json& object, const char* key, float fallback, const std::string& place);
    // A whole number that an int can hold.
    int WholeNumber(const Json& value, const std::string& place);
    int OptionalWholeNumber(const Json& object, const char* key, int fallback, const std::string& place);
    bool OptionalBool(const Json& object, const char* key, bool fallback, const std::string& place);
    std::string String(const Json& object, const char* key, const std::string& place);
    std::string OptionalString(const Json& object, const char* key, std::string fallback, const std::string& place);
    // The array under `key`, or null when absent (or not an array, which is a fault).
    const Json* OptionalArray(const Json& object, const char* key, const std::string& place);

    static const Json* Find(const Json& object, const char* key);

private:
    std::string file_;
    std::string error_;
};

// "base.key" (or "key" at the top); "base.key[index]".
std::string Place(const std::string& base, const char* key);
std::string Place(const std::string& base, const char* key, size_t index);

// The name a file gives its content when the content names none: the file name without `suffix`
// (or without its last extension when it does not end so).
std::string NameFromFile(std::string_view fileName, std::string_view suffix);

// Reads a whole file; false with `error` ("file: cannot be read") when it cannot.
bool ReadTextFile(const std::filesystem::path& path, std::string& text, std::string& error);

}  // namespace engine::animation_detail
