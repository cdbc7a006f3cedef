// Frames per second drawing 1,000 rotated sprites from one atlas at 768 x 1363, and draw calls per
// frame; beside it the floor (the same quads in plain GLES2, one buffer, one call) and the peer a
// developer would pick for 2D drawing (SDL2's own renderer on its GLES2 back end). The figures to keep
// low are the ratios printed at the end: the absolute times vary from machine to machine.
#include "engine/core/AutoreleasePool.h"
#include "engine/nodes/Node.h"
#include "engine/nodes/Sprite.h"
#include "engine/render/GLProgramCache.h"
#include "engine/render/GLProgramStateCache.h"
#include "engine/render/HeadlessGLContext.h"
#include "engine/render/Image.h"
#include "engine/render/Renderer.h"
#include "engine/render/Texture2D.h"

#include <GLES2/gl2.h>
#include <SDL.h>
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <numbers>
#include <string>
#include <vector>

namespace {

using namespace engine;

// The floor's vertex shader holds half of this width and height as literals (384.0 and 681.5), so
// a change here has to be made there too.
constexpr int kWidth = 768;
constexpr int kHeight = 1363;
constexpr int kSprites = 1000;
constexpr int kAtlasSide = 256; // 8 x 8 cells of 32 x 32
// placement() relies on 8 cells to a row and 64 in all, so this must stay an eighth of kAtlasSide.
constexpr int kCell = 32;

// Mean milliseconds per frame of each way of drawing, for the ratios.
std::map<std::string, double>& frameMillis() {
    static std::map<std::string, double> millis;
    return millis;
}

// Times the frames of a benchmark loop and records the mean under the name.
template <typename Frame>
void timeFrames(benchmark::State& state, const char* name, Frame frame) {
    // The benchmark library may run a function several times with growing iteration counts. Each
    // run overwrites the entry, so the ratios use the last one.
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        frame();
    }
    const std::chrono::duration<double, std::milli> spent = std::chrono::steady_clock::now() - start;
    // A run without iterations would divide by zero, so it records nothing.
    if (state.iterations() > 0) {
        frameMillis()[name] = spent.count() / static_cast<double>(state.iterations());
    }
    state.counters["fps"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}

std::vector<unsigned char> atlasPixels() {
    std::vector<unsigned char> pixels(static_cast<std::size_t>(kAtlasSide * kAtlasSide) * 4);
    for (std::size_t i = 0; i < pixels.size(); i += 4) {
        // Red holds the texel's column and green its row: texel 300 is column 44 of row 1. Both
        // fit a byte because the side is 256. Alpha is full throughout, so premultiplied and
        // straight blending give the same picture.
        std::size_t texel = i / 4;
        pixels[i] = static_cast<unsigned char>(texel % kAtlasSide);
        pixels[i + 1] = static_cast<unsigned char>(texel / kAtlasSide);
        pixels[i + 2] = 128;
        pixels[i + 3] = 255;
    }
    return pixels;
}

// Where sprite i stands, which cell of the atlas it shows and how it is turned: the same in all three.
struct Placement {
    float x, y, degrees;
    int cellX, cellY;
};
Placement placement(int i) {
    const int cell = i % 64;
    // Pure arithmetic on i, so every frame and every way of drawing gets the same layout. Sprite
    // 10 stands at (370, 910), turned by 10 degrees, showing the cell at (64, 32): column 2, row
    // 1.
    return {float((i * 37) % kWidth), float((i * 91) % kHeight), float(i % 360), cell % 8 * kCell, cell / 8 * kCell};
}

Texture2D* makeAtlas() {
    std::vector<unsigned char> pixels = atlasPixels();
    Image* image = Image::create();
    image->initWithRawData(pixels.data(), kAtlasSide, kAtlasSide, true);
    return Texture2D::createWithImage(image);
}

void BM_ThousandAtlasSprites(benchmark::State& state) {
    setenv("EGL_PLATFORM", "surfaceless", 0);
    auto context = HeadlessGLContext::create(kWidth, kHeight);
    if (!context) {
        state.SkipWithError("no headless GL context");
        return;
    }
    Renderer* renderer = Renderer::getInstance();
    // There is no director to set up the view, so viewport and projection are set here: one unit
    // is one pixel, with the origin at the bottom left.
    renderer->setDefaultViewport({0, 0, kWidth, kHeight});
    renderer->loadMatrix(MatrixStackType::PROJECTION, Mat4::orthographic(0, kWidth, 0, kHeight, -1024, 1024));
    {
        // The block ends root's life before the caches and the renderer are destroyed below, and
        // while the context still exists.
        RefPtr<Node> root = Node::create();
        Texture2D* atlas = makeAtlas();
        for (int i = 0; i < kSprites; ++i) {
            const Placement p = placement(i);
            Sprite* sprite = Sprite::createWithTexture(atlas, Rect(float(p.cellX), float(p.cellY), kCell, kCell));
            sprite->setPosition(p.x, p.y);
            sprite->setRotation(p.degrees);
            root->addChild(sprite);
        }
        std::size_t drawCalls = 0;
        timeFrames(state, "ours", [&] {
            glClear(GL_COLOR_BUFFER_BIT);
            // Every sprite moves a little each frame, as a busy scene would.
            root->setPositionX(root->getPositionX() == 0 ? 1.0f : 0.0f);
            // No dirty flag comes in from above; the change of root's position is what makes the
            // sprites' transforms stale.
            root->visit(renderer, Mat4{}, 0);
            renderer->render();
            context->swapBuffers();
            // Overwritten each frame, so the counter reports the last frame's calls, not a sum.
            drawCalls = renderer->getDrawCallCount();
        });
        state.counters["draw_calls_per_frame"] = static_cast<double>(drawCalls);
        AutoreleasePool::current().drain();
    }
    GLProgramStateCache::destroyInstance();
    GLProgramCache::destroyInstance();
    Renderer::destroyInstance();
}
BENCHMARK(BM_ThousandAtlasSprites)->Unit(benchmark::kMillisecond)->UseRealTime();

// ---- the floor: what GLES2 needs at the least for the same picture

constexpr const char* kFloorVertexShader = R"(
attribute vec2 a_position;
attribute vec2 a_texCoord;
varying vec2 v_texCoord;
void main() {
    gl_Position = vec4(a_position.x / 384.0 - 1.0, a_position.y / 681.5 - 1.0, 0.0, 1.0);
    v_texCoord = a_texCoord;
})";
constexpr const char* kFloorFragmentShader = R"(
precision mediump float;
varying vec2 v_texCoord;
uniform sampler2D u_texture;
void main() { gl_FragColor = texture2D(u_texture, v_texCoord); })";

