/*
 * Turns a transform and lens settings into view and projection matrices, and converts points
 * between world, camera, viewport and screen space. Conversions pass through camera space, where z
 * is the distance along the view axis, and take their numbers from one sanitised lens, so bad
 * settings yield usable values instead of infinities. Rendering itself is handed to a single hook
 * shared by all cameras. Static lookups pick a scene's main camera or list its active ones by
 * depth.
 */
#include "platform/render/Camera.h"

#include <algorithm>
#include <cmath>
#include <string>

#include <glm/gtc/matrix_transform.hpp>

#include "platform/Engine.h"
#include "platform/core/Log.h"
#include "platform/scene/Scene.h"

namespace engine {

namespace {

// A function-local static is built on first use, so a hook can be installed during static
// initialisation. The reference lets SetRenderHook replace it in place.
Camera::RenderHook& InstalledHook() {
    static Camera::RenderHook hook;
    return hook;
}

const Screen& ScreenOf(const Camera& camera) {
    static const Screen kDefault{};
    Scene* s = camera.scene();
    return s != nullptr ? s->engine().screen() : kDefault;
}

// `value` when it lies in [lo, hi], else the nearest bound (or `fallback` when it is not a number).
float Within(float value, float lo, float hi, float fallback) {
    // Infinities take the fallback too, not the nearest bound. NaN must be caught here because
    // clamp would pass it through.
    if (!std::isfinite(value)) return fallback;
    return std::clamp(value, lo, hi);
}

// Keeps a divisor away from zero without changing its sign.
float AwayFromZero(float v, float minimum) {
    if (std::fabs(v) >= minimum) return v;
    // Zero counts as positive, so it becomes +minimum.
    return v < 0.0f ? -minimum : minimum;
}

}  // namespace

float Camera::aspect() const {
    // An override wins over the target texture, which wins over the screen.
    if (aspectOverride_ > 0.0f) return aspectOverride_;
    if (targetTexture) return targetTexture->aspect();
    return ScreenOf(*this).aspect();
}

void Camera::set_aspect(float value) {
    // Written as a negated comparison so that NaN, which fails every comparison, is rejected as
    // well.
    if (!(value > 0.0f) || !std::isfinite(value)) {
        LogWarning("camera", "an aspect ratio of " + std::to_string(value) + " on '" + gameObject().name() +
                                 "' was ignored: it must be a positive number");
        return;
    }
    aspectOverride_ = value;
}

int Camera::pixelWidth() const {
    // The screen size is held to at least 1 because the screen-to-world conversions divide by it.
    return targetTexture ? targetTexture->width() : std::max(1, ScreenOf(*this).width);
}

int Camera::pixelHeight() const {
    return targetTexture ? targetTexture->height() : std::max(1, ScreenOf(*this).height);
}

Camera::Lens Camera::SafeLens() const {
    Lens lens{};
    const float fov = Within(fieldOfView, 0.01f, 179.0f, 60.0f);
    lens.tanHalfFov = std::tan(fov * 0.5f * kDeg2Rad);
    lens.aspect = Within(aspect(), 1e-4f, 1e4f, 1.0f);
    lens.halfHeight = AwayFromZero(Within(orthographicSize, -1e7f, 1e7f, 5.0f), 1e-6f);
    // A perspective projection needs a near plane in front of the eye; an orthographic one may
    // start behind it.
    const float nearLo = orthographic ? -1e7f : 1e-5f;
    lens.nearPlane = Within(nearClipPlane, nearLo, 1e7f, 0.3f);
    // Far gives way, never near: near 0.3 with far 0.1 yields far 0.3001.
    lens.farPlane = std::max(Within(farClipPlane, nearLo, 1e7f, 1000.0f), lens.nearPlane + 1e-4f);
    // A NaN setting differs from everything, so it counts as changed. The size matters only to an
    // orthographic camera, so a perspective one does not warn about it.
    const bool changed = fov != fieldOfView || lens.nearPlane != nearClipPlane || lens.farPlane != farClipPlane ||
                         (orthographic && lens.halfHeight != orthographicSize);
    // The lens is rebuilt for every conversion, so without this flag one bad setting would flood
    // the log.
    if (changed && !warnedLens_) {
        warnedLens_ = true;
        LogWarning("camera", "the camera on '" + gameObject().name() +
                                 "' has a field of view, size or clip planes that do not project; nearest "
                                 "usable values are used");
    }
    return lens;
}

// Uses position and rotation only; the transform's scale never affects the view. FromCamera is the
// inverse.
Vec3 Camera::ToCamera(const Vec3& world) const {
    const Transform& t = transform();
    return glm::inverse(t.rotation()) * (world - t.position());
}

Vec3 Camera::FromCamera(const Vec3& local) const {
    const Transform& t = transform();
    return t.position() + t.rotation() * local;
}

Vec2 Camera::ViewportFromCamera(const Vec3& local, const Lens& lens) const {
    Vec2 ndc;
    if (orthographic) {
        ndc = {local.x / (lens.halfHeight * lens.aspect), local.y / lens.halfHeight};
    } else {
        // A point behind the camera keeps its negative z, so its image is mirrored through the
        // centre; callers tell by the sign of the returned z. With tanHalfFov 1 and aspect 2,
        // local (2, 1, 4) gives ndc (0.25, 0.25) and viewport (0.625, 0.625).
        const float z = AwayFromZero(local.z, 1e-7f);
        ndc = {local.x / (z * lens.tanHalfFov * lens.aspect), local.y / (z * lens.tanHalfFov)};
    }
    return ndc * 0.5f + 0.5f;
}

Vec3 Camera::CameraFromViewport(const Vec3& viewport, const Lens& lens) const {
    const Vec2 ndc = Vec2(viewport) * 2.0f - 1.0f;
    // In perspective, depth 0 collapses every viewport position onto the eye.
    const float depthAlong = viewport.z;
    // Half the view's height at that depth: fixed for orthographic, growing with depth otherwise.
    const float halfH = orthographic ? lens.halfHeight : depthAlong * lens.tanHalfFov;
    return {ndc.x * halfH * lens.aspect, ndc.y * halfH, depthAlong};
}

Mat4 Camera::worldToCameraMatrix() const {
    const Transform& t = transform();
    Mat4 cameraToWorld = glm::translate(Mat4(1.0f), t.position()) * glm::mat4_cast(t.rotation());
    return glm::inverse(cameraToWorld);
}

Mat4 Camera::projectionMatrix() const {
    const Lens lens = SafeLens();
    if (orthographic) {
        const float w = lens.halfHeight * lens.aspect;
        return glm::orthoLH_NO(-w, w, -lens.halfHeight, lens.halfHeight, lens.nearPlane, lens.farPlane);
    }
    // SafeLens keeps the tangent of the half angle, so atan recovers the full angle in radians
    // that glm expects.
    return glm::perspectiveLH_NO(2.0f * std::atan(lens.tanHalfFov), lens.aspect, lens.nearPlane, lens.farPlane);
}

Vec3 Camera::WorldToViewportPoint(const Vec3& world) const {
    const Vec3 local = ToCamera(world);
    const Vec2 v = ViewportFromCamera(local, SafeLens());
    // z stays a world-unit depth, not a normalised one, so the result can go straight back into
    // ViewportToWorldPoint.
    return {v.x, v.y, local.z};
}

Vec3 Camera::ViewportToWorldPoint(const Vec3& viewport) const {
    return FromCamera(CameraFromViewport(viewport, SafeLens()));
}

Vec3 Camera::WorldToScreenPoint(const Vec3& world) const {
    const Vec3 v = WorldToViewportPoint(world);
    return {v.x * static_cast<float>(pixelWidth()), v.y * static_cast<float>(pixelHeight()), v.z};
}

Vec3 Camera::ScreenToWorldPoint(const Vec3& screen) const {
    const Vec3 viewport{screen.x / static_cast<float>(pixelWidth()), screen.y / static_cast<float>(pixelHeight()),
                        screen.z};
    return ViewportToWorldPoint(viewport);
}

Ray Camera::ScreenPointToRay(const Vec2& screen) const {
    const Lens lens = SafeLens();
    const Vec3 viewport{screen.x / static_cast<float>(pixelWidth()), screen.y / static_cast<float>(pixelHeight()),
                        lens.nearPlane};
    const Vec3 onNear = CameraFromViewport(viewport, lens);
    const Quat rotation = transform().rotation();
    Ray ray;
    ray.origin = FromCamera(onNear);
    // Orthographic rays are all parallel. In perspective the eye is the camera-space origin, so
    // the near-plane point is itself the direction; SafeLens keeps that near plane above zero,
    // which makes the division valid.
    ray.direction = orthographic ? rotation * kForward : rotation * glm::normalize(onNear / lens.nearPlane);
    return ray;
}

void Camera::Render() {
    if (const RenderHook& hook = InstalledHook()) {
        hook(*this);
        return;
    }
    static bool told = false;
    if (!told) {
        told = true;
        LogInfo("camera", "no renderer is installed: camera renders only clear their target");
    }
    // Without a hook, a camera that has no target texture draws nothing.
    if (targetTexture && clearFlags == CameraClearFlags::SolidColor) targetTexture->texture()->Fill(backgroundColor);
}

// Returns the hook it replaces so the caller can restore it; an empty hook brings back the
// clear-only behaviour.
Camera::RenderHook Camera::SetRenderHook(RenderHook hook) {
    RenderHook previous = std::move(InstalledHook());
    InstalledHook() = std::move(hook);
    return previous;
}

Camera* Camera::main(Scene& scene) {
    // Game code asks for the main camera every frame, so the walk collects nothing on the heap.
    Camera *tagged = nullptr, *firstEnabled = nullptr;
    scene.ForEachObject([&](SceneObject& object) {
        // Returning from the lambda only ends this object's visit, so once a tagged camera is
        // found the remaining objects are skipped here.
        if (tagged != nullptr || !object.activeInHierarchy()) return;
        for (const auto& component : object.components()) {
            auto* camera = dynamic_cast<Camera*>(component.get());
            if (camera == nullptr || !camera->isActiveAndEnabled()) continue;
            if (object.CompareTag("MainCamera")) {
                tagged = camera;
                return;
            }
            if (firstEnabled == nullptr) firstEnabled = camera;
        }
    });
    // The tagged camera wins even if an untagged one came earlier in the walk; null when no camera
    // is active and enabled.
    return tagged != nullptr ? tagged : firstEnabled;
}

std::vector<Camera*> Camera::AllCameras(Scene& scene) {
    std::vector<Camera*> cameras;
    for (Camera* camera : scene.FindObjectsOfType<Camera>())
        if (camera->isActiveAndEnabled()) cameras.push_back(camera);
    // Lowest depth comes first, and the stable sort keeps cameras of equal depth in the order the
    // scene returned them.
    std::stable_sort(cameras.begin(), cameras.end(), [](const Camera* a, const Camera* b) { return a->depth < b->depth; });
    return cameras;
}

}  // namespace engine
