/*
 * Reads animation files as text and converts their JSON values with checks on type and range. A
 * JsonReader records only the first fault; after it, reads give zero, empty or fallback values, so
 * callers can make several reads in a row and test ok() once before relying on the results. The
 * Place functions build the names under which faults are reported.
 */
#include "platform/animation/AnimationJson.h"

#include <cfloat>
#include <climits>
#include <cmath>
#include <fstream>
#include <sstream>

#include "platform/core/JsonText.h"

namespace engine::animation_detail {
namespace {

// Animation files are small; anything larger is a wrong file, refused before a tree is built.
constexpr size_t kMaxTextBytes = 16u << 20;

}  // namespace

// `out` is written only on success.
bool JsonReader::Parse(std::string_view text, Json& out) {
    if (text.size() > kMaxTextBytes) return Fail("document", "is larger than 16 MiB");
    JsonParse parsed = ParseJsonText(text);
    if (!parsed.error) {
        out = std::move(parsed.value);
        return true;
    }
    // "walk.anim.json:3:5: not valid JSON (...)", as every other JSON file reports its place.
    if (error_.empty()) error_ = file_ + ":" + parsed.error->Describe();
    return false;
}

// The first fault wins, because later ones may merely follow from it. The constant false lets
// callers fail and return in one expression.
bool JsonReader::Fail(std::string_view place, std::string_view fault) {
    if (error_.empty()) error_ = file_ + ": " + std::string(place) + ": " + std::string(fault);
    return false;
}

// Also false after an earlier fault, even for a real object, so callers stop without a check of
// their own.
bool JsonReader::IsObject(const Json& value, const std::string& place) {
    if (!ok()) return false;
    return value.is_object() || Fail(place, "must be an object");
}

// Passes over a value that is not an object without a fault; callers report that through IsObject
// beforehand.
void JsonReader::CheckKeys(const Json& object, std::initializer_list<const char*> known, const std::string& place) {
    if (!ok() || !object.is_object()) return;
    for (const auto& item : object.items()) {
        bool found = false;
        for (const char* key : known) found = found || item.key() == key;
        if (!found) {
            Fail(place, "unknown key \"" + item.key() + "\"");
            return;
        }
    }
}

float JsonReader::Number(const Json& value, const std::string& place) {
    if (!ok()) return 0.0f;
    if (!value.is_number()) return Fail(place, "must be a number"), 0.0f;
    const double number = value.get<double>();
    // Tested as a double before narrowing: 1e39 is finite there but beyond what a float can hold.
    if (!std::isfinite(number) || std::fabs(number) > FLT_MAX) return Fail(place, "must be a finite number"), 0.0f;
    return static_cast<float>(number);
}

// The fallback stands in for an absent key only. An explicit null is found, passed on and refused
// as not a number.
float JsonReader::OptionalNumber(const Json& object, const char* key, float fallback, const std::string& place) {
    const Json* value = Find(object, key);
    return value ? Number(*value, Place(place, key)) : fallback;
}

int JsonReader::WholeNumber(const Json& value, const std::string& place) {
    if (!ok()) return 0;
    if (!value.is_number()) return Fail(place, "must be a whole number"), 0;
    const double number = value.get<double>();
    // 3.0 passes as 3 and 3.5 is refused. The range must be checked before the cast, which is
    // undefined for values an int cannot hold.
    if (!std::isfinite(number) || number != std::floor(number) || number < INT_MIN || number > INT_MAX)
        return Fail(place, "must be a whole number"), 0;
    return static_cast<int>(number);
}

int JsonReader::OptionalWholeNumber(const Json& object, const char* key, int fallback, const std::string& place) {
    const Json* value = Find(object, key);
    return value ? WholeNumber(*value, Place(place, key)) : fallback;
}

bool JsonReader::OptionalBool(const Json& object, const char* key, bool fallback, const std::string& place) {
    const Json* value = Find(object, key);
    if (!value || !ok()) return fallback;
    if (!value->is_boolean()) return Fail(Place(place, key), "must be true or false"), fallback;
    return value->get<bool>();
}

std::string JsonReader::String(const Json& object, const char* key, const std::string& place) {
    if (!ok()) return {};
    const Json* value = Find(object, key);
    // A missing key is reported at the object, "curves[0]: property is missing", and a wrong type
    // at the key itself, "curves[0].property: must be a string".
    if (!value) return Fail(place, std::string(key) + " is missing"), std::string();
    if (!value->is_string()) return Fail(Place(place, key), "must be a string"), std::string();
    return value->get<std::string>();
}

std::string JsonReader::OptionalString(const Json& object, const char* key, std::string fallback,
                                       const std::string& place) {
    if (!ok() || !Find(object, key)) return fallback;
    return String(object, key, place);
}

// Null means either absent or faulty, and ok() tells the two apart. The result points into
// `object`, so it must not outlive it.
const Json* JsonReader::OptionalArray(const Json& object, const char* key, const std::string& place) {
    const Json* value = Find(object, key);
    if (!value || !ok()) return nullptr;
    if (!value->is_array()) return Fail(Place(place, key), "must be an array"), nullptr;
    return value;
}

const Json* JsonReader::Find(const Json& object, const char* key) {
    if (!object.is_object()) return nullptr;
    const auto it = object.find(key);
    return it == object.end() ? nullptr : &*it;
}

// The document itself is left out of names: "document" with "length" gives "length", while
// "curves[0]" with "path" gives "curves[0].path".
std::string Place(const std::string& base, const char* key) {
    return base.empty() || base == "document" ? std::string(key) : base + "." + key;
}

// "curves[0]", "keys" and 2 give "curves[0].keys[2]".
std::string Place(const std::string& base, const char* key, size_t index) {
    return Place(base, key) + "[" + std::to_string(index) + "]";
}

std::string NameFromFile(std::string_view fileName, std::string_view suffix) {
    std::string name = std::filesystem::path(std::string(fileName)).filename().string();
    // The whole suffix goes first, so "ui/Close.anim.json" gives "Close" rather than "Close.anim".
    // Other names lose their last extension, and a name whose only dot comes first is kept whole.
    if (name.size() > suffix.size() && name.compare(name.size() - suffix.size(), suffix.size(), suffix) == 0)
        return name.substr(0, name.size() - suffix.size());
    const size_t dot = name.rfind('.');
    return dot == std::string::npos || dot == 0 ? name : name.substr(0, dot);
}

bool ReadTextFile(const std::filesystem::path& path, std::string& text, std::string& error) {
    std::error_code ec;
    const auto size = std::filesystem::file_size(path, ec);
    if (ec) {
        error = path.string() + ": cannot be read (" + ec.message() + ")";
        return false;
    }
    // Checked before the file is opened, so an oversized one is never loaded into memory.
    if (size > kMaxTextBytes) {
        error = path.string() + ": document: is larger than 16 MiB";
        return false;
    }
    std::ifstream in(path, std::ios::binary);
    if (!in.is_open()) {
        error = path.string() + ": cannot be read";
        return false;
    }
    std::ostringstream buffer;
    // Streaming an empty buffer inserts no characters and would set the output stream's fail bit,
    // so an empty file skips it. It still counts as read, with empty text.
    if (size > 0) buffer << in.rdbuf();
    text = buffer.str();
    return true;
}

}  // namespace engine::animation_detail
