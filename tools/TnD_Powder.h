// A marker for dye-powder objects in a scene; it does nothing.
#pragma once

#include "platform/Engine.h"

class TnD_Powder final : public engine::Behaviour {
    ENGINE_COMPONENT(TnD_Powder)
};
