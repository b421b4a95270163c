#include "scenes/models/Stations.h"

#include <cmath>
#include <vector>

#include <glm/gtc/matrix_transform.hpp>

#include "scenes/art/Palette.h"
#include "scenes/models/MeshBuilder.h"

namespace models {

namespace {

constexpr Color kCover{0.55f, 0.8f, 0.97f, 1.0f};
constexpr Color kCoverEdge{0.96f, 0.97f, 1.0f, 1.0f};
constexpr Color kSteel{0.7f, 0.73f, 0.78f, 1.0f};
constexpr Color kFeet{0.25f, 0.27f, 0.32f, 1.0f};
constexpr Color kViolet{0.46f, 0.2f, 0.72f, 1.0f};
constexpr Color kBulb{1.0f, 0.97f, 0.8f, 1.0f};

}  // namespace

std::shared_ptr<engine::Mesh> IroningBoard(float length, float width) {
    const float l = CheckedSize(length, 4.6f, 2.0f, "IroningBoard length");
    const float w = CheckedSize(width, 1.5f, 0.5f, "IroningBoard width");
    const float thick = 0.18f, tube = 0.06f;
    const float top = kIroningBoardTop;
    const float under = top - thick;  // the folded legs lie between the floor and the cover
    MeshBuilder b;
    // The cover: a rectangle from the left end to where the nose starts, then the nose as a loft of
    // shrinking slices, so the right end reads round from above. The nose is two thirds of the
    // width long, so a wider board keeps its shape.
    const float nose = std::fmin(w * 2.0f / 3.0f, 0.5f * l);
    const float straight = l - nose;
    const float left = -0.5f * l;
    b.ChamferBox({left + 0.5f * straight, top - 0.5f * thick, 0}, {straight, thick, w}, 0.06f, kCover);
    std::vector<std::vector<Vec3>> rings;
    const int slices = 8;
    for (int i = 0; i <= slices; ++i) {
        const float t = static_cast<float>(i) / slices;
        const float x = left + straight + t * nose;
        const float half = 0.5f * w * std::sqrt(std::fmax(1.0f - t * t, 0.02f));
        // A cross-section of the nose in the y-z plane: bottom front, bottom back, top back, top front.
        rings.push_back({{x, under, -half}, {x, under, half}, {x, top, half}, {x, top, -half}});
    }
    for (size_t i = 0; i + 1 < rings.size(); ++i) {
        const auto& a = rings[i];
        const auto& c = rings[i + 1];
        const Vec3 normals[4] = {{0, -1, 0}, {0, 0, 1}, {0, 1, 0}, {0, 0, -1}};
        for (int s = 0; s < 4; ++s) {
            const int n = (s + 1) % 4;
            const Color tint = s == 2 ? kCover : kCoverEdge;
            const uint32_t v0 = b.AddVertex(a[s], normals[s], {0, 0}, tint);
            const uint32_t v1 = b.AddVertex(a[n], normals[s], {0, 1}, tint);
            const uint32_t v2 = b.AddVertex(c[n], normals[s], {1, 1}, tint);
            const uint32_t v3 = b.AddVertex(c[s], normals[s], {1, 0}, tint);
            b.AddQuad(v0, v1, v2, v3);
        }
    }
    // The nose's tip closes the last slice.
    {
        const auto& tip = rings.back();
        const Vec3 out{1, 0, 0};
        b.AddQuad(b.AddVertex(tip[0], out, {0, 0}, kCoverEdge), b.AddVertex(tip[1], out, {1, 0}, kCoverEdge),
                  b.AddVertex(tip[2], out, {1, 1}, kCoverEdge), b.AddVertex(tip[3], out, {0, 1}, kCoverEdge));
    }
    // A white piping along the front edge.
    b.Tube({{left, top - 0.5f * thick, -0.5f * w}, {left + straight, top - 0.5f * thick, -0.5f * w}}, 0.05f, 8,
           kCoverEdge);
    // The legs folded flat under the straight part, side by side, with the feet bars across.
    const float legY = tube + 0.01f;
    for (float z : {-0.3f * w, 0.3f * w})
        for (float dz : {-0.09f, 0.09f})
            b.Tube({{left + 0.4f, legY, z + dz}, {left + straight - 0.3f, legY, z + dz}}, tube, 8, kSteel);
    for (float x : {left + 0.4f, left + straight - 0.3f})
        b.ChamferBox({x, legY, 0}, {0.2f, 2.0f * tube, 0.85f * w}, 0.03f, kFeet);
    return b.Build("IroningBoard");
}

std::shared_ptr<engine::Mesh> CelebrityBackdrop() {
    const float w = 11.0f, h = 9.0f, base = 0.6f, bar = 0.3f;
    MeshBuilder b;
    b.ChamferBox({0, base + 0.5f * h, 0}, {w, h, 0.2f}, 0.04f, kViolet);
    // The frame, standing a little proud of the panel.
    b.ChamferBox({0, base + h, -0.05f}, {w + 2 * bar, bar, 0.3f}, 0.06f, art::kGold);
    b.ChamferBox({0, base, -0.05f}, {w + 2 * bar, bar, 0.3f}, 0.06f, art::kGold);
    for (float s : {-1.0f, 1.0f}) b.ChamferBox({s * 0.5f * (w + bar), base + 0.5f * h, -0.05f}, {bar, h, 0.3f}, 0.06f, art::kGold);
    // Bulbs along the top bar.
    const int bulbs = 11;
    for (int i = 0; i < bulbs; ++i) {
        const float x = -0.5f * w + 0.5f + (w - 1.0f) * static_cast<float>(i) / (bulbs - 1);
        const size_t first = b.vertexCount();
        Profile p;
        p.Paint(kBulb).Line(0.0f, -0.16f).Arc({0, 0}, 0.16f, -90.0f, 90.0f, 8).Line(0.0f, 0.16f);
        b.Lathe(p, 12);
        b.Transform(first, glm::translate(engine::Mat4(1.0f), Vec3(x, base + h, -0.25f)));
    }
    // A five-pointed star in the middle of the panel, facing the camera.
    const Vec3 centre{0, base + 0.55f * h, -0.12f};
    const Vec3 normal{0, 0, -1};
    const uint32_t hub = b.AddVertex(centre, normal, {0.5f, 0.5f}, art::kGold);
    std::vector<uint32_t> rim;
    for (int i = 0; i < 10; ++i) {
        const float a = (90.0f + 36.0f * i) * engine::kDeg2Rad;
        const float r = i % 2 == 0 ? 1.6f : 0.65f;
        rim.push_back(b.AddVertex(centre + Vec3(std::cos(a) * r, std::sin(a) * r, 0), normal,
                                  {0.5f + 0.3f * std::cos(a), 0.5f + 0.3f * std::sin(a)}, art::kGold));
    }
    for (int i = 0; i < 10; ++i) b.AddTriangle(hub, rim[i], rim[(i + 1) % 10]);
    // Feet.
    for (float s : {-1.0f, 1.0f}) b.ChamferBox({s * 0.35f * w, 0.5f * base, 0}, {1.2f, base, 1.4f}, 0.05f, art::kGold);
    return b.Build("CelebrityBackdrop");
}

}  // namespace models
