/*
 * Collects the references the part builders share and makes the common tool holder on demand.
 */
#include "scenes/shop/ShopBuild.h"

#include "dyeshop/DI_Manager.h"
#include "shell/GameController.h"
#include "shell/UIController.h"

// The rig's objects must already carry their components and the interface its HUD panel. Members
// initialise in declaration order, so ui has to stay declared before hudPanel, which is read
// through it.
ShopBuild::ShopBuild(engine::Scene& scene, const ControlRig& rig, const DyeShopLevel& level, const GameAssets& assets)
    : scene(scene),
      rig(rig),
      level(level),
      assets(assets),
      manager(*rig.root->GetComponent<DI_Manager>()),
      ui(*rig.ui->GetComponent<UIController>()),
      gc(*rig.gameController->GetComponent<GameController>()),
      hudPanel(*ui.hudPanel),
      animations(assets) {}

engine::SceneObject& ShopBuild::Tools() {
    if (tools_ == nullptr) {
        tools_ = &scene.CreateObject("Tools");
        tools_->set_tag("Tools");
    }
    return *tools_;
}
