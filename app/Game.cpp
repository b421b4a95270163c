/*
 * Assembles a playable game from its data folder and a configuration. CreateGame loads and checks
 * the data first, then builds the engine, runs the caller's hook, sets the scene list and finally
 * loads the starting scene. A failure on the way returns a null game with a message.
 */
#include "app/Game.h"

#include "dyeshop/ShopShading.h"
#include "scenes/GalleryScene.h"
#include "scenes/SceneCatalog.h"
#include "shell/GameController.h"

GameResult CreateGame(const GameConfig& config) {
    const auto folder = config.assetFolder.empty() ? DefaultAssetFolder() : config.assetFolder;
    auto table = LoadLevelTable(folder / "levels.json");
    if (!table.table) return {nullptr, table.error};
    auto assets = LoadGameAssets(folder);
    if (!assets.assets) return {nullptr, assets.error};
    // With five scenes, 0 to 4 pass and 5 is refused. The trailing true marks the fault as the
    // caller's.
    if (config.startScene < 0 || config.startScene >= static_cast<int>(table.table->scenes.size()))
        return {nullptr,
                "--scene " + std::to_string(config.startScene) + ": the scene list has build indices 0 to " +
                    std::to_string(table.table->scenes.size() - 1),
                true};

    // The renderer draws the shop's garments and iron with the shop's own shaders.
    shop_shading::RegisterShopShaders();
    auto game = std::make_unique<Game>();
    game->assets = assets.assets;
    game->levels = *table.table;
    engine::EngineConfig engineConfig;
    engineConfig.saveFolder = config.saveFolder;
    engineConfig.prefsCheck = SavedProgressFault;
    engineConfig.seed = config.seed;
    game->engine = std::make_unique<engine::Engine>(std::move(engineConfig));
    // Runs before any scene exists, so preferences set here are in place when the first scene is
    // built.
    if (config.beforeFirstScene)
        if (std::string error = config.beforeFirstScene(*game->engine); !error.empty()) return {nullptr, error};
    game->engine->scenes().SetList(BuildSceneList(game->levels, game->assets));
    if (config.gallery)
        game->engine->scenes().LoadOutsideList(GalleryEntry(game->assets));
    else
        game->engine->scenes().LoadNow(config.startScene);
    return {std::move(game), {}};
}
