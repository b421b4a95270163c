// The plain records of tie-dyeing and of bonus series, and the axis a steady rotator turns about.
//
// TnD_Dye: one dip of a tie-dye recipe, a depth in world units and a colour. Lists of it are a
// recipe (the dips asked for) and the dips actually made, slot for slot.
// TnD_PlayableObject: one item of a bonus series: the garment to dye, the picture of its design,
// and the materials the bonus level puts on its dye containers.
#pragma once

#include <memory>
#include <vector>

#include "platform/core/Math.h"

namespace engine {
class Material;
class SceneObject;
class Sprite;
}  // namespace engine

struct TnD_Dye {
    float dyeAmount = 0.0f;
    engine::Color dyeColor;
};

using TieDyeRecipe = std::vector<TnD_Dye>;

struct TnD_PlayableObject {
    std::shared_ptr<engine::SceneObject> playableObject;  // template of the series item
    std::shared_ptr<engine::Sprite> matchImage;           // the target picture
    std::vector<std::shared_ptr<engine::Material>> mats;  // for the dye containers
};

enum class Axis : int { Null = 0, X = 1, Y = 2, Z = 3 };

// The slot of the recipe entry whose depth is nearest to `dipLength`; the earliest wins a tie.
// An empty recipe gives 0.
size_t NearestRecipeSlot(const TieDyeRecipe& designated, float dipLength);

// The score of the dips made against the recipe, 0 to 100: each entry dipped in its colour within
// 0.75 of its depth scores 20, farther off 20 minus the distance; a missing dip or a wrong colour
// scores nothing. The sum over the entries is scaled to 100. Each distance is logged under `log`.
// An empty recipe scores 0. `used` is read slot for slot; missing slots count as not dipped.
float ScoreTieDye(const TieDyeRecipe& designated, const TieDyeRecipe& used, const char* log);
