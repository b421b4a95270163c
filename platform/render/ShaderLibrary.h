// Shaders a game registers by name, for the renderer to run.
//
// The renderer knows three shadings of its own: "Standard" (and any name it does not know: the
// vertex colour tints the base colour, lit), "Unlit" (the same without light) and its soft
// particle discs. Anything more a game's materials need (how a vertex colour mixes with the base
// colour, textures shown over the surface, a vertex deformation) is a ShaderDefinition the game
// registers under the material's shader name, at start-up, before the first frame is drawn.
//
// A definition is GLSL 3.30 the renderer links into its mesh program at fixed hooks, and the
// material parameters it binds:
// - `vertexCode`, when not empty, defines `void DeformVertex(inout vec3 position, inout vec3 normal)`,
//   run in the mesh's own space before the model matrix. `uMeshCentre` (vec3, the centre of the
//   mesh's bounds) may be read.
// - `fragmentCode`, when not empty, defines `vec4 SurfaceColor(vec4 base, vec4 vertexColor)` (the
//   colour before the main texture and paint layers; the built-in is base * vertexColor) and
//   `vec3 SurfaceOverlay(vec3 color, vec2 uv, vec4 vertexColor)` (after the paint layers, before
//   the light).
// - Each name in `floats` and `colors` is bound to a uniform "u" + name (float, vec4) from the
//   material's parameter of that name (absent or not finite: 0). Each name in `textures` is bound
//   to a sampler2D "u" + name (an absent texture: white).
// - Each switch is a preprocessor define set in the program only while one of its parameters is
//   on (a texture that is set, a finite float above 0), so a material pays for no feature it is
//   not using. At most kMaxShaderSwitches, textures at most kMaxShaderTextures.
// - `vertexColorWhenAbsent` is the vertex colour of a mesh without colours; `lit` false skips the
//   light; `blended` draws the material blended even when its base colour is opaque.
//
// Registering a name again replaces its definition; renderers rebuild their programs for it.
// Registration is meant for start-up: the library is not safe to change while another thread
// draws.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/core/Math.h"

namespace engine {

inline constexpr int kMaxShaderSwitches = 8;
inline constexpr int kMaxShaderTextures = 4;

struct ShaderSwitch {
    std::string define;                   // e.g. "GUIDE"
    std::vector<std::string> parameters;  // material textures or floats that turn it on
};

struct ShaderDefinition {
    std::string name;
    std::string vertexCode;
    std::string fragmentCode;
    std::vector<std::string> floats;
    std::vector<std::string> colors;
    std::vector<std::string> textures;
    std::vector<ShaderSwitch> switches;
    Vec4 vertexColorWhenAbsent{1.0f};
    bool lit = true;
    bool blended = false;
};

class ShaderLibrary {
public:
    // False, with a log line, for a definition the renderer could not use (no name, too many
    // switches or textures, a parameter bound twice); the library keeps what it had.
    static bool Register(ShaderDefinition definition);
    // The definition registered under `name`, or null.
    static const ShaderDefinition* Find(const std::string& name);
    // Moves with every registration, so a renderer knows when its programs are stale.
    static uint64_t version();
    // Forgets every definition (for tests).
    static void Clear();
};

}  // namespace engine
