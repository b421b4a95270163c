/*
 * Keeps one process-wide table of shader definitions by name, with a counter that moves whenever
 * the table changes. A new definition is checked first and stored only if it passes, so a refused
 * one leaves both table and counter alone.
 */
#include "platform/render/ShaderLibrary.h"

#include <algorithm>
#include <map>
#include <memory>
#include <set>

#include "platform/core/Log.h"

namespace engine {

namespace {

struct Library {
    std::map<std::string, std::unique_ptr<ShaderDefinition>, std::less<>> definitions;
    uint64_t version = 1;
};

Library& TheLibrary() {
    static Library library;
    return library;
}

// Why `d` cannot be used, or empty.
std::string Problem(const ShaderDefinition& d) {
    if (d.name.empty()) return "a shader needs a name";
    if (d.switches.size() > static_cast<size_t>(kMaxShaderSwitches))
        return "more than " + std::to_string(kMaxShaderSwitches) + " switches";
    if (d.textures.size() > static_cast<size_t>(kMaxShaderTextures))
        return "more than " + std::to_string(kMaxShaderTextures) + " textures";
    // One set spans all three lists, because each name becomes a uniform "u" + name: "Glow" as
    // both a float and a colour is refused.
    std::set<std::string> bound;
    for (const auto* list : {&d.floats, &d.colors, &d.textures})
        for (const std::string& p : *list)
            if (p.empty() || !bound.insert(p).second) return "parameter '" + p + "' is empty or bound twice";
    for (const ShaderSwitch& s : d.switches)
        if (s.define.empty() || s.parameters.empty()) return "a switch needs a define and a parameter";
    return {};
}

}  // namespace

bool ShaderLibrary::Register(ShaderDefinition definition) {
    const std::string problem = Problem(definition);
    if (!problem.empty()) {
        LogError("render", "shader '" + definition.name + "' is not registered: " + problem);
        return false;
    }
    Library& library = TheLibrary();
    // Copied out first: the assignment below evaluates its right side before the subscript, and by
    // then the definition has been moved from.
    const std::string name = definition.name;
    library.definitions[name] = std::make_unique<ShaderDefinition>(std::move(definition));
    ++library.version;
    return true;
}

// The library owns the result. Registering the same name again or calling Clear destroys it, so a
// kept pointer must be looked up again once the version has moved.
const ShaderDefinition* ShaderLibrary::Find(const std::string& name) {
    const Library& library = TheLibrary();
    auto it = library.definitions.find(name);
    return it == library.definitions.end() ? nullptr : it->second.get();
}

uint64_t ShaderLibrary::version() { return TheLibrary().version; }

void ShaderLibrary::Clear() {
    TheLibrary().definitions.clear();
    // Raised rather than reset, so a version noted before the call no longer matches.
    ++TheLibrary().version;
}

}  // namespace engine