GLuint compileFloorProgram() {
    auto shader = [](GLenum type, const char* source) {
        GLuint id = glCreateShader(type);
        glShaderSource(id, 1, &source, nullptr);
        glCompileShader(id);
        return id;
    };
    GLuint program = glCreateProgram();
    glAttachShader(program, shader(GL_VERTEX_SHADER, kFloorVertexShader));
    glAttachShader(program, shader(GL_FRAGMENT_SHADER, kFloorFragmentShader));
    // Locations take effect only at linking, so they are bound before it. The vertex pointers of
    // the floor benchmark count on 0 for the position and 1 for the texture coordinates.
    glBindAttribLocation(program, 0, "a_position");
    glBindAttribLocation(program, 1, "a_texCoord");
    glLinkProgram(program);
    return program;
}

// Two triangles per sprite, (x, y, u, v) per vertex, moved by dx: the transform the engine does too.
void fillQuads(std::vector<float>& out, float dx) {
    // Clearing keeps the capacity, so after the first frame the vector no longer allocates.
    out.clear();
    for (int i = 0; i < kSprites; ++i) {
        const Placement p = placement(i);
        // The placement's degrees turn clockwise, while a positive angle turns counterclockwise
        // with y pointing up, hence the minus. At 90 degrees c is 0 and s is -1, which takes the
        // top right corner (16, 16) to (16, -16), the bottom right.
        const float radians = -p.degrees * std::numbers::pi_v<float> / 180.0f;
        const float c = std::cos(radians), s = std::sin(radians), h = kCell / 2.0f;
        // Texel bounds scaled to 0..1: the cell at (64, 32) spans u from 0.25 to 0.375 and v from
        // 0.125 to 0.25.
        const float u0 = float(p.cellX) / kAtlasSide, u1 = float(p.cellX + kCell) / kAtlasSide;
        const float v0 = float(p.cellY) / kAtlasSide, v1 = float(p.cellY + kCell) / kAtlasSide;
        // Counterclockwise from the bottom left. The bottom corners take v1, the larger v, because
        // the first row of pixels uploaded is at v = 0 and is meant to be the top.
        const float corners[4][4] = {{-h, -h, u0, v1}, {h, -h, u1, v1}, {h, h, u1, v0}, {-h, h, u0, v0}};
        // Both triangles share the diagonal from corner 0 to corner 2. That makes 6 vertices of 4
        // floats per sprite, which the draw call's count and the 16-byte stride depend on.
        for (int k : {0, 1, 2, 0, 2, 3}) {
            const float* q = corners[k];
            out.insert(out.end(), {p.x + dx + q[0] * c - q[1] * s, p.y + q[0] * s + q[1] * c, q[2], q[3]});
        }
    }
}

