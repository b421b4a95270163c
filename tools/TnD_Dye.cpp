/*
 * Measures dips against a recipe by depth and colour. One function finds the entry nearest in
 * depth; the other compares slot with slot and averages the points over the recipe's length, so
 * extra dips change nothing.
 */
#include "tools/TnD_Dye.h"

#include <cmath>
#include <string>

#include "platform/core/Log.h"

size_t NearestRecipeSlot(const TieDyeRecipe& designated, float dipLength) {
    size_t best = 0;
    float bestDistance = designated.empty() ? 0.0f : std::fabs(designated[0].dyeAmount - dipLength);
    for (size_t i = 1; i < designated.size(); ++i) {
        const float distance = std::fabs(designated[i].dyeAmount - dipLength);
        if (distance < bestDistance) {
            best = i;
            bestDistance = distance;
        }
    }
    return best;
}

float ScoreTieDye(const TieDyeRecipe& designated, const TieDyeRecipe& used, const char* log) {
    const size_t n = designated.size();
    if (n == 0) {
        engine::LogWarning(log, "the tie-dye recipe is empty; it scores 0");
        return 0.0f;
    }
    float sum = 0.0f;
    for (size_t i = 0; i < n && i < used.size(); ++i) {
        const TnD_Dye& made = used[i];
        // A depth of exactly 0 marks a slot that was not dipped.
        if (made.dyeAmount == 0.0f || !engine::ColorsEqual(made.dyeColor, designated[i].dyeColor)) continue;
        const float d = std::fabs(designated[i].dyeAmount - made.dyeAmount);
        engine::LogInfo(log, "dip " + std::to_string(i) + " is " + std::to_string(d) + " off its depth");
        sum += d <= 0.75f ? 20.0f : 20.0f - d;
    }
    // Two entries dipped 0.5 and 1.0 off give 20 + 19 = 39, and 39 / 2 * 5 = 97.5.
    return sum / static_cast<float>(n) * 5.0f;
}
