// A way for a behaviour to show its plain fields (numbers, flags, enumerations, texts) by name,
// without the engine knowing the class: tools (the state dump, an inspector) visit them.
#pragma once

#include <cstdint>
#include <string_view>

namespace engine {

class FieldVisitor {
public:
    virtual ~FieldVisitor() = default;
    virtual void Int(std::string_view name, int64_t value) = 0;
    virtual void Float(std::string_view name, double value) = 0;
    virtual void Bool(std::string_view name, bool value) = 0;
    virtual void String(std::string_view name, std::string_view value) = 0;
};

}  // namespace engine
