/*
 * Builds a JSON snapshot of the engine and its active scene. DumpState makes the top-level object
 * and fills it section by section, calling one small helper for each kind of game object it finds.
 * Helpers return plain JSON values and keep no state, so a section depends only on the object
 * handed to it. Managers and runners write their own fields through a visitor, to which some
 * helpers add values read from transforms and components. A section tied to a particular behaviour
 * is left out when the scene has none, while texts, objects, publisher and haptics are present
 * even without a scene.
 */
#include "app/Dump.h"

#include "app/GalleryDump.h"
#include "behaviours/BezierFollowScript.h"
#include "bonus/BonusManager.h"
#include "bonus/TnD_BonusObject.h"
#include "cutting/TnD_CuttingManager.h"
#include "cutting/TnD_Scissor.h"
#include "dyeshop/DI_Manager.h"
#include "dyeshop/DI_Player.h"
#include "minigames/WM_Beam.h"
#include "minigames/WM_Scaler.h"
#include "minigames/WM_ScalesText.h"
#include "minigames/WM_UI.h"
#include "minigames/GS_Player.h"
#include "platform/core/Fields.h"
#include "platform/render/Camera.h"
#include "platform/ui/Widgets.h"
#include "scenes/GalleryScene.h"

using nlohmann::ordered_json;

