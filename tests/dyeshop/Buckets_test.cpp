// Where a garment sinks into a bucket, on each side of the line between the shop's middle and its
// sides: a garment at a side bucket sinks at the edge nearest the middle.
#include "dyeshop/Buckets.h"

#include <gtest/gtest.h>

namespace {

TEST(Buckets, TheChannelIsTheInnerEdgeOfASideBucketAndTheMiddleOfACentralOne) {
    const engine::Bounds bucket{{0.5f, 0.0f, 0.0f}, {1.5f, 1.0f, 1.0f}};  // x from -1 to 2
    struct Row {
        float garmentX;
        float channel;
    } rows[] = {
        {-2.01f, 2.0f}, {-2.0f, 0.5f}, {0.0f, 0.5f}, {2.0f, 0.5f}, {2.01f, -1.0f},
    };
    for (const Row& r : rows) EXPECT_FLOAT_EQ(buckets::ChannelX(bucket, r.garmentX), r.channel) << r.garmentX;
}

}  // namespace
