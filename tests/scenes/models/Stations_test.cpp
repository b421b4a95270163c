#include "scenes/models/Stations.h"

#include <gtest/gtest.h>

#include "platform/core/Log.h"
#include "tests/scenes/models/MeshChecks.h"

using engine::Vec3;

TEST(ModelsStations, AreWellFormedAndStandWhereTheHeaderSays) {
    struct Case {
        const char* name;
        std::shared_ptr<engine::Mesh> mesh;
        float top;
    } cases[] = {{"IroningBoard", models::IroningBoard(), 5.0f},
                 {"LowIroningBoard", models::IroningBoard(2.0f), 2.0f},
                 {"CelebrityBackdrop", models::CelebrityBackdrop(), 9.6f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_NE(c.mesh, nullptr);
        model_checks::ExpectWellFormed(*c.mesh, c.name);
        EXPECT_NEAR(c.mesh->bounds().min().y, 0.0f, 0.01f) << "stands on the floor";
        EXPECT_NEAR(c.mesh->bounds().max().y, c.top, 0.2f);
        EXPECT_NEAR(c.mesh->bounds().center.x, 0.0f, 0.35f) << "centred on its pivot";
    }
    // The board's top is flat at its height across its length: the garment rests just over it.
    auto board = models::IroningBoard(4.0f);
    EXPECT_NEAR(board->bounds().max().y, 4.0f, 0.06f);
    EXPECT_NEAR(board->bounds().size().x, 4.6f, 0.15f);
}

TEST(ModelsStations, ABadBoardHeightFallsBackWithALogLine) {
    engine::LogCapture log;
    auto board = models::IroningBoard(-3.0f);
    EXPECT_NEAR(board->bounds().max().y, 5.0f, 0.06f);
    EXPECT_EQ(log.Count("IroningBoard height"), 1u);
}
