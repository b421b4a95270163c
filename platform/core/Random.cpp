#include "platform/core/Random.h"

namespace engine {

void Random::Seed(uint64_t seed) {
    state_ = 0;
    inc_ = (seed << 1u) | 1u;
    NextU32();
    state_ += seed;
    NextU32();
}

uint32_t Random::NextU32() {
    uint64_t old = state_;
    state_ = old * 6364136223846793005ULL + inc_;
    auto xorshifted = static_cast<uint32_t>(((old >> 18u) ^ old) >> 27u);
    auto rot = static_cast<uint32_t>(old >> 59u);
    return (xorshifted >> rot) | (xorshifted << ((32u - rot) & 31u));
}

float Random::Value() {
    // 24 random bits over 2^24 - 1 steps: 0 and 1 are both reachable, every float between
    // them is equally likely on the grid.
    uint32_t bits = NextU32() >> 8;
    return static_cast<float>(bits) / 16777215.0f;
}

float Random::Range(float a, float b) { return a + (b - a) * Value(); }

int Random::Range(int a, int b) {
    if (b <= a) return a;
    auto span = static_cast<uint32_t>(static_cast<int64_t>(b) - a);
    // Rejection keeps every value equally likely.
    uint32_t limit = (0xFFFFFFFFu / span) * span;
    uint32_t r;
    do r = NextU32();
    while (r >= limit);
    return static_cast<int>(static_cast<int64_t>(a) + r % span);
}

}  // namespace engine
