#include "tools/TnD_Stencil.h"

#include "dyeshop/DI_Manager.h"
#include "shell/TnD_HapticManager.h"

void TnD_Stencil::Start() {
    manager = scene()->FindObjectOfType<DI_Manager>(true);
    hapticManager = scene()->FindObjectOfType<TnD_HapticManager>(true);
    engine::Vec3 p = transform().position();
    p.x = kParkedX;
    transform().set_position(p);
}

engine::Sequence TnD_Stencil::MoveStencil(float endX) {
    const engine::Vec3 start = transform().position();
    for (float t = 0.0f; t < 1.0f;) {
        t += 2.0f * time().deltaTime;
        const engine::Vec3 now = transform().position();
        transform().set_position(engine::Lerp(start, engine::Vec3(endX, now.y, now.z), t));
        co_await engine::NextFrame();
    }
}
