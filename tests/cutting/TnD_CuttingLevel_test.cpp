// What a cut earns at the end of the cutting level: the end stars and the share of the reward, a
// row on each side of every threshold.
#include <gtest/gtest.h>

#include "cutting/TnD_CuttingLevel.h"

TEST(TnD_CuttingLevel, EndStarsAndIncomeFollowTheScore) {
    struct Case {
        float score;
        int reward;
        int32_t stars;
        int32_t income;
    } cases[] = {
        {0.0f, 500, 1, 0},      {50.0f, 500, 1, 250},   {50.5f, 500, 2, 252},  {98.5f, 500, 2, 492},
        {100.0f, 500, 3, 500},  {100.0f, 0, 3, 0},      {73.3f, 1000, 2, 733},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.score);
        EXPECT_EQ(TnD_CuttingLevel::EndStarsFor(c.score), c.stars);
        EXPECT_EQ(TnD_CuttingLevel::IncomeFor(c.score, c.reward), c.income);
    }
}
