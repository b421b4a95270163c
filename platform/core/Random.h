// The engine's random numbers: one seedable generator.
//
// The generator is PCG32 (O'Neill), so a seed gives the same numbers on every machine and
// compiler. `Range(float a, float b)` draws from [a, b] with both ends included; `Range(int a, int
// b)` draws from [a, b) with the upper end excluded (and returns a when b <= a).
#pragma once

#include <cstdint>

namespace engine {

class Random {
public:
    explicit Random(uint64_t seed = 0x853c49e6748fea9bULL) { Seed(seed); }

    void Seed(uint64_t seed);
    uint32_t NextU32();
    // Uniform in [0, 1], both ends included.
    float Value();
    float Range(float a, float b);
    int Range(int a, int b);

private:
    uint64_t state_ = 0;
    uint64_t inc_ = 0;
};

}  // namespace engine
