/*
 * Turns a lane into its name; values outside the enum give CENTER.
 */
#include "behaviours/ENUMLanes.h"

std::string_view LaneName(Lanes lane) {
    switch (lane) {
        case Lanes::LEFT: return "LEFT";
        case Lanes::CENTER: return "CENTER";
        case Lanes::RIGHT: return "RIGHT";
    }
    return "CENTER";
}