namespace {

// Receives an object's fields by name and stores each one in a JSON object. It holds a reference,
// so the JSON object must outlive the visitor. A name visited twice keeps the last value.
class JsonFields final : public engine::FieldVisitor {
public:
    explicit JsonFields(ordered_json& out) : out_(out) {}
    void Int(std::string_view name, int64_t value) override { out_[std::string(name)] = value; }
    void Float(std::string_view name, double value) override { out_[std::string(name)] = value; }
    void Bool(std::string_view name, bool value) override { out_[std::string(name)] = value; }
    void String(std::string_view name, std::string_view value) override {
        out_[std::string(name)] = std::string(value);
    }

private:
    ordered_json& out_;
};

ordered_json Vec(const engine::Vec3& v) { return ordered_json::array({v.x, v.y, v.z}); }

// Keys the texts by object name, so when two active objects share a name the one visited last
// replaces the other's text.
ordered_json Texts(const engine::Scene& scene) {
    ordered_json texts = ordered_json::object();
    scene.ForEachObject([&](engine::SceneObject& o) {
        if (!o.activeInHierarchy()) return;
        if (auto* text = o.GetComponent<engine::Text>()) texts[o.name()] = text->text;
    });
    return texts;
}

// Lists tagged objects as an array rather than by name, so objects with the same name all stay in
// the dump.
ordered_json TaggedObjects(engine::Scene& scene) {
    ordered_json objects = ordered_json::array();
    const engine::Camera* camera = engine::Camera::main(scene);
    scene.ForEachObject([&](engine::SceneObject& o) {
        if (!o.activeInHierarchy() || o.CompareTag("Untagged")) return;
        ordered_json entry = {{"name", o.name()}, {"tag", o.tag()}, {"position", Vec(o.transform().position())}};
        // Without a main camera there is no projection to report, so the entry simply has no
        // "screen" key.
        if (camera != nullptr) entry["screen"] = Vec(camera->WorldToScreenPoint(o.transform().position()));
        objects.push_back(std::move(entry));
    });
    return objects;
}

ordered_json Publisher(const engine::OVManager& publisher) {
    ordered_json reports = ordered_json::array();
    for (const auto& r : publisher.Reports()) {
        // The two shapes keep each report to the values that go with its event: a start carries
        // the level, any other event carries the outcome and score.
        if (r.event == "OnGameStarted")
            reports.push_back({{"event", r.event}, {"level", r.level}});
        else
            reports.push_back({{"event", r.event}, {"levelComplete", r.levelComplete}, {"score", r.score}});
    }
    return reports;
}

ordered_json HapticCalls(engine::Haptics& haptics) {
    ordered_json calls = ordered_json::array();
    const engine::HapticsRecorder* recorder = haptics.Recorder();
    // Without a recorder the result is an empty array, the same as for a recorder that has no
    // calls.
    if (recorder == nullptr) return calls;
    for (const auto& c : recorder->Calls()) {
        ordered_json call = {{"kind", c.kind}};
        if (c.kind == "preset") call["preset"] = c.preset;
        if (c.kind == "pattern") {
            call["events"] = c.events;
            call["duration"] = c.duration;
        } else if (c.kind != "preset" && c.kind != "stopPatterns") {
            call["intensity"] = c.intensity;
            call["sharpness"] = c.sharpness;
            if (c.kind == "continuous") call["duration"] = c.duration;
        }
        calls.push_back(std::move(call));
    }
    return calls;
}

// Keeps the bands in design order, so the used and designated lists can be compared position by
// position. Each colour is an array of red, green, blue and alpha.
ordered_json Bands(const DyeDesign& bands) {
    ordered_json out = ordered_json::array();
    for (const DI_Dye& band : bands)
        out.push_back({{"dyeAmount", band.dyeAmount},
                       {"dyeColor", {band.dyeColor.r, band.dyeColor.g, band.dyeColor.b, band.dyeColor.a}}});
    return out;
}

// The garment: where it is, how it is turned, and its design against the bands dyed so far.
ordered_json Player(const DI_Player& garment) {
    const engine::Transform& t = garment.transform();
    const engine::Vec3 p = t.position();
    const engine::Vec3 e = t.eulerAngles();
    // In these nested braces a list made up of name and value pairs becomes an object, while a
    // list of plain numbers such as the position becomes an array. The match is worked out by
    // ValidateMatch at the moment of the dump.
    return {{"position", {p.x, p.y, p.z}},
            {"rotation", {e.x, e.y, e.z}},
            {"dippedIn", garment.dippedIn},
            {"match", garment.ValidateMatch()},
            {"foldCount", garment.foldCount},
            {"canFold", garment.canFold},
            {"sold", garment.sold()},
            {"usedColors", Bands(garment.usedColors)},
            {"designatedColors", Bands(garment.designatedColors)}};
}

// The bonus garment of a cutting level: where it is and its design against the bands dyed.
ordered_json BonusGarment(const TnD_BonusObject& garment) {
    const engine::Vec3 p = garment.transform().position();
    return {{"position", {p.x, p.y, p.z}},
            {"dippedIn", garment.dippedIn},
            {"usedColors", Bands(garment.usedColors)},
            {"designatedColors", Bands(garment.designatedColors)}};
}

// A missing pan is written as null, which tells it apart from an empty pan with an "items" array
// of no entries.
ordered_json Pan(const WM_Scaler* pan) {
    if (pan == nullptr) return ordered_json();
    ordered_json items = ordered_json::array();
    // Empty references are skipped here but still counted by "itemCount", which is the size of the
    // whole list. With three entries of which one is empty, the count is 3 and two names are
    // listed.
    for (const auto& item : pan->addedObjects)
        if (item) items.push_back(item->name());
    return {{"totalMass", pan->totalMass}, {"itemCount", pan->addedObjects.size()}, {"items", items},
            {"height", pan->transform().position().y}};
}

// The weighing scale: each pan's weight and what rests on it, the needle, and the meter.
ordered_json Weighing(engine::Scene& scene, const WM_ScalesText& scale) {
    ordered_json out = {{"left", Pan(scale.wmL.Get())},
                        {"right", Pan(scale.wmR.Get())},
                        {"resultantWeight", scale.resultantWeight},
                        {"previousWeight", scale.previousWeight},
                        {"targetWeight", scale.targetWeight},
                        {"needleAngle", scale.NeedleAngle()}};
    // Without a meter its three keys are absent. With a meter that has no left ring, the fill is
    // written as 0.
    if (const WM_UI* meter = scale.meter.Get()) {
        out["meterFill"] = meter->fillRingL ? meter->fillRingL->fillAmount() : 0.0f;
        out["isChecking"] = meter->isChecking;
        out["hasWeighed"] = meter->hasWeighed;
    }
    // The tilt comes from the beam found in the scene, not through the scale, so it is missing
    // when the scene has no beam.
    if (const WM_Beam* beam = scene.FindObjectOfType<WM_Beam>()) out["tilt"] = beam->Tilt();
    return out;
}

// The glider runner: its flags, where it is and how fast it goes, and where its camera rides.
ordered_json Glider(const GS_Player& runner) {
    ordered_json out = ordered_json::object();
    JsonFields visitor(out);
    // The runner's own fields go in first, so a key set below would replace a visited field of the
    // same name.
    runner.VisitFields(visitor);
    out["position"] = Vec(runner.transform().position());
    out["velocity"] = runner.rb ? Vec(runner.rb->velocity()) : ordered_json();
    const engine::SceneObject* camera = runner.cameraObject();
    // Both branches are wrapped as JSON so that they share one type; a runner without a camera
    // gives null, not 0.
    out["cameraLocalZ"] = camera ? ordered_json(camera->transform().localPosition().z) : ordered_json();
    // True only when the camera's direct parent is the runner's transform. A camera deeper in the
    // hierarchy counts as not riding.
    out["cameraRides"] = camera != nullptr && camera->transform().parent() == &runner.transform();
    return out;
}

}  // namespace

