// The bands of a dye design, how a dip is recorded against them, and how well the dyed bands
// match the design.
//
// A band is a depth and a colour: the depth is how far below the dye surface (y = 0) the
// garment's pivot was when the band was dyed, in world units. A recorded depth of exactly 0 means
// the band was never dyed.
#pragma once

#include <cstddef>
#include <vector>

#include "platform/core/Math.h"

struct DI_Dye {
    float dyeAmount = 0.0f;
    engine::Color dyeColor;
};

using DyeDesign = std::vector<DI_Dye>;

// The band whose design depth is nearest to `depth`; the lower index wins a tie.
size_t NearestBand(const DyeDesign& designated, float depth);

// Records a dip of `depth` in `color` into `used`: the band nearest in the design keeps the
// deepest dip in its current colour, and a dip in another colour replaces it at any depth.
// `used` has at least as many entries as `designated`.
void RegisterDye(const DyeDesign& designated, DyeDesign& used, float depth, const engine::Color& color);

// The match of the dyed bands against the design, in percent: 100 for a perfect garment, and
// below 0 is possible. Band 0 dipped deeper than its target costs nothing; every other band loses
// ten points per unit of depth it is off beyond a tenth of a unit.
float ValidateMatch(const DyeDesign& designated, const DyeDesign& used);

// Colours every vertex whose rest position, carried to the world by `toWorld`, lies at y <= 0.05:
// it takes `color`'s RGB with full coverage (alpha 1). `colors` has one entry per rest vertex.
// When `mirror` is given (the mesh's own colour array, as long as `colors`), every entry written to
// `colors` is written there too, in the same pass, so the colours are read only once.
void ColourBelowSurface(const std::vector<engine::Vec3>& restVertices, const engine::Mat4& toWorld,
                        const engine::Color& color, std::vector<engine::Color>& colors,
                        std::vector<engine::Color>* mirror = nullptr);

// The height below which a vertex counts as in the dye.
inline constexpr float kDyeSurfaceTolerance = 0.05f;
