#pragma once
// Textures only really load with a GL context: one headless context per test suite,
// and the engine's caches emptied after each test while it is still current.
#include <gtest/gtest.h>

#include <GLES2/gl2.h>

#include <memory>
#include <string>

#include "ResourceTree.h"
#include "engine/HeadlessContext.h"
#include "engine/Texture2D.h"

namespace assets_test {

class GLContextFixture : public ::testing::Test {
protected:
    static void SetUpTestSuite() { context() = engine::HeadlessGLContext::create(16, 16); }
    static void TearDownTestSuite() {
        releaseEngineCaches();
        context().reset();
    }
    void SetUp() override {
        ASSERT_NE(context(), nullptr) << "no headless GL context: " << engine::HeadlessGLContext::lastError();
        context()->makeCurrent();
        while (glGetError() != GL_NO_ERROR) {
        }
    }
    void TearDown() override { releaseEngineCaches(); }

    // Why a texture is not usable, or "" when it is: it must exist, have a size, have a
    // GL object and have uploaded without a GL error.
    static std::string textureProblem(const std::shared_ptr<engine::Texture2D>& texture) {
        if (!texture) return "does not load";
        if (texture->pixelsWide() <= 0 || texture->pixelsHigh() <= 0) return "has no pixels";
        if (texture->glName() == 0) return "got no GL texture";
        const GLenum error = glGetError();
        if (error != GL_NO_ERROR) return "upload failed with GL error " + std::to_string(error);
        return "";
    }

    static std::unique_ptr<engine::HeadlessGLContext>& context() {
        static std::unique_ptr<engine::HeadlessGLContext> instance;
        return instance;
    }
};

}  // namespace assets_test
