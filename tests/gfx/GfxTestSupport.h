// Rendering tests: one offscreen GL context and renderer per test suite, a small engine whose
// scene a test builds, and pixel reading helpers. Without any GL context the tests skip.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "dyeshop/ShopShading.h"
#include "platform/Engine.h"
#include "platform/gfx/Renderer.h"
#include "platform/window/GlContext.h"

namespace gfxtest {

using engine::Color;
using engine::Vec2;
using engine::Vec3;

class GlTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        std::string error;
        context_ = engine::GlContext::CreateOffscreen(error);
        if (!context_) {
            skipReason_ = "no OpenGL context can be made here (" + error + "); the rendering tests are skipped";
            return;
        }
        renderer_ = std::make_unique<engine::GlRenderer>();
        shop_shading::RegisterShopShaders();  // the garments these tests draw
    }
    static void TearDownTestSuite() {
        renderer_.reset();
        context_.reset();
    }
    void SetUp() override {
        if (!context_) GTEST_SKIP() << skipReason_;
        ASSERT_TRUE(renderer_->ok());
    }

    // A live scene of `width` x `height` pixels built by `build`, after one frame.
    engine::Scene& Build(std::function<void(engine::Scene&)> build, int width = 180, int height = 320) {
        engine_ = std::make_unique<engine::Engine>();
        engine_->screen() = engine::Screen{width, height};
        engine::SceneList list;
        list.Add({"test", std::move(build)});
        engine_->scenes().SetList(std::move(list));
        engine_->scenes().LoadNow(0);
        engine_->Frame(1.0f / 60.0f);
        return *engine_->activeScene();
    }
    engine::Engine& engine() { return *engine_; }
    std::shared_ptr<engine::Texture> Capture() { return renderer_->CaptureScene(*engine_->activeScene()); }
    engine::GlRenderer& renderer() { return *renderer_; }

    static inline std::unique_ptr<engine::GlContext> context_;
    static inline std::unique_ptr<engine::GlRenderer> renderer_;
    static inline std::string skipReason_;
    std::unique_ptr<engine::Engine> engine_;
};

// How many pixels inside [x0, x1) x [y0, y1) satisfy `test`.
inline int CountPixels(const engine::Texture& t, int x0, int y0, int x1, int y1,
                       const std::function<bool(const engine::Rgba8&)>& test) {
    int n = 0;
    for (int y = std::max(0, y0); y < std::min(t.height(), y1); ++y)
        for (int x = std::max(0, x0); x < std::min(t.width(), x1); ++x)
            if (test(t.At(x, y))) ++n;
    return n;
}

// The channel that is clearly the largest: 0 red, 1 green, 2 blue, -1 none.
inline int Dominant(const engine::Rgba8& p, int margin = 30) {
    const int c[3] = {p.r, p.g, p.b};
    for (int i = 0; i < 3; ++i)
        if (c[i] > c[(i + 1) % 3] + margin && c[i] > c[(i + 2) % 3] + margin) return i;
    return -1;
}

}  // namespace gfxtest