void BM_ThousandQuadsPlainGles2Floor(benchmark::State& state) {
    setenv("EGL_PLATFORM", "surfaceless", 0);
    auto context = HeadlessGLContext::create(kWidth, kHeight);
    if (!context) {
        state.SkipWithError("no headless GL context");
        return;
    }
    glViewport(0, 0, kWidth, kHeight);
    GLuint program = compileFloorProgram();
    // The sampler uniform is never set: it starts at 0 after linking, which is the texture unit
    // active by default.
    glUseProgram(program);
    std::vector<unsigned char> pixels = atlasPixels();
    GLuint texture = 0;
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    // The default minifying filter needs mipmaps. Only level 0 is uploaded, so without this line
    // the texture would be incomplete and sample as black.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, kAtlasSide, kAtlasSide, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    glEnable(GL_BLEND);
    glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    GLuint buffer = 0;
    glGenBuffers(1, &buffer);
    glBindBuffer(GL_ARRAY_BUFFER, buffer);
    glEnableVertexAttribArray(0);
    glEnableVertexAttribArray(1);
    std::vector<float> vertices;
    // Kept outside the lambda so it carries over from frame to frame, switching between 0 and 1
    // like the root's position in the engine's benchmark.
    float dx = 0;
    timeFrames(state, "floor", [&] {
        glClear(GL_COLOR_BUFFER_BIT);
        dx = dx == 0 ? 1.0f : 0.0f;
        // Computed inside the timed frame, since the engine's frame has to work out its transforms
        // as well.
        fillQuads(vertices, dx);
        // Sends all 6000 vertices, 96,000 bytes, anew each frame; the stream hint tells the driver
        // that the data is used briefly.
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices.size() * sizeof(float)), vertices.data(),
                     GL_STREAM_DRAW);
        // With a buffer bound, the pointer argument is a byte offset into it: positions start at 0
        // and texture coordinates at 8, after two floats.
        glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 4 * sizeof(float), nullptr);
        glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, 4 * sizeof(float),
                              reinterpret_cast<const void*>(2 * sizeof(float)));
        glDrawArrays(GL_TRIANGLES, 0, kSprites * 6);
        context->swapBuffers();
    });
    glDeleteBuffers(1, &buffer);
    glDeleteTextures(1, &texture);
    glDeleteProgram(program);
}
BENCHMARK(BM_ThousandQuadsPlainGles2Floor)->Unit(benchmark::kMillisecond)->UseRealTime();

