#pragma once

#include "engine/core/RefPtr.h"
#include "engine/nodes/Node.h"
#include "engine/nodes/RenderTexture.h"
#include "engine/render/GLProgramCache.h"
#include "engine/render/GLProgramStateCache.h"
#include "engine/render/Image.h"
#include "engine/render/Texture2D.h"
#include "engine/render/TextureCache.h"
#include "tests/engine/drawnodes/DrawFixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

namespace shaders_test {

using engine::Color4B;

// A picture read back from a render texture; x from the left, y from the bottom.
struct Picture {
    engine::RefPtr<engine::Image> image;
    Color4B at(int x, int y) const { return image->getPixel(x, image->getHeight() - 1 - y); }
};

// Every channel, alpha included, within the tolerance.
inline ::testing::AssertionResult within(const Color4B& actual, const Color4B& expected, int tolerance = 2) {
    const int diffs[] = {actual.r - expected.r, actual.g - expected.g, actual.b - expected.b, actual.a - expected.a};
    for (int d : diffs) {
        if (std::abs(d) > tolerance) {
            std::ostringstream text;
            engine::PrintTo(actual, &text);
            text << " is not within " << tolerance << " of ";
            engine::PrintTo(expected, &text);
            return ::testing::AssertionFailure() << text.str();
        }
    }
    return ::testing::AssertionSuccess();
}

// The headless context with an empty program cache at the start of each test, pictures written into
// the resource folder, and nodes drawn into a kSide x kSide render texture by their own transforms.
class ShaderFixture : public drawnodes_test::DrawFixture {
protected:
    static constexpr int kSide = 64;

    void SetUp() override {
        DrawFixture::SetUp();
        engine::GLProgramStateCache::destroyInstance();
        engine::GLProgramCache::destroyInstance();
    }

    // A picture file of one colour, named after the colour and size (so the texture cache never
    // answers another colour's texture).
    std::string solid(Color4B colour, int width = 16, int height = 16) {
        std::ostringstream file;
        file << "solid_" << int(colour.r) << "_" << int(colour.g) << "_" << int(colour.b) << "_" << int(colour.a)
             << "_" << width << "x" << height << ".png";
        writeSolidPng(file.str(), width, height, colour);
        return file.str();
    }
    static engine::Texture2D* texture(const std::string& file) {
        return engine::TextureCache::getInstance()->addImage(file);
    }
    // Bottom-left corner at (x, y) of the target.
    template <typename T>
    static T* placed(T* node, float x, float y) {
        node->setAnchorPoint(engine::Vec2::ZERO);
        node->setPosition(x, y);
        return node;
    }

    // One pass over a target cleared to the colour, drawn at once, read back.
    static Picture draw(const std::vector<engine::Node*>& nodes, Color4B clear = {0, 0, 0, 0}) {
        engine::RenderTexture* target = engine::RenderTexture::create(kSide, kSide);
        target->setRenderQueueMode(false);
        target->beginWithClear(clear.r / 255.0f, clear.g / 255.0f, clear.b / 255.0f, clear.a / 255.0f);
        for (engine::Node* node : nodes) {
            node->visit();
        }
        target->end();
        return {engine::RefPtr<engine::Image>(target->newImage(true))};
    }
};

} // namespace shaders_test
