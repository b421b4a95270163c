// Inside the renderer: the GLSL of its three programs (meshes and world geometry, the sky, the
// interface). Not for game code.
#pragma once

namespace engine::gfx::shaders {

// The mesh program is built in variants: the source follows a "#version" line and the defines of
// the variant (MODE, MAIN_TEX, LAYERS, LIT; DEFORM and SURFACE with a registered shader's code,
// which follows the source, and that shader's switches), so a plain prop pays for no texture
// fetch it does not need and opaque variants never discard (the rasteriser keeps its early depth
// test).
inline constexpr const char* kMeshVertex = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUv;
layout(location = 3) in vec4 aColor;
uniform mat4 uModel;
uniform mat4 uViewProjection;
uniform mat3 uNormalMatrix;
uniform vec3 uMeshCentre;  // the centre of the mesh's bounds, in its own space
out vec3 vWorld;
out vec3 vNormal;
out vec2 vUv;
out vec4 vColor;
#ifdef DEFORM
void DeformVertex(inout vec3 position, inout vec3 normal);  // the registered shader's
#endif
void main() {
    vec3 p = aPosition;
    vec3 n = aNormal;
#ifdef DEFORM
    DeformVertex(p, n);
#endif
    vec4 world = uModel * vec4(p, 1.0);
    vWorld = world.xyz;
    vNormal = uNormalMatrix * n;
    vUv = aUv;
    vColor = aColor;
    gl_Position = uViewProjection * world;
}
)";

// The stages run in a fixed order: base colour, main texture, particle fade, paint layers,
// overlay, then light, so paint and overlay are lit like the surface below them. Paint layers
// change only the rgb, never the alpha. In MODE 3 the alpha factor falls from 1.6 at the centre of
// the uv square through 0.8 at half radius to 0 at the rim. Smoothness sets both the size and the
// strength of the highlight: 0 gives exponent 2 but no highlight, 0.5 gives 64, 1 gives 2048.
inline constexpr const char* kMeshFragment = R"(
in vec3 vWorld;
in vec3 vNormal;
in vec2 vUv;
in vec4 vColor;
uniform vec4 uBaseColor;
uniform float uSmoothness;
uniform sampler2D uMainTex;
uniform vec2 uMainOffset;
uniform sampler2D uLayer0;
uniform sampler2D uLayer1;
uniform sampler2D uLayer2;
uniform sampler2D uLayer3;
uniform vec3 uLightDirection;
uniform vec3 uLightColor;
uniform vec3 uSpecularColor;
uniform vec3 uAmbient;
uniform vec3 uEye;
out vec4 fragColor;
#ifdef SURFACE
vec4 SurfaceColor(vec4 base, vec4 vertexColor);  // the registered shader's
vec3 SurfaceOverlay(vec3 color, vec2 uv, vec4 vertexColor);
#endif
vec3 Cover(vec3 c, vec4 layer) { return mix(c, layer.rgb, clamp(layer.a, 0.0, 1.0)); }
void main() {
#ifdef SURFACE
    vec4 c = SurfaceColor(uBaseColor, vColor);
#else
    vec4 c = uBaseColor * vColor;
#endif
#ifdef MAIN_TEX
    c *= texture(uMainTex, vUv + uMainOffset);
#endif
#if MODE == 3
    // A soft round particle.
    float r = length(vUv * 2.0 - 1.0);
    c.a *= clamp(1.0 - r, 0.0, 1.0) * 1.6;
    if (c.a <= 0.002) discard;
#endif
#if LAYERS > 0
    c.rgb = Cover(c.rgb, texture(uLayer0, vUv));
#endif
#if LAYERS > 1
    c.rgb = Cover(c.rgb, texture(uLayer1, vUv));
#endif
#if LAYERS > 2
    c.rgb = Cover(c.rgb, texture(uLayer2, vUv));
#endif
#if LAYERS > 3
    c.rgb = Cover(c.rgb, texture(uLayer3, vUv));
#endif
#ifdef SURFACE
    c.rgb = SurfaceOverlay(c.rgb, vUv, vColor);
#endif
#ifdef LIT
    vec3 n = normalize(vNormal);
    vec3 v = normalize(uEye - vWorld);
    if (dot(n, v) < 0.0) n = -n;  // both sides of cloth and sheets are lit as seen
    vec3 l = normalize(-uLightDirection);
    float diffuse = max(dot(n, l), 0.0);
    vec3 h = normalize(l + v);
    float power = exp2(1.0 + 10.0 * clamp(uSmoothness, 0.0, 1.0));
    float specular = diffuse > 0.0 ? pow(max(dot(n, h), 0.0), power) * uSmoothness * 0.5 : 0.0;
    c.rgb = c.rgb * (uAmbient + uLightColor * diffuse) + uSpecularColor * specular;
#endif
    fragColor = c;
}
)";

