// Euler angles are read back in [0, 360); the runner's pitch rules need them signed.
#pragma once

struct EulerToNegative {
    // The angle in degrees as a signed one: angles above 180 become angle - 360.
    static float Convert(float angle) { return angle > 180.0f ? angle - 360.0f : angle; }
};
