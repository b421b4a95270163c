// Cameras: how the world is projected onto the screen or onto a render target.
//
// A camera looks along its object's +z with +y up (left-handed; the object's scale is ignored).
// Screen points are in pixels of whatever the camera draws into, origin bottom-left; their z is
// the depth along the view (world units in front of the camera). Points behind the camera come
// out mirrored with a negative z, so callers that care test z > 0.
//
// The aspect ratio follows the target texture when one is set, else the engine's screen, unless
// game code has written one (`set_aspect`; `ResetAspect` hands it back to the target).
// The view matrix maps world to camera space (x right, y up, z forward); the projection matrix
// maps camera space to OpenGL clip space (z in [-1, 1] between the near and far planes).
//
// `Render` draws the camera once through the renderer installed with `SetRenderHook` (the window
// or the offscreen renderer installs one per process). Without one, a solid-colour camera fills
// its target with the background colour and anything else leaves it as it is.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "platform/core/Math.h"
#include "platform/render/RenderTexture.h"
#include "platform/render/RenderTypes.h"
#include "platform/scene/Component.h"

namespace engine {

class Scene;

enum class CameraClearFlags { Skybox, SolidColor, Depth, Nothing };

class Camera final : public Behaviour {
    ENGINE_COMPONENT(Camera)
public:
    float fieldOfView = 60.0f;       // vertical, degrees (perspective)
    bool orthographic = false;
    float orthographicSize = 5.0f;   // half the view's height in world units (orthographic)
    float nearClipPlane = 0.3f;
    float farClipPlane = 1000.0f;
    CameraClearFlags clearFlags = CameraClearFlags::Skybox;
    Color backgroundColor{0.192f, 0.302f, 0.475f, 0.0f};
    float depth = 0.0f;               // cameras draw in increasing depth
    uint32_t cullingMask = 0xFFFFFFFFu;  // layers drawn: bit n for layer n
    std::shared_ptr<RenderTexture> targetTexture;  // null: the screen

    // Width over height of what the camera draws into (or of the written override).
    float aspect() const;
    void set_aspect(float aspect);
    void ResetAspect() { aspectOverride_ = 0.0f; }
    // The size of what the camera draws into, in pixels.
    int pixelWidth() const;
    int pixelHeight() const;

    Mat4 worldToCameraMatrix() const;
    Mat4 projectionMatrix() const;

    // World point -> (x px, y px, depth along the view).
    Vec3 WorldToScreenPoint(const Vec3& world) const;
    // (x px, y px, depth along the view) -> world point.
    Vec3 ScreenToWorldPoint(const Vec3& screen) const;
    // As the two above with x and y in 0..1 over the target instead of pixels.
    Vec3 WorldToViewportPoint(const Vec3& world) const;
    Vec3 ViewportToWorldPoint(const Vec3& viewport) const;
    // The ray from the near plane through a screen point: for a perspective camera it leaves the
    // eye's direction, for an orthographic one it runs along the camera's forward.
    Ray ScreenPointToRay(const Vec2& screen) const;

    void Render();

    // The first active, enabled camera whose object is tagged "MainCamera"; else the first
    // active, enabled camera; null when there is none.
    static Camera* main(Scene& scene);
    // Every active, enabled camera in the order they draw (depth, then tree order).
    static std::vector<Camera*> AllCameras(Scene& scene);

    using RenderHook = std::function<void(Camera&)>;
    // Installs the process's camera renderer; returns the one it replaces.
    static RenderHook SetRenderHook(RenderHook hook);

private:
    // The lens with every setting brought into a range that projects (see Camera.cpp).
    struct Lens {
        float tanHalfFov, aspect, halfHeight, nearPlane, farPlane;
    };
    Lens SafeLens() const;
    Vec3 ToCamera(const Vec3& world) const;
    Vec3 FromCamera(const Vec3& local) const;
    Vec2 ViewportFromCamera(const Vec3& local, const Lens& lens) const;
    Vec3 CameraFromViewport(const Vec3& viewport, const Lens& lens) const;

    float aspectOverride_ = 0.0f;  // 0: follow the target
    mutable bool warnedLens_ = false;
};

}  // namespace engine
