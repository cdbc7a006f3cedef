/*
 * Checks what callers may expect of the renderer: the order of commands, the merging of quads, the
 * GL state around custom commands, scissor, groups and matrix stacks. Each drawing test queues
 * commands, calls render() and then looks at pixels, at the draw call count or at values noted by
 * a custom command. Custom functions run inside render(), which lets them observe the state
 * between two quads. The GL environment for the test binary is registered here as well.
 */
#include "RenderTestSupport.h"

#include "engine/render/CustomCommand.h"
#include "engine/render/GroupCommand.h"

namespace engine::test {

namespace {
// The initialiser runs before main, in time for GoogleTest to set the environment up ahead of the
// first test, and GoogleTest then owns the object. One registration is enough: a second would run
// SetUp again and replace the context.
[[maybe_unused]] ::testing::Environment* const environment =
    ::testing::AddGlobalTestEnvironment(new GLEnvironment);

// The function runs later, inside render(), so whatever it captures by reference must still be
// alive then.
void queueCustom(float globalZ, std::function<void()> function) {
    CustomCommand command;
    command.init(globalZ, std::move(function));
    Renderer::getInstance()->addCommand(&command);
}
} // namespace

using RendererTest = RenderTest;

TEST_F(RendererTest, ReadPixelsOfTheDefaultFramebufferIsTopRowFirst) {
    queueQuad(solidTexture(kRed), Rect(0, 32, 64, 32)); // the upper half
    renderer()->render();
    Image* shot = GLEnvironment::context->readPixels();
    ASSERT_NE(shot, nullptr);
    EXPECT_EQ(shot->getWidth(), kCanvas);
    // The red half covers y 32 to 63. Row 5 from the top is y 58 and red, while row 60 is y 3 and
    // still black.
    EXPECT_EQ(shot->getPixel(10, 5), kRed);
    EXPECT_EQ(shot->getPixel(10, 60), kBlack);
}

TEST_F(RendererTest, GlobalZOrderNegativeFirstZeroInQueueOrderPositiveLast) {
    // Each colour covers the same pixel; the one drawn last shows.
    struct Case {
        const char* what;
        std::vector<std::pair<Color4B, float>> queued;
        Color4B shown;
    };
    const std::vector<Case> cases = {
        {"positive after zero though queued first", {{kRed, 1}, {kGreen, 0}}, kRed},
        {"negative before zero though queued last", {{kGreen, 0}, {kRed, -1}}, kGreen},
        {"zero keeps queue order", {{kRed, 0}, {kGreen, 0}, {kBlue, 0}}, kBlue},
        {"equal positives keep queue order", {{kBlue, 2}, {kRed, 2}, {kGreen, 1}}, kRed},
        {"negatives ascending", {{kRed, -1}, {kGreen, -5}}, kRed},
    };
    for (const Case& c : cases) {
        for (const auto& [color, z] : c.queued) {
            // The colours are opaque, so the last quad drawn hides the others and whatever the
            // previous case left. For blue 2, red 2, green 1 the order is green, blue, red, and
            // red shows.
            queueQuad(solidTexture(color), Rect(0, 0, 16, 16), z);
        }
        renderer()->render();
        EXPECT_EQ(pixelAt(8, 8), c.shown) << c.what;
    }
}

TEST_F(RendererTest, CompatibleConsecutiveQuadsDrawInOneCall) {
    Texture2D* red = solidTexture(kRed);
    Texture2D* green = solidTexture(kGreen);
    // Both textures are made once outside, because quads merge only if they share the same texture
    // object.
    auto drawCallsFor = [&](const std::function<void()>& queue) {
        queue();
        renderer()->render();
        return renderer()->getDrawCallCount();
    };
    EXPECT_EQ(drawCallsFor([&] {
                  // The modulo keeps the quads on the canvas: the last starts at x 59 and ends at
                  // 63.
                  for (int i = 0; i < 100; ++i) {
                      queueQuad(red, Rect(float(i % 60), 0, 4, 4));
                  }
              }),
              1u);
    EXPECT_EQ(drawCallsFor([&] {
                  // The texture changes with each quad. Sorting by texture would save calls but
                  // break the queue order promised at z 0, so 10 quads cost 10 calls.
                  for (int i = 0; i < 10; ++i) {
                      queueQuad(i % 2 ? red : green, Rect(0, 0, 4, 4));
                  }
              }),
              10u);
    EXPECT_EQ(drawCallsFor([&] {
                  queueQuad(red, Rect(0, 0, 4, 4));
                  queueQuad(red, Rect(0, 0, 4, 4), 0, nullptr, BlendFunc::ADDITIVE);
              }),
              2u);
    // A custom command between two compatible quads flushes the first.
    EXPECT_EQ(drawCallsFor([&] {
                  queueQuad(red, Rect(0, 0, 4, 4));
                  // The command does nothing and adds no draw call itself; the count of 2 comes
                  // from the split batch.
                  queueCustom(0, [] {});
                  queueQuad(red, Rect(0, 0, 4, 4));
              }),
              2u);
    // An empty render gives 0, so the count covers the latest render() and is not a running total.
    EXPECT_EQ(drawCallsFor([] {}), 0u);
}

TEST_F(RendererTest, BatchedQuadsBeforeACustomCommandAreDrawnWhenItRuns) {
    queueQuad(solidTexture(kRed), Rect(0, 0, 16, 16));
    Color4B seen;
    // A quad still held back in the batch at this moment would leave the pixel black.
    queueCustom(0, [&] { seen = pixelAt(8, 8); });
    renderer()->render();
    EXPECT_EQ(seen, kRed);
}

TEST_F(RendererTest, CustomCommandsFindTheAgreedGLState) {
    // Leave bound what a careless draw would leave bound.
    GLuint buffer = 0;
    glGenBuffers(1, &buffer);
    queueQuad(solidTexture(kRed), Rect(0, 0, 16, 16));
    // GL reports none of these as -1, so a function that never ran cannot pass.
    GLint arrayBuffer = -1, elementBuffer = -1, activeUnit = -1, equation = -1;
    queueCustom(0, [&] {
        glGetIntegerv(GL_ARRAY_BUFFER_BINDING, &arrayBuffer);
        glGetIntegerv(GL_ELEMENT_ARRAY_BUFFER_BINDING, &elementBuffer);
        glGetIntegerv(GL_ACTIVE_TEXTURE, &activeUnit);
        glGetIntegerv(GL_BLEND_EQUATION_RGB, &equation);
        // And leave a mess for the next command.
        glBindBuffer(GL_ARRAY_BUFFER, buffer);
        glActiveTexture(GL_TEXTURE3);
    });
    queueQuad(solidTexture(kGreen), Rect(0, 0, 16, 16));
    GLint arrayBufferLater = -1, activeUnitLater = -1;
    queueCustom(0, [&] {
        glGetIntegerv(GL_ARRAY_BUFFER_BINDING, &arrayBufferLater);
        glGetIntegerv(GL_ACTIVE_TEXTURE, &activeUnitLater);
    });
    renderer()->render();
    EXPECT_EQ(arrayBuffer, 0);
    EXPECT_EQ(elementBuffer, 0);
    EXPECT_EQ(activeUnit, GL_TEXTURE0);
    EXPECT_EQ(equation, GL_FUNC_ADD);
    EXPECT_EQ(arrayBufferLater, 0);
    EXPECT_EQ(activeUnitLater, GL_TEXTURE0);
    EXPECT_EQ(pixelAt(8, 8), kGreen);
    glDeleteBuffers(1, &buffer);
}

TEST_F(RendererTest, GLCallsInACustomCommandNeverLeaveTheNextQuadBlack) {
    Texture2D* red = solidTexture(kRed);
    queueQuad(red, Rect(0, 0, 16, 16));
    queueCustom(0, [] {
        // These calls change the texture, program, blending and an attribute array without telling
        // the renderer, so it has to set its state afresh after a custom command.
        glBindTexture(GL_TEXTURE_2D, 0);
        glUseProgram(0);
        glDisable(GL_BLEND);
        glDisableVertexAttribArray(GLProgram::VERTEX_ATTRIB_TEX_COORD);
    });
    // The same texture and state as before the command: the cache would say all is bound.
    queueQuad(red, Rect(32, 0, 16, 16));
    renderer()->render();
    EXPECT_EQ(pixelAt(40, 8), kRed);
}

TEST_F(RendererTest, ScissorStateClipsAndCanBeReadBack) {
    ScissorState left{true, {0, 0, 32, 64}};
    ScissorState seen;
    // Set from a command because it must take effect between two quads; called directly here, it
    // would already hold before render() starts.
    queueCustom(0, [&] { renderer()->setScissorState(left); });
    queueQuad(solidTexture(kRed), Rect(0, 0, 64, 64));
    queueCustom(0, [&] {
        seen = renderer()->getScissorState();
        // A default state switches the scissor off, in time for the green strip queued next.
        renderer()->setScissorState({});
    });
    queueQuad(solidTexture(kGreen), Rect(0, 0, 64, 8));
    renderer()->render();
    EXPECT_EQ(seen, left);
    EXPECT_EQ(pixelAt(16, 32), kRed);
    EXPECT_EQ(pixelAt(48, 32), kBlack);
    EXPECT_EQ(pixelAt(48, 4), kGreen) << "the scissor is off again";
}

TEST_F(RendererTest, AGroupRunsItsCommandsInTheirOwnOrderWhereItIsQueued) {
    std::vector<std::string> order;
    queueCustom(0, [&] { order.push_back("before"); });
    // The new queue collects what is added between pushGroup() and popGroup(). It is drawn only
    // through a GroupCommand that names it.
    int queue = renderer()->createRenderQueue();
    renderer()->pushGroup(queue);
    queueCustom(5, [&] { order.push_back("group z 5"); });
    queueCustom(-5, [&] { order.push_back("group z -5"); });
    renderer()->popGroup();
    GroupCommand group;
    // The group takes its place in the outer order by its own z and by when it is added, here
    // after "before".
    group.init(0, queue);
    renderer()->addCommand(&group);
    queueCustom(0, [&] { order.push_back("after"); });
    queueCustom(-1, [&] { order.push_back("outside z -1"); });
    renderer()->render();
    // The -5 sorts inside the group only. Although it is below -1, it runs after "outside z -1",
    // because the group as a whole stands at z 0.
    EXPECT_EQ(order, (std::vector<std::string>{"outside z -1", "before", "group z -5", "group z 5", "after"}));
}

TEST_F(RendererTest, RenderingTwiceDoesNotRepeatCommands) {
    int runs = 0;
    queueCustom(0, [&] { ++runs; });
    renderer()->render();
    // The first render() used up the queue, so this one finds nothing to run.
    renderer()->render();
    EXPECT_EQ(runs, 1);
}

TEST_F(RendererTest, MatrixStacksPushAndPopButKeepTheirBottom) {
    Mat4 moved = Mat4::translation(3, 4, 0);
    renderer()->pushMatrix(MatrixStackType::MODELVIEW);
    renderer()->loadMatrix(MatrixStackType::MODELVIEW, moved);
    // Multiplies on the right of the current top, so the scale applies to a point before the
    // translation does.
    renderer()->multiplyMatrix(MatrixStackType::MODELVIEW, Mat4::scale(2, 2, 1));
    EXPECT_EQ(renderer()->getMatrix(MatrixStackType::MODELVIEW), moved * Mat4::scale(2, 2, 1));
    renderer()->popMatrix(MatrixStackType::MODELVIEW);
    // The first pop undoes the push. This one meets the bottom entry, which must stay, so the
    // identity can still be read.
    renderer()->popMatrix(MatrixStackType::MODELVIEW);
    EXPECT_EQ(renderer()->getMatrix(MatrixStackType::MODELVIEW), Mat4{});
}

} // namespace engine::test
