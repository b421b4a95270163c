/*
 * Fills the grid one x row at a time from a single template: the default 5 by 5 gives 25 copies,
 * the last at origin + (4, 4, 0).
 */
#include "cutting/TnD_FabricManager.h"

void TnD_FabricManager::SpawnFabric() {
    if (!fabricPiece) return;
    const engine::Vec3 origin = transform().position();
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < columns; ++c) {
            engine::SceneObject& piece = scene()->Instantiate(*fabricPiece, &gameObject());
            piece.transform().set_position(origin + engine::Vec3(static_cast<float>(r), static_cast<float>(c), 0.0f));
        }
}
