// What the world offers the rest of the engine without reaching into the simulation: particle
// collisions as rays, and pointer rays through the main camera.
#include "platform/physics/PhysicsWorld.h"

#include <cmath>

#include "platform/render/Camera.h"

namespace engine {

std::optional<ParticleHit> PhysicsWorld::Cast(const Vec3& from, const Vec3& to, uint32_t layerMask) {
    const Vec3 move = to - from;
    const float length = std::sqrt(glm::dot(move, move));
    if (!(length > 1e-7f)) return std::nullopt;
    RaycastHit hit;
    if (!Raycast(from, move / length, &hit, length, layerMask)) return std::nullopt;
    return ParticleHit{hit.point, hit.normal, hit.gameObject};
}

std::function<bool(Vec2, Vec3&, Vec3&)> PhysicsWorld::MainCameraRay(Scene& scene) {
    return [&scene](Vec2 pixel, Vec3& origin, Vec3& direction) {
        Camera* camera = Camera::main(scene);
        if (camera == nullptr) return false;
        Ray ray = camera->ScreenPointToRay(pixel);
        origin = ray.origin;
        direction = ray.direction;
        return true;
    };
}

}  // namespace engine