// The cutting stage: the manager's score, flags, backups and pieces, and how far the scissor has
// run along its path.
ordered_json Cutting(const TnD_CuttingManager& cutter) {
    ordered_json fields = ordered_json::object();
    JsonFields visitor(fields);
    cutter.VisitFields(visitor);
    // The "scissor" key appears only when the manager's reference is set. Each component then adds
    // its own values, so a scissor object with none of them gives an empty object.
    if (const engine::SceneObject* scissor = cutter.Scissor.Get()) {
        ordered_json tool = ordered_json::object();
        if (auto* follow = scissor->GetComponent<BezierFollowScript>()) {
            tool["distanceTravelled"] = follow->distanceTravelled;
            tool["hasEnded"] = follow->hasEnded;
        }
        if (auto* slicer = scissor->GetComponent<engine::slicing::TrackedSlicer2D>()) tool["slices"] = slicer->slicesMade();
        if (auto* blades = scissor->GetComponent<TnD_Scissor>()) {
            tool["inFabric"] = blades->inFabric;
            tool["trailPoints"] = blades->tr ? blades->tr->positionCount() : 0;
        }
        fields["scissor"] = tool;
    }
    return fields;
}

// The JSON type keeps keys in the order they are first assigned, so moving a section here also
// moves it in the written dump.
ordered_json DumpState(engine::Engine& engine) {
    ordered_json dump;
    dump["frame"] = engine.time().frameCount;
    engine::Scene* scene = engine.activeScene();
    dump["scene"] = scene ? ordered_json{{"index", scene->buildIndex()}, {"name", scene->name()}} : ordered_json();
    ordered_json prefs = ordered_json::object();
    for (const auto& [key, value] : engine.prefs().Values()) prefs[key] = value;
    dump["prefs"] = prefs;
    dump["texts"] = scene ? Texts(*scene) : ordered_json::object();
    if (scene != nullptr)
        if (auto* manager = scene->FindObjectOfType<DI_Manager>()) {
            ordered_json fields = ordered_json::object();
            JsonFields visitor(fields);
            manager->VisitFields(visitor);
            dump["manager"] = fields;
        }
    // Kept in a variable beyond its own section because the series also decides below which
    // garment is reported as the player.
    const BonusManager* series = scene ? scene->FindObjectOfType<BonusManager>() : nullptr;
    if (series != nullptr) {
        ordered_json fields = ordered_json::object();
        JsonFields visitor(fields);
        series->VisitFields(visitor);
        dump["bonus"] = fields;
    }
    if (scene != nullptr) {
        // In a bonus series the garment is the one on the line, when there is one.
        const DI_Player* garment = nullptr;
        if (series != nullptr && series->garmentOnLine() != nullptr)
            garment = series->garmentOnLine()->GetComponent<DI_Player>();
        // Reached with null when there is no series, nothing on the line, or an object on the line
        // without a DI_Player. Any DI_Player in the scene is then taken, and failing that a
        // TnD_BonusObject, whose shorter form under the same "player" key has no rotation, match
        // or sold state.
        if (garment == nullptr) garment = scene->FindObjectOfType<DI_Player>();
        if (garment != nullptr) dump["player"] = Player(*garment);
        else if (auto* bonus = scene->FindObjectOfType<TnD_BonusObject>()) dump["player"] = BonusGarment(*bonus);
    }
    if (scene != nullptr)
        if (auto* scale = scene->FindObjectOfType<WM_ScalesText>()) dump["weighing"] = Weighing(*scene, *scale);
    // Both tests must hold: a scene with a build index of 0 or more gets no "gallery" key, even if
    // it has the gallery's name.
    if (scene != nullptr && scene->buildIndex() < 0 && scene->name() == kGallerySceneName)
        dump["gallery"] = GalleryState(*scene);
    if (scene != nullptr)
        if (auto* runner = scene->FindObjectOfType<GS_Player>()) dump["glider"] = Glider(*runner);
    if (scene != nullptr)
        if (auto* cutter = scene->FindObjectOfType<TnD_CuttingManager>(true)) dump["cutting"] = Cutting(*cutter);
    dump["objects"] = scene ? TaggedObjects(*scene) : ordered_json::array();
    dump["publisher"] = Publisher(engine.publisher());
    dump["haptics"] = HapticCalls(engine.haptics());
    return dump;
}
