#include "scenes/models/Cutting.h"

#include <cmath>
#include <vector>

#include "scenes/models/MeshBuilder.h"

namespace models {

namespace {

const Color kSteel{0.78f, 0.8f, 0.84f, 1.0f};
const Color kScrew{0.45f, 0.46f, 0.5f, 1.0f};
const Color kHandleRed{0.9f, 0.25f, 0.3f, 1.0f};
const Color kMatGreen{0.16f, 0.45f, 0.36f, 1.0f};
const Color kMatFine{0.24f, 0.55f, 0.45f, 1.0f};
const Color kMatCoarse{0.75f, 0.9f, 0.8f, 1.0f};

constexpr float kScrewY = -0.55f;
constexpr float kOpening = 11.0f;  // degrees each blade stands off the middle line

// A ring of `radius` about `centre` in the x-y plane, as a closed polyline.
std::vector<Vec3> Ring(const Vec3& centre, float radius, float squash) {
    std::vector<Vec3> points;
    for (int i = 0; i <= 24; ++i) {
        const float a = static_cast<float>(i) / 24.0f * 2.0f * engine::kPi;
        points.push_back(centre + Vec3(radius * std::cos(a), squash * radius * std::sin(a), 0.0f));
    }
    return points;
}

}  // namespace

std::shared_ptr<engine::Mesh> Scissors() {
    MeshBuilder b;
    for (float side : {-1.0f, 1.0f}) {
        // A blade: from the tip down past the screw to its ring's shank, turned off the middle line.
        const size_t first = b.vertexCount();
        b.ChamferBox({0.0f, -0.55f, 0.0f}, {0.12f, 1.1f, 0.05f}, 0.02f, kSteel);
        const float turn = side * kOpening;
        const engine::Mat4 about = glm::translate(engine::Mat4(1.0f), Vec3(0.0f, kScrewY, side * 0.03f)) *
                                   glm::rotate(engine::Mat4(1.0f), glm::radians(turn), Vec3(0, 0, 1)) *
                                   glm::translate(engine::Mat4(1.0f), Vec3(0.0f, -kScrewY, 0.0f));
        b.Transform(first, about);
        // Its shank and finger ring, on the other side of the screw.
        const float x = -side * 0.3f;
        b.Tube({{-side * 0.02f, kScrewY, 0}, {x, -1.15f, 0}}, 0.05f, 8, kHandleRed);
        b.Tube(Ring({x, -1.5f, 0.0f}, 0.28f, 1.25f), 0.06f, 8, kHandleRed, false);
    }
    b.ChamferBox({0.0f, kScrewY, -0.04f}, {0.1f, 0.1f, 0.06f}, 0.02f, kScrew);
    return b.Build("Scissors");
}

std::shared_ptr<engine::Texture> CuttingMatPicture(int cells) {
    const int fine = 4, cellPixels = 32, size = cells * cellPixels;
    auto picture = std::make_shared<engine::Texture>(size, size, kMatGreen);
    picture->name = "CuttingMat";
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            const bool coarse = x % cellPixels == 0 || y % cellPixels == 0;
            const bool thin = x % (cellPixels / fine) == 0 || y % (cellPixels / fine) == 0;
            if (coarse)
                picture->SetPixel(x, y, kMatCoarse);
            else if (thin)
                picture->SetPixel(x, y, kMatFine);
        }
    return picture;
}

}  // namespace models
