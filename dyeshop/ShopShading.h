// The shop's own shading, registered with the renderer at start-up: the garment's dye, the
// design guide shown over it and its folding; the iron's heat glow.
//
// The material parameters the shaders read are named here, once, for the code that sets them.
#pragma once

namespace shop_shading {

// The garment's shader: vertex colours are dye, their alpha how much of the dye covers the cloth
// (0: the cloth's own colour); the guide map shows the design by its alpha over the cloth the dye
// has not reached (it never tints the dye); the fold parameters (0..1) fold the garment in halves,
// sideways and then upwards.
inline constexpr const char* kDyeShader = "Dye";
inline constexpr const char* kGuideMap = "_GuideMap";
inline constexpr const char* kSidewaysFold = "_hFoldVal";
inline constexpr const char* kUpwardFold = "_vFoldVal";

// The iron's heat: drawn over the iron's body, in the material's colour, as strong as its fill.
inline constexpr const char* kHeatShader = "Heat";
inline constexpr const char* kHeatFill = "_FillAmount";

// Registers both shaders (again replaces them). Call before the first frame is drawn.
void RegisterShopShaders();

}  // namespace shop_shading