// Needs no vertex attributes: vertex ids 0, 1 and 2 become (-1,-1), (3,-1) and (-1,3), one
// triangle that covers the whole screen square. With z equal to w the sky lands on the far plane,
// so a depth test against a buffer cleared to 1 must accept equal values or the sky disappears.
inline constexpr const char* kSkyVertex = R"(#version 330 core
out vec2 vNdc;
void main() {
    vec2 p = vec2((gl_VertexID == 1) ? 3.0 : -1.0, (gl_VertexID == 2) ? 3.0 : -1.0);
    vNdc = p;
    gl_Position = vec4(p, 1.0, 1.0);
}
)";

// Unprojects the pixel onto the near and far planes and takes the direction between the two
// points, which works for perspective and orthographic cameras alike. The divisions by w must come
// before the subtraction. Exponents below 1 make the colour change fastest near the horizon: at
// d.y = -0.25 the mix is already halfway to the ground colour. Choosing the branch by sign keeps
// the base of pow from being negative, where its result is undefined.
inline constexpr const char* kSkyFragment = R"(#version 330 core
in vec2 vNdc;
uniform mat4 uInverseViewProjection;
uniform vec4 uHorizon;
uniform vec4 uZenith;
uniform vec4 uGround;
out vec4 fragColor;
void main() {
    vec4 a = uInverseViewProjection * vec4(vNdc, -1.0, 1.0);
    vec4 b = uInverseViewProjection * vec4(vNdc, 1.0, 1.0);
    vec3 d = normalize(b.xyz / b.w - a.xyz / a.w);
    vec4 c = d.y >= 0.0 ? mix(uHorizon, uZenith, pow(d.y, 0.6)) : mix(uHorizon, uGround, pow(-d.y, 0.5));
    fragColor = vec4(c.rgb, 1.0);
}
)";

// Positions arrive in the units of uScreen with the origin at the bottom left. With uScreen (1000,
// 500), the point (250, 250) becomes (-0.5, 0) in clip space. Both components of uScreen must be
// non-zero.
inline constexpr const char* kUiVertex = R"(#version 330 core
layout(location = 0) in vec2 aPosition;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
uniform vec2 uScreen;
out vec2 vUv;
out vec4 vColor;
void main() {
    vUv = aUv;
    vColor = aColor;
    gl_Position = vec4(aPosition / uScreen * 2.0 - 1.0, 0.0, 1.0);
}
)";

// In text mode the glyph's edge lies at field value 0.5, and fwidth keeps the soft band about
// equally wide on screen at any text scale. Its floor of 1e-4 keeps the two smoothstep edges apart
// where the field is flat. An outline moves the outer edge down: a width of 0.1 puts it at 0.4.
// The outline's alpha is multiplied by the text's, so both fade together. Pictures return early
// and never reach the discard.
inline constexpr const char* kUiFragment = R"(#version 330 core
in vec2 vUv;
in vec4 vColor;
uniform sampler2D uTexture;
uniform int uMode;            // 0 picture, 1 distance-field text
uniform vec4 uOutlineColor;
uniform float uOutline;       // outline width in field units (0: none)
out vec4 fragColor;
void main() {
    if (uMode == 0) {
        fragColor = texture(uTexture, vUv) * vColor;
        return;
    }
    float d = texture(uTexture, vUv).r;
    float w = max(fwidth(d) * 0.75, 1e-4);
    float fill = smoothstep(0.5 - w, 0.5 + w, d);
    if (uOutline > 0.0) {
        float edge = smoothstep(0.5 - uOutline - w, 0.5 - uOutline + w, d);
        vec4 outline = vec4(uOutlineColor.rgb, uOutlineColor.a * edge);
        vec4 body = vec4(vColor.rgb, vColor.a * fill);
        fragColor = vec4(mix(outline.rgb, body.rgb, fill), max(body.a, outline.a * vColor.a));
    } else {
        fragColor = vec4(vColor.rgb, vColor.a * fill);
    }
    if (fragColor.a <= 0.002) discard;
}
)";

}  // namespace engine::gfx::shaders
