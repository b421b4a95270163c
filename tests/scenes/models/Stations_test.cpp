/*
 * Checks the station meshes: the ironing board in two sizes and the celebrity backdrop must stand
 * on the floor with the expected height and length, and bad board sizes must be replaced and
 * logged.
 */
#include "scenes/models/Stations.h"

#include <gtest/gtest.h>

#include "platform/core/Log.h"
#include "tests/scenes/models/MeshChecks.h"

using engine::Vec3;

TEST(ModelsStations, AreWellFormedAndStandWhereTheHeaderSays) {
    struct Case {
        const char* name;
        std::shared_ptr<engine::Mesh> mesh;
        // Compared within 0.2 and 0.15, so trim may stick out a little beyond the nominal size.
        float top, length;
    } cases[] = {{"IroningBoard", models::IroningBoard(), models::kIroningBoardTop, 4.6f},
                 {"WideIroningBoard", models::IroningBoard(6.6f, 3.4f), models::kIroningBoardTop, 6.6f},
                 {"CelebrityBackdrop", models::CelebrityBackdrop(), 9.6f, 11.6f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Stops the test before the null pointer is dereferenced; the remaining cases are then not
        // run.
        ASSERT_NE(c.mesh, nullptr);
        model_checks::ExpectWellFormed(*c.mesh, c.name);
        EXPECT_NEAR(c.mesh->bounds().min().y, 0.0f, 0.01f) << "stands on the floor";
        EXPECT_NEAR(c.mesh->bounds().max().y, c.top, 0.2f);
        EXPECT_NEAR(c.mesh->bounds().size().x, c.length, 0.15f);
        EXPECT_NEAR(c.mesh->bounds().center.x, 0.0f, 0.35f) << "centred on its pivot";
    }
    // The folded legs stay under the cover: a board is as wide as its cover, nose to end.
    auto board = models::IroningBoard(6.6f, 3.4f);
    EXPECT_NEAR(board->bounds().size().z, 3.4f, 0.12f);
}

TEST(ModelsStations, ABadBoardSizeFallsBackWithALogLine) {
    // Must exist before the board is built, as the messages are logged during that call.
    engine::LogCapture log;
    auto board = models::IroningBoard(-3.0f, 0.1f);
    EXPECT_NEAR(board->bounds().size().x, 4.6f, 0.15f) << "the length falls back";
    EXPECT_NEAR(board->bounds().size().z, 0.5f, 0.12f) << "the width is raised to its least";
    EXPECT_EQ(log.Count("IroningBoard length"), 1u);
    EXPECT_EQ(log.Count("IroningBoard width"), 1u);
}
