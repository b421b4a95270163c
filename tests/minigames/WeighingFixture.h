// The smallest weighing scale that shows the scale's rules: a camera in front, two floating pans
// on vertical travel (each a tray, a trigger above it and its scaler), the beam, the scale with a
// needle, the meter ring, and an interface with a level-complete panel. Items are boxes tagged
// "Obstacle" that the finger can pick up.
#pragma once

#include <memory>
#include <string>

#include "behaviours/CameraControllerRig.h"
#include "minigames/GrabObjectToMove.h"
#include "minigames/WM_Beam.h"
#include "minigames/WM_Scaler.h"
#include "minigames/WM_ScalesText.h"
#include "minigames/WM_UI.h"
#include "platform/animation/AnimationLibrary.h"
#include "platform/animation/Animator.h"
#include "platform/physics/Physics.h"
#include "platform/render/Camera.h"
#include "platform/ui/Layout.h"
#include "platform/ui/Widgets.h"
#include "shell/UIController.h"
#include "support/World.h"

namespace weighing_test {

inline const engine::AnimationLibrary& Animations() {
    static const engine::AnimationLibrary library = [] {
        engine::AnimationLibrary l;
        l.LoadFolder(std::string(DYESHOP_ASSET_DIR) + "/animations");
        return l;
    }();
    return library;
}

struct Scale {
    WM_Scaler* left = nullptr;
    WM_Scaler* right = nullptr;
    WM_ScalesText* text = nullptr;
    WM_UI* meter = nullptr;
    WM_Beam* beam = nullptr;
    UIController* ui = nullptr;
    engine::SceneObject* needle = nullptr;
};

inline constexpr float kPanX = 2.0f;
inline constexpr float kPanY = 0.0f;

inline WM_Scaler& BuildPan(engine::Scene& s, const char* name, float x) {
    auto& pan = s.CreateObject(name);
    pan.transform().set_position({x, kPanY, 0});
    auto& body = pan.AddComponent<engine::Rigidbody>();
    body.set_mass(200.0f);  // heavy: what lands on it barely nudges it
    body.set_useGravity(false);
    body.set_constraints(engine::RigidbodyConstraints::FreezePositionX | engine::RigidbodyConstraints::FreezePositionZ |
                         engine::RigidbodyConstraints::FreezeRotation);
    pan.AddComponent<engine::BoxCollider>().set_size({1.6f, 0.2f, 1.6f});
    auto& zone = s.CreateObject(std::string(name) + "Zone", &pan);
    auto& trigger = zone.AddComponent<engine::BoxCollider>();
    trigger.set_isTrigger(true);
    trigger.set_center({0, 0.8f, 0});
    trigger.set_size({1.5f, 1.4f, 1.5f});
    return pan.AddComponent<WM_Scaler>();
}

// `curve` shapes the needle's swing (the straight line when null).
inline Scale BuildScale(engine::Scene& s, std::shared_ptr<const engine::KeyframeCurve> curve = nullptr) {
    Scale scale;
    testing_support::AddMainCamera(s, {0, 1, -9});
    scale.left = &BuildPan(s, "leftPan", -kPanX);
    scale.right = &BuildPan(s, "rightPan", kPanX);
    auto& beam = s.CreateObject("beam").AddComponent<WM_Beam>();
    beam.leftPan = scale.left->GetComponent<engine::Rigidbody>();
    beam.rightPan = scale.right->GetComponent<engine::Rigidbody>();
    scale.beam = &beam;
    auto& dial = s.CreateObject("dial");
    scale.needle = &s.CreateObject("needle", &dial);
    auto& text = dial.AddComponent<WM_ScalesText>();
    text.weighLeftRb = beam.leftPan;
    text.weighRightRb = beam.rightPan;
    text.pointer = *scale.needle;
    text.pointerCurve = curve ? curve : std::make_shared<engine::KeyframeCurve>(engine::KeyframeCurve::Linear01());
    scale.text = &text;

    auto& canvas = s.CreateObject("canvas");
    canvas.AddComponent<engine::Canvas>();
    auto& ui = canvas.AddComponent<UIController>();
    auto& panel = s.CreateObject("levelCompletePanel", &canvas);
    panel.AddComponent<engine::Animator>().SetController(Animations().FindController("LevelCompletePanel"));
    panel.SetActive(false);
    ui.levelCompletePanel = panel;
    ui.levelCompleteText = s.CreateObject("levelCompleteText", &panel).AddComponent<engine::Text>();
    scale.ui = &ui;
    auto& meterObject = s.CreateObject("meter", &canvas);
    meterObject.AddComponent<engine::Animator>().SetController(Animations().FindController("WM_WeighMeter"));
    auto& ring = s.CreateObject("fillRingL", &meterObject).AddComponent<engine::Image>();
    ring.type = engine::ImageType::Filled;
    ring.fillMethod = engine::FillMethod::Radial360;
    ring.set_fillAmount(0.0f);
    auto& meter = canvas.AddComponent<WM_UI>();
    meter.fillRingL = ring;
    meter.neutralClr = engine::Color{1, 1, 1, 1};
    meter.failClr = engine::Color{1, 0, 0, 1};
    meter.winClr = engine::Color{0, 1, 0, 1};
    scale.meter = &meter;
    return scale;
}

// A box of `mass` tagged "Obstacle" that the finger can carry across the screen's plane.
inline engine::SceneObject& AddItem(engine::Scene& s, const char* name, float mass, engine::Vec3 at, float size = 0.5f) {
    auto& item = s.CreateObject(name);
    item.set_tag("Obstacle");
    item.transform().set_position(at);
    item.AddComponent<engine::Rigidbody>().set_mass(mass);
    item.AddComponent<engine::BoxCollider>().set_size({size, size, size});
    auto& grab = item.AddComponent<GrabObjectToMove>();
    grab.yAxis = true;
    grab.zAxis = false;
    return item;
}

// Just above a pan's tray, for an item to drop onto it.
inline engine::Vec3 Above(const WM_Scaler& pan, float height = 0.5f) {
    return pan.transform().position() + engine::Vec3(0, height, 0);
}

inline engine::Vec2 ScreenOf(engine::Scene& s, const engine::Vec3& world) {
    const engine::Vec3 p = engine::Camera::main(s)->WorldToScreenPoint(world);
    return {p.x, p.y};
}

}  // namespace weighing_test
