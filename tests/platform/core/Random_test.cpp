/*
 * Checks that a seed fixes the sequence of numbers and that integer and float ranges treat their
 * upper bound differently.
 */
#include <gtest/gtest.h>

#include <set>

#include "platform/core/Random.h"

TEST(Random, TheSameSeedGivesTheSameNumbers) {
    engine::Random a(7), b(7), c(8);
    bool differs = false;
    for (int i = 0; i < 100; ++i) {
        float x = a.Range(0.0f, 1.0f);
        EXPECT_EQ(x, b.Range(0.0f, 1.0f));
        differs |= x != c.Range(0.0f, 1.0f);
    }
    EXPECT_TRUE(differs);
}

TEST(Random, IntegersExcludeTheUpperBoundFloatsIncludeBoth) {
    engine::Random r(1);
    std::set<int> seen;
    for (int i = 0; i < 2000; ++i) {
        int v = r.Range(1, 4);
        ASSERT_GE(v, 1);
        ASSERT_LT(v, 4);
        seen.insert(v);
    }
    // Comparing whole sets also proves that 1, 2 and 3 each turned up.
    EXPECT_EQ(seen, (std::set<int>{1, 2, 3}));
    EXPECT_EQ(r.Range(5, 5), 5);
    // An empty or reversed range yields its first argument.
    EXPECT_EQ(r.Range(5, 2), 5);
    for (int i = 0; i < 2000; ++i) {
        float f = r.Range(-2.0f, 3.0f);
        ASSERT_GE(f, -2.0f);
        ASSERT_LE(f, 3.0f);
    }
}
