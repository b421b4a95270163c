/*
 * Supplies the shader code for the garment's dye and folding and for the iron's glow, and
 * registers it as two definitions. The dye joins a vertex hook that folds the mesh with fragment
 * hooks that blend in dye and guide; the heat has fragment hooks alone. A uniform is spelled as
 * its material parameter with a "u" in front, so a name changed in the header must change in the
 * shader text too.
 */
#include "dyeshop/ShopShading.h"

#include "platform/render/ShaderLibrary.h"

namespace shop_shading {

namespace {

// The right half swings over onto the left, towards the viewer (-z); then the lower half comes up
// over the upper one. Each half turns about the mesh's middle.
constexpr const char* kFoldVertex = R"(
uniform float u_hFoldVal;
uniform float u_vFoldVal;
void DeformVertex(inout vec3 p, inout vec3 n) {
#ifdef FOLD
    float sideways = clamp(u_hFoldVal, 0.0, 1.0);
    if (sideways > 0.0 && p.x > uMeshCentre.x) {
        float a = sideways * 3.14159265;
        float dx = p.x - uMeshCentre.x;
        p.x = uMeshCentre.x + dx * cos(a);
        p.z = p.z - dx * sin(a) - 0.03 * sideways;
        n = vec3(n.x * cos(a) - n.z * sin(a), n.y, n.x * sin(a) + n.z * cos(a));
    }
    float upward = clamp(u_vFoldVal, 0.0, 1.0);
    if (upward > 0.0 && p.y < uMeshCentre.y) {
        float a = upward * 3.14159265;
        float dy = p.y - uMeshCentre.y;
        p.y = uMeshCentre.y + dy * cos(a);
        p.z = p.z + dy * sin(a) - 0.06 * upward;
        n = vec3(n.x, n.y * cos(a) - n.z * sin(a), n.y * sin(a) + n.z * cos(a));
    }
#endif
}
)";

// With half dye (alpha 0.5) under an opaque guide, the guide's weight is 1 * 0.75 * 0.5 = 0.375;
// under full dye it is 0.
constexpr const char* kDyeFragment = R"(
uniform sampler2D u_GuideMap;
vec4 SurfaceColor(vec4 base, vec4 vertexColor) {
    return vec4(mix(base.rgb, vertexColor.rgb, clamp(vertexColor.a, 0.0, 1.0)), base.a);
}
// The guide shows the design on the cloth the dye has not reached, and never tints the dye.
vec3 SurfaceOverlay(vec3 color, vec2 uv, vec4 vertexColor) {
#ifdef GUIDE
    vec4 g = texture(u_GuideMap, uv);
    float undyed = 1.0 - clamp(vertexColor.a, 0.0, 1.0);
    return mix(color, g.rgb, clamp(g.a, 0.0, 1.0) * 0.75 * undyed);
#else
    return color;
#endif
}
)";

// The glow grows with the fill; at none the iron shows its own metal.
constexpr const char* kHeatFragment = R"(
uniform float u_FillAmount;
vec4 SurfaceColor(vec4 base, vec4 vertexColor) {
    return vec4(base.rgb, base.a * clamp(u_FillAmount, 0.0, 1.0) * 0.8);
}
vec3 SurfaceOverlay(vec3 color, vec2 uv, vec4 vertexColor) { return color; }
)";

}  // namespace

void RegisterShopShaders() {
    engine::ShaderDefinition dye;
    dye.name = kDyeShader;
    dye.vertexCode = kFoldVertex;
    dye.fragmentCode = kDyeFragment;
    dye.floats = {kSidewaysFold, kUpwardFold};
    dye.textures = {kGuideMap};
    // GUIDE and FOLD must match the #ifdef names in the shader text, or those blocks are left out.
    dye.switches = {{"GUIDE", {kGuideMap}}, {"FOLD", {kSidewaysFold, kUpwardFold}}};
    dye.vertexColorWhenAbsent = {1.0f, 1.0f, 1.0f, 0.0f};  // undyed
    engine::ShaderLibrary::Register(std::move(dye));

    engine::ShaderDefinition heat;
    heat.name = kHeatShader;
    heat.fragmentCode = kHeatFragment;
    heat.floats = {kHeatFill};
    heat.lit = false;
    // The fill changes only the alpha, so the glow needs blending to fade: a fill of 0.5 gives 0.4
    // of the base alpha.
    heat.blended = true;
    engine::ShaderLibrary::Register(std::move(heat));
}

}  // namespace shop_shading