// ---- the peer: SDL2's renderer (GLES2 back end) on SDL's offscreen video driver

void BM_ThousandSpritesSdlRendererPeer(benchmark::State& state) {
    // Both hints have to come before the calls that read them: the video driver is picked at
    // initialization, the render driver when the renderer is created.
    SDL_SetHint(SDL_HINT_RENDER_DRIVER, "opengles2");
    SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        state.SkipWithError(SDL_GetError());
        return;
    }
    SDL_Window* window = SDL_CreateWindow("peer", 0, 0, kWidth, kHeight, SDL_WINDOW_HIDDEN | SDL_WINDOW_OPENGL);
    // Each step runs only if the one before succeeded, so any failure ends up as a null atlas. One
    // check then covers all three, and the clean-up releases whatever was made.
    SDL_Renderer* sdl = window ? SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED) : nullptr;
    // This format names the channels from the high bits of a 32-bit value down, so on a
    // little-endian machine the bytes lie in memory as R, G, B, A, the order atlasPixels() writes.
    SDL_Texture* atlas = sdl ? SDL_CreateTexture(sdl, SDL_PIXELFORMAT_ABGR8888, SDL_TEXTUREACCESS_STATIC, kAtlasSide,
                                                 kAtlasSide)
                             : nullptr;
    if (atlas) {
        std::vector<unsigned char> pixels = atlasPixels();
        SDL_UpdateTexture(atlas, nullptr, pixels.data(), kAtlasSide * 4);
        SDL_SetTextureBlendMode(atlas, SDL_BLENDMODE_BLEND);
        int dx = 0;
        timeFrames(state, "peer", [&] {
            SDL_RenderClear(sdl);
            dx = dx == 0 ? 1 : 0;
            for (int i = 0; i < kSprites; ++i) {
                const Placement p = placement(i);
                const SDL_Rect from{p.cellX, p.cellY, kCell, kCell};
                // SDL's y axis points down.
                const SDL_FRect to{p.x + float(dx) - kCell / 2.0f, float(kHeight) - p.y - kCell / 2.0f, kCell, kCell};
                // SDL turns clockwise already, so the degrees go in without a change of sign. A
                // null centre means turning about the middle of the target rectangle.
                SDL_RenderCopyExF(sdl, atlas, &from, &to, p.degrees, nullptr, SDL_FLIP_NONE);
            }
            // SDL may batch the copies, so presenting belongs to the timed frame: it sends
            // whatever is still queued.
            SDL_RenderPresent(sdl);
        });
    } else {
        state.SkipWithError(SDL_GetError());
    }
    // Released in the reverse order of creation, as the texture belongs to the renderer and the
    // renderer to the window.
    if (atlas) {
        SDL_DestroyTexture(atlas);
    }
    if (sdl) {
        SDL_DestroyRenderer(sdl);
    }
    if (window) {
        SDL_DestroyWindow(window);
    }
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}
BENCHMARK(BM_ThousandSpritesSdlRendererPeer)->Unit(benchmark::kMillisecond)->UseRealTime();

void printRatio(const char* name, const char* over) {
    const auto& millis = frameMillis();
    // An entry is absent when its benchmark was filtered out on the command line or skipped, and
    // then no ratio is printed. Above 1, the engine is the slower one.
    if (millis.count("ours") && millis.count(over) && millis.at(over) > 0) {
        std::printf("ratio ours / %s: %.2f (%.3f ms / %.3f ms a frame)\n", name, millis.at("ours") / millis.at(over),
                    millis.at("ours"), millis.at(over));
    }
}

} // namespace

int main(int argc, char** argv) {
    // Takes the library's own flags out of argv, so whatever the next check finds is an unknown
    // argument.
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
        return 1;
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // Comes after the run because the benchmarks fill frameMillis() as they go.
    printRatio("floor", "floor");
    printRatio("peer", "peer");
    return 0;
}
