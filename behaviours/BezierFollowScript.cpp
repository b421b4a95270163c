/*
 * Turns finger input into a distance along a path and places the object there. The press that
 * switches the slicer on also unlocks advancing while held, so an object without a slicer moves
 * only on the frame of each press.
 */
#include "behaviours/BezierFollowScript.h"

#include "cutting/TnD_Scissor.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/input/Input.h"
#include "platform/packages/haptics/Haptics.h"
#include "platform/scene/SceneObject.h"

using engine::slicing::TrackedSlicer2D;

engine::slicing::TrackedSlicer2D* BezierFollowScript::Slicer() const { return GetComponent<TrackedSlicer2D>(); }

void BezierFollowScript::Start() {
    scissor = GetComponentInParent<TnD_Scissor>();
    if (auto* slicer = Slicer()) slicer->set_enabled(false);
}

void BezierFollowScript::Update() {
    if (hasEnded) return;
    TrackedSlicer2D* slicer = Slicer();
    if (input().PointerDown()) {
        Advance();
        if (slicer) slicer->set_enabled(true);
    } else if (input().PointerHeld() && slicer && slicer->enabled()) {
        Advance();
        if (!pathSource) return;
        const engine::VertexPath& path = pathSource->path();
        // Tested only on held frames, so a press that itself arrives at the end is noticed on the
        // next held frame.
        if (engine::PositionsEqual(path.GetPoint(path.pointCount() - 1), path.GetPointAtDistance(distanceTravelled))) {
            hasEnded = true;
            haptics().Preset(static_cast<int>(engine::HapticPreset::RigidImpact), false);
        }
    }
}

// Distance grows with time, not frames: at speed 5, a frame of 0.02 seconds adds 0.1 units. It
// grows even without a path, when the object stays put.
void BezierFollowScript::Advance() {
    distanceTravelled += speed * time().deltaTime;
    if (!pathSource) {
        if (!warnedPath_) engine::LogWarning("behaviours", "BezierFollowScript on '" + gameObject().name() + "' has no path");
        warnedPath_ = true;
        return;
    }
    transform().set_position(pathSource->path().GetPointAtDistance(distanceTravelled));
}
