// Carries a tool along a path while the finger is held: the scissor of the cutting stage, which
// cuts along its own track.
//
// Before the first frame it finds the scissor (on its object or the nearest ancestor) and switches
// the slicing package's tracked slicer on its object off. Each frame until the end: a press starts
// it (one advance and the slicer on); while the finger stays down and the slicer is on, it goes on
// advancing `speed` units a second along the path, stopping at the path's end. Reaching the end
// (the path's last point and the point at the distance travelled are equal) ends it for good,
// with the rigid-impact haptic. A lifted finger leaves it where it is; the next press resumes
// from the distance reached.
#pragma once

#include "platform/packages/path/VertexPath.h"
#include "platform/packages/slicing/Slicing.h"
#include "platform/scene/Component.h"

class TnD_Scissor;

class BezierFollowScript final : public engine::Behaviour {
    ENGINE_COMPONENT(BezierFollowScript)
public:
    engine::Handle<engine::PathProvider> pathSource;
    float speed = 5.0f;  // units per second along the path
    float distanceTravelled = 0.0f;
    engine::Handle<TnD_Scissor> scissor;
    bool hasEnded = false;

    void Start() override;
    void Update() override;

private:
    void Advance();
    engine::slicing::TrackedSlicer2D* Slicer() const;
    bool warnedPath_ = false;
};
