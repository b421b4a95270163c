#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "platform/Engine.h"
#include "platform/core/Log.h"
#include "platform/packages/slicing/Slicing.h"
#include "platform/physics2d/Collider2D.h"
#include "platform/render/MeshRenderers.h"
#include "platform/render/Sprite.h"
#include "support/World.h"

using engine::Color;
using engine::DVec2;
using engine::Handle;
using engine::Loop2d;
using engine::Region2;
using engine::SceneObject;
using engine::Vec2;
using engine::Vec3;
using engine::slicing::SliceResult;
using engine::slicing::Sliceable2D;
using engine::slicing::TrackedSlicer2D;
using testing_support::World;

namespace {

// A picture of `w` x `h` pixels, transparent but for the opaque pixels `inside` picks, each
// coloured by its position so texels can be told apart.
template <class F>
std::shared_ptr<engine::Texture> Picture(int w, int h, F inside) {
    auto tex = std::make_shared<engine::Texture>(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            if (inside(x, y)) tex->At(x, y) = {static_cast<uint8_t>(x % 256), static_cast<uint8_t>(y % 256), 90, 255};
    tex->MarkChanged();
    return tex;
}

std::shared_ptr<engine::Texture> Rectangle(int w, int h) {
    return Picture(w, h, [](int, int) { return true; });
}

// A sprite at 100 pixels per unit with its pivot in the middle, sliceable, at the origin.
SceneObject& Fabric(engine::Scene& scene, std::shared_ptr<engine::Texture> tex, const char* name = "Fabric") {
    SceneObject& fabric = scene.CreateObject(name);
    fabric.set_tag("Fabric");
    fabric.set_layer(1);
    const float w = static_cast<float>(tex->width()), h = static_cast<float>(tex->height());
    fabric.AddComponent<engine::SpriteRenderer>().sprite = engine::Sprite::Create(tex, {0, 0, w, h});
    fabric.AddComponent<Sliceable2D>();
    return fabric;
}

double MeshArea(const engine::Mesh& m) {
    double twice = 0.0;
    for (size_t t = 0; t + 2 < m.triangles.size(); t += 3) {
        const Vec3 a = m.vertices[m.triangles[t]], b = m.vertices[m.triangles[t + 1]], c = m.vertices[m.triangles[t + 2]];
        twice += double(b.x - a.x) * (c.y - a.y) - double(b.y - a.y) * (c.x - a.x);
    }
    return -twice * 0.5;  // triangles face -z: clockwise
}

double Area(const std::vector<Region2>& regions) {
    double a = 0.0;
    for (const Region2& r : regions) a += engine::RegionArea(r);
    return a;
}

// A cutting set: the fabric and a scissor with a tracked slicer that the test moves by hand.
struct Cutting {
    World world;
    Handle<SceneObject> scissor;
    std::vector<SliceResult> results;
    int backups = 0;

    explicit Cutting(std::shared_ptr<engine::Texture> tex) {
        world.scene().CreateObject("cam");
        Fabric(world.scene(), std::move(tex));
        SceneObject& s = world.scene().CreateObject("Scissor");
        s.transform().set_position({-9, 0, 0});
        auto& slicer = s.AddComponent<TrackedSlicer2D>();
        slicer.AddSliceListener(s, [this](const SliceResult& r) { results.push_back(r); });
        slicer.AddBeforeSliceListener(s, [this](SceneObject&) { ++backups; });
        scissor = &s;
        world.Step();
    }
    // Walks the scissor through `points`, in steps of at most 0.05 units, a frame each.
    void Walk(const std::vector<Vec2>& points) {
        for (const Vec2& to : points) {
            const Vec3 from = scissor->transform().position();
            const int steps = std::max(1, static_cast<int>(std::ceil(glm::distance(Vec2(from), to) / 0.05f)));
            for (int i = 1; i <= steps; ++i) {
                scissor->transform().set_position(glm::mix(from, Vec3(to, 0.0f), float(i) / float(steps)));
                world.Step();
            }
        }
    }
    std::vector<SceneObject*> Pieces() {
        std::vector<SceneObject*> out;
        for (auto* s : world.scene().FindObjectsOfType<Sliceable2D>())
            if (!s->regions().empty()) out.push_back(&s->gameObject());
        return out;
    }
};

}  // namespace

TEST(Slicing, AStraightCutAcrossARectangleMakesTwoPiecesThatKeepTheWholeArea) {
    Cutting c(Rectangle(400, 200));  // 4 x 2 units
    const double whole = Area(c.world.scene().Find("Fabric")->GetComponent<Sliceable2D>()->regions());
    EXPECT_NEAR(whole, 8.0, 1e-9);
    c.Walk({{-3, 0.3f}, {0.2f, 0.31f}, {3, -0.4f}});
    ASSERT_EQ(c.results.size(), 1u);
    EXPECT_EQ(c.backups, 1);
    const SliceResult& r = c.results[0];
    ASSERT_EQ(r.pieces.size(), 2u);
    c.world.Step();
    EXPECT_FALSE(r.original) << "the original goes at the end of the frame";
    double sum = 0.0;
    for (auto& h : r.pieces) {
        ASSERT_TRUE(h);
        SceneObject& piece = *h;
        EXPECT_EQ(piece.tag(), "Fabric");
        EXPECT_EQ(piece.layer(), 1);
        auto& sliceable = *piece.GetComponent<Sliceable2D>();
        const double area = Area(sliceable.regions());
        sum += area;
        const auto& mesh = *piece.GetComponent<engine::MeshFilter>()->sharedMesh;
        EXPECT_NEAR(MeshArea(mesh), area, 1e-5);
        auto* collider = piece.GetComponent<engine::PolygonCollider2D>();
        ASSERT_NE(collider, nullptr);
        EXPECT_TRUE(collider->isTrigger());
        ASSERT_EQ(collider->points().size(), sliceable.regions()[0].outer.size());
        for (size_t i = 0; i < collider->points().size(); ++i)
            EXPECT_EQ(collider->points()[i], Vec2(mesh.vertices[i])) << "the collider is the mesh's outline";
        EXPECT_NE(piece.GetComponent<engine::MeshRenderer>()->sharedMaterials.at(0)->mainTexture, nullptr);
    }
    EXPECT_LT(std::fabs(sum - whole) / whole, 1e-9);
    // The pieces come in a stable order: the upper piece's box centre is higher (same x).
    EXPECT_LT(r.pieces[0]->GetComponent<engine::MeshFilter>()->sharedMesh->bounds().center.y,
              r.pieces[1]->GetComponent<engine::MeshFilter>()->sharedMesh->bounds().center.y);
}

TEST(Slicing, ATrackThatStopsInsideCutsNothing) {
    Cutting c(Rectangle(400, 200));
    c.Walk({{-3, 0}, {0.5f, 0.2f}, {0.6f, -0.5f}});
    c.world.Step(30);
    EXPECT_TRUE(c.results.empty());
    EXPECT_EQ(c.Pieces().size(), 1u);
    // Going on and out the far side cuts it.
    c.Walk({{3, -0.5f}});
    EXPECT_EQ(c.results.size(), 1u);
}

TEST(Slicing, AZigZagAcrossGivesThreePieces) {
    World world;
    SceneObject& fabric = Fabric(world.scene(), Rectangle(400, 200));
    // Down through the fabric, out below, back up through it and out above.
    const Loop2d zigzag{{-1, 2}, {-1, -2}, {1, -2}, {1, 2}};
    const auto pieces = engine::slicing::SliceAlong(*fabric.GetComponent<Sliceable2D>(), zigzag);
    ASSERT_EQ(pieces.size(), 3u);
    double sum = 0.0;
    for (const auto& p : pieces) sum += Area(p->GetComponent<Sliceable2D>()->regions());
    EXPECT_LT(std::fabs(sum - 8.0) / 8.0, 1e-9);
    // Left to right: 1, 2 and 1 units wide.
    EXPECT_NEAR(Area(pieces[0]->GetComponent<Sliceable2D>()->regions()), 2.0, 1e-9);
    EXPECT_NEAR(Area(pieces[1]->GetComponent<Sliceable2D>()->regions()), 4.0, 1e-9);
    // A track that misses, or one that only touches the edge, cuts nothing.
    EXPECT_TRUE(engine::slicing::SliceAlong(*fabric.GetComponent<Sliceable2D>(), Loop2d{{-3, 3}, {3, 3}}).empty());
    EXPECT_TRUE(engine::slicing::SliceAlong(*fabric.GetComponent<Sliceable2D>(), Loop2d{{-2, -3}, {-2, 3}}).empty());
}

TEST(Slicing, APieceCanBeCutAgain) {
    Cutting c(Rectangle(400, 200));
    c.Walk({{0, 2}, {0, -2}});
    ASSERT_EQ(c.results.size(), 1u);
    c.world.Step();
    // Across the right half only.
    c.Walk({{3, -2}, {3, 0.2f}, {1, 0.25f}, {1, 2}});
    ASSERT_EQ(c.results.size(), 2u);
    EXPECT_EQ(c.results[1].pieces.size(), 2u);
    EXPECT_EQ(c.Pieces().size(), 3u);
    EXPECT_EQ(c.backups, 2);
}

// The slicer keeps its list of fabrics as they come and go: one laid down after a slice is cut,
// a hidden one is not, and it is cut once shown again.
TEST(Slicing, FabricsLaidDownHiddenOrShownAfterASliceAreWatchedAsTheyAre) {
    Cutting c(Rectangle(400, 200));
    c.Walk({{0, 2}, {0, -2}});
    ASSERT_EQ(c.results.size(), 1u);
    Fabric(c.world.scene(), Rectangle(200, 200), "Late").transform().set_position({0, 5, 0});
    SceneObject& hidden = Fabric(c.world.scene(), Rectangle(200, 200), "Hidden");
    hidden.transform().set_position({0, -5, 0});
    hidden.SetActive(false);
    const auto cutAt = [&](size_t i) { return c.results.at(i).pieces.at(0)->transform().position().y; };
    c.Walk({{-5, -2}, {-5, 5}, {5, 5}});
    ASSERT_EQ(c.results.size(), 2u) << "the fabric laid down after the slice was not cut";
    EXPECT_FLOAT_EQ(cutAt(1), 5.0f);
    c.Walk({{5, -5}, {-5, -5}});
    EXPECT_EQ(c.results.size(), 2u) << "a hidden fabric was cut";
    hidden.SetActive(true);
    c.world.Step();
    c.Walk({{5, -5}});
    ASSERT_EQ(c.results.size(), 3u) << "the fabric shown again was not cut";
    EXPECT_FLOAT_EQ(cutAt(2), -5.0f);
}

TEST(Slicing, ACutThroughAShapeWithAHoleKeepsTheHole) {
    // A 3 x 3 unit square with a 1 x 1 hole in the middle.
    auto tex = Picture(300, 300, [](int x, int y) { return !(x >= 100 && x < 200 && y >= 100 && y < 200); });
    Cutting c(tex);
    const double whole = Area(c.world.scene().Find("Fabric")->GetComponent<Sliceable2D>()->regions());
    EXPECT_NEAR(whole, 8.0, 0.05);
    // Cut off the left strip, missing the hole: the right piece keeps the hole.
    c.Walk({{-0.8f, 3}, {-0.8f, -3}});
    ASSERT_EQ(c.results.size(), 1u);
    double sum = 0.0;
    int withHole = 0;
    for (auto& h : c.results[0].pieces) {
        auto& s = *h->GetComponent<Sliceable2D>();
        sum += Area(s.regions());
        if (!s.regions()[0].holes.empty()) {
            ++withHole;
            // The hole's middle is not covered by the piece's triangles.
            const auto& m = *h->GetComponent<engine::MeshFilter>()->sharedMesh;
            for (size_t t = 0; t + 2 < m.triangles.size(); t += 3) {
                const Vec3 centre = (m.vertices[m.triangles[t]] + m.vertices[m.triangles[t + 1]] + m.vertices[m.triangles[t + 2]]) / 3.0f;
                EXPECT_FALSE(std::fabs(centre.x) < 0.4f && std::fabs(centre.y) < 0.4f);
            }
            EXPECT_NEAR(MeshArea(m), Area(s.regions()), 1e-5);
        }
    }
    EXPECT_EQ(withHole, 1);
    EXPECT_LT(std::fabs(sum - whole) / whole, 1e-9);
}

TEST(Slicing, PiecesShowTheSameTexelsAsTheOriginalPicture) {
    auto tex = Rectangle(300, 200);
    Cutting c(tex);
    const auto sprite = c.world.scene().Find("Fabric")->GetComponent<engine::SpriteRenderer>()->sprite;
    c.Walk({{-0.3f, 2}, {0.4f, -2}});
    ASSERT_EQ(c.results.size(), 1u);
    for (auto& h : c.results[0].pieces) {
        const auto& m = *h->GetComponent<engine::MeshFilter>()->sharedMesh;
        ASSERT_EQ(m.uvs.size(), m.vertices.size());
        for (size_t i = 0; i < m.vertices.size(); ++i) {
            const Vec2 texel = m.uvs[i] * Vec2(300.0f, 200.0f);
            const Vec2 before = sprite->LocalToTexture(Vec2(m.vertices[i]));
            EXPECT_NEAR(texel.x, before.x, 1e-3f);
            EXPECT_NEAR(texel.y, before.y, 1e-3f);
        }
    }
}

TEST(Slicing, PiecesCentredOnTheirCollidersStayWhereThePictureWas) {
    Cutting c(Rectangle(400, 200));
    c.world.scene().Find("Fabric")->GetComponent<Sliceable2D>()->centre = engine::slicing::SliceCentre::ColliderCentre;
    c.Walk({{1, 2}, {1, -2}});
    ASSERT_EQ(c.results.size(), 1u);
    auto& right = *c.results[0].pieces[1];
    EXPECT_NEAR(right.transform().position().x, 1.5f, 1e-4f);  // the 1 x 2 strip from x = 1 to 2
    const auto& m = *right.GetComponent<engine::MeshFilter>()->sharedMesh;
    EXPECT_NEAR(m.bounds().center.x, 0.0f, 1e-4f);
    // Its texture still starts at texel 300 on the left.
    for (size_t i = 0; i < m.vertices.size(); ++i)
        if (m.vertices[i].x < 0) {
            EXPECT_NEAR(m.uvs[i].x * 400.0f, 300.0f, 1e-3f);
        }
}

TEST(Slicing, DamagedOutlinesAreMendedOrRefusedWithALogLine) {
    // Two squares that touch at one corner trace as one loop that touches itself.
    engine::LogCapture log;
    auto bowtie = Picture(200, 200, [](int x, int y) { return (x < 100) == (y < 100); });
    Cutting c(bowtie);
    EXPECT_EQ(c.world.scene().Find("Fabric")->GetComponent<Sliceable2D>()->regions().size(), 2u);
    c.Walk({{-0.5f, 2}, {-0.5f, -2}});
    EXPECT_EQ(c.results.size(), 1u);

    // A few pixels of alpha: nothing to cut, one line, no crash.
    Cutting specks(Picture(200, 200, [](int x, int y) { return x == 50 && y == 50; }));
    specks.Walk({{0, 2}, {0, -2}, {-2, -2}});
    EXPECT_TRUE(specks.results.empty());
    EXPECT_GE(log.Count("cannot be cut"), 1u);
    // Repair directly: a figure eight becomes two regions; a loop without area none.
    const auto eight = engine::MakeRegions({Loop2d{{0, 0}, {2, 2}, {2, 0}, {0, 2}}});
    EXPECT_TRUE(eight.repaired);
    EXPECT_EQ(eight.regions.size(), 2u);
    EXPECT_TRUE(engine::MakeRegions({Loop2d{{0, 0}, {1, 1}, {2, 2}}}).regions.empty());
}

// Shapes the slicer's fuzzing found: GEOS's triangulator gives up on a hole that touches the outer
// loop, and keeps repeated points that cost it triangles. Both are covered whole.
TEST(Slicing, AwkwardRegionsAreTriangulatedWhole) {
    struct Case {
        const char* name;
        Region2 region;
    };
    const Case cases[] = {
        {"hole touching the outline", {{{0, 57.5}, {0, 0}, {61.75, 0}}, {{{20.25, 0.25}, {9, 0}, {8, 20.25}}}}},
        {"repeated points", {{{63.75, 0.25}, {63.5, 41.5}, {0, 0}, {0, 0}, {0, 0}}, {}}},
    };
    for (const Case& c : cases) {
        const engine::Triangulation cover = engine::TriangulateRegion(c.region);
        std::vector<DVec2> points = c.region.outer;
        for (const auto& h : c.region.holes) points.insert(points.end(), h.begin(), h.end());
        points.insert(points.end(), cover.addedPoints.begin(), cover.addedPoints.end());
        double twice = 0.0;
        for (size_t t = 0; t + 2 < cover.triangles.size(); t += 3) {
            const DVec2 a = points.at(cover.triangles[t]), b = points.at(cover.triangles[t + 1]), d = points.at(cover.triangles[t + 2]);
            twice -= (b.x - a.x) * (d.y - a.y) - (b.y - a.y) * (d.x - a.x);
        }
        EXPECT_NEAR(twice * 0.5, engine::RegionArea(c.region), 1e-9 * engine::RegionArea(c.region)) << c.name;
    }
}
