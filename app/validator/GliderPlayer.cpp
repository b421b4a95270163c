/*
 * Drives the runner with one long press and judges the result from what the scene shows.
 * PlayGliderLevel takes the press point from the course table through FirstHazard, then steps the
 * session until the runner dies, finishes or a minute of game time runs out. HoopsCollected is
 * sampled during the flight, while the stars are read from the panel's animator afterwards. A
 * shortfall is written to `why`, and `best` is derived from that text being empty.
 */
#include "app/validator/GliderPlayer.h"

#include <algorithm>
#include <sstream>

#include "minigames/GS_Hoop.h"
#include "minigames/GS_Player.h"
#include "platform/animation/Animator.h"
#include "shell/UIController.h"

namespace validator {

namespace {

// How far before the first wall or gap the finger goes down: about a second of running.
constexpr float kTakeOffLead = 15.0f;

// With no wall or gap on the course the result stays at 1e9, so in practice the wait for take-off
// ends by death or timeout.
float FirstHazard(const GliderCourse& course) {
    float first = 1e9f;
    for (const GliderPiece& p : course.pieces)
        if (p.type == GliderPieceType::Obstacle || p.type == GliderPieceType::Gap) first = std::min(first, p.z);
    return first;
}

int HoopsCollected(engine::Scene& scene) {
    int collected = 0;
    for (GS_Hoop* hoop : scene.FindObjectsOfType<GS_Hoop>(true))
        if (auto* animator = hoop->GetComponent<engine::Animator>())
            collected += animator->IsPlaying("GS_Hoop_Collected") ? 1 : 0;
    return collected;
}

}  // namespace

LevelOutcome PlayGliderLevel(PlaySession& s, const LevelEntry& entry) {
    LevelOutcome out;
    s.Step(3);
    auto* runner = s.scene().FindObjectOfType<GS_Player>(true);
    auto* ui = s.scene().FindObjectOfType<UIController>(true);
    if (runner == nullptr || ui == nullptr) {
        out.reached = "stopped";
        out.why = "the scene has no runner or no interface";
        return out;
    }
    // A first hazard at z = 40 gives a press at z = 25; one at z = 10 would give -5 and is clamped
    // to 0.
    const float takeOff = std::max(0.0f, FirstHazard(entry.glider) - kTakeOffLead);
    s.WaitFor([&] { return runner->isDead || runner->transform().position().z >= takeOff; }, 60.0f);
    s.Press({540, 900});
    int hoops = 0;
    s.WaitFor([&] {
        // The count covers hoops whose collected state is playing at this moment and may fall
        // again, so the highest count seen is kept.
        hoops = std::max(hoops, HoopsCollected(s.scene()));
        return runner->isDead || runner->hasFinished();
    }, 60.0f);
    s.Seconds(1.5f);  // the panel's star animation
    s.Release();
    const auto* panel = ui->levelCompletePanel->GetComponent<engine::Animator>();
    const bool threeStars = runner->hasFinished() && panel != nullptr && panel->IsPlaying("LevelComplete_ThreeStar");
    std::ostringstream reached;
    reached << (runner->hasFinished() ? "landed on the finish" : runner->isDead ? "died" : "still running") << ", "
            << hoops << " hoops" << (threeStars ? ", 3 stars" : "");
    out.reached = reached.str();
    if (!runner->hasFinished()) {
        std::ostringstream why;
        why << (runner->isDead ? "the runner died" : "the runner never reached the finish") << " at z = "
            << static_cast<int>(runner->transform().position().z) << " gliding from z = " << static_cast<int>(takeOff);
        out.why = why.str();
    } else if (!threeStars) {
        out.why = "the level completed without three stars";
    }
    out.best = out.why.empty();
    return out;
}

}  // namespace validator
