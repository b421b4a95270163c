// A glider runner course as level data: the runner's speed and the world it runs in, and the
// pieces along the course, each at a distance `z` from the start (the runner starts at z = 0,
// running toward +z, on ground whose top is y = 0).
//
//   { "name": "Sky Run", "kind": "glider", "speed": 14, "gravity": 140, "drag": 8,
//     "pieces": [ {"type": "ground", "z": 0, "length": 70},
//                 {"type": "obstacle", "z": 55, "height": 1.5},
//                 {"type": "gap", "z": 70, "length": 20, "depth": 8},
//                 {"type": "hoop", "z": 80, "height": 2.5, "boost": 50},
//                 {"type": "bouncer", "z": 110, "force": 100},
//                 {"type": "collectible", "z": 40, "height": 1},
//                 {"type": "platform", "z": 125, "length": 20, "height": 10},
//                 {"type": "slowMotion", "z": 135},
//                 {"type": "rope", "z": 130, "x": 5, "height": 10, "length": 1},
//                 {"type": "sign", "z": 20, "x": -5, "height": 4},
//                 {"type": "sparkles", "z": 100},
//                 {"type": "finish", "z": 185, "length": 30, "approach": 15} ] }
//
// Pieces:
//   ground      a run of ground from z for `length`
//   gap         no ground from z for `length`; spikes `depth` below kill a runner that drops in
//   obstacle    a wall across the course at z, `height` tall, standing on `base` (default 0)
//   hoop        a ring at z whose centre is `height` up; flying through boosts by `boost` [50]
//   bouncer     a pad on the ground at z that throws the runner up with `force` [100]
//   collectible a spinning pickup at z, `height` up and `x` aside (default 0)
//   platform    an overhang from z for `length` whose underside is `height` up; it fades while
//               the runner is under it
//   slowMotion  a gate at z: the runner's head passing it starts a slow motion
//   rope        a rope of length / 0.21 parts hanging from a spawner `height` up at (x, z)
//   sign        a billboard `height` up at (x, z) that always faces the camera
//   sparkles    an arch at z that bursts into sparkles as the runner passes
//   finish      the finish platform from z for `length` (top at y = 0); a runner gliding within
//               `approach` [15] before it starts the landing approach
// Every course has exactly one finish, after every other piece; ground runs and gaps do not
// overlap. Speeds are in units per second, gravity in units per second squared (the size of its
// downward pull), drag as a share of the vertical speed lost per second.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "scenes/LevelTableReader.h"

enum class GliderPieceType { Ground, Gap, Obstacle, Hoop, Bouncer, Collectible, Platform, SlowMotion, Rope, Sign,
                             Sparkles, Finish };

struct GliderPiece {
    GliderPieceType type = GliderPieceType::Ground;
    float z = 0.0f;
    float length = 0.0f;   // ground, gap, platform, finish; rope: the rope's length
    float height = 0.0f;   // obstacle: its height; hoop, collectible, sign, rope: how high; platform: underside
    float x = 0.0f;        // collectible, rope, sign
    float base = 0.0f;     // obstacle
    float depth = 8.0f;    // gap
    float boost = 50.0f;   // hoop
    float force = 100.0f;  // bouncer
    float approach = 15.0f;  // finish
};

struct GliderCourse {
    float speed = 14.0f;
    float gravity = 140.0f;
    float drag = 8.0f;
    float slowMotionFactor = 0.05f;
    float slowMotionLength = 2.0f;
    std::vector<GliderPiece> pieces;  // in the file's order
};

// A short course a runner can finish, for entries that give no pieces of their own.
GliderCourse DefaultGliderCourse();

// The keys a glider entry adds to an entry's own, and its reader.
extern const std::string_view kGliderKeys[6];
LevelCheck ReadGliderCourse(const nlohmann::json& item, const std::string& where, GliderCourse& course);
