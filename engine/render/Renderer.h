#pragma once

#include "engine/core/Color.h"
#include "engine/core/Mat4.h"
#include "engine/core/RefPtr.h"
#include "engine/render/GLProgramState.h"
#include "engine/render/Texture2D.h"
#include "engine/render/Vertex.h"

#include <GLES2/gl2.h>

#include <cstddef>
#include <functional>
#include <vector>

namespace engine {

class QuadCommand;
class RenderCommand;

enum class MatrixStackType { MODELVIEW, PROJECTION };

// A rectangle of framebuffer pixels (origin bottom left).
struct PixelRect {
    GLint x = 0;
    GLint y = 0;
    GLsizei width = 0;
    GLsizei height = 0;
    friend bool operator==(const PixelRect&, const PixelRect&) = default;
};

struct ScissorState {
    bool enabled = false;
    PixelRect box;
    friend bool operator==(const ScissorState&, const ScissorState&) = default;
};

// Queues what visits produce and draws it. Each render queue runs ordered by global z: negative
// first, zero in queue order, positive after (equal values keep their queue order). Quads batch
// into one draw call while texture, program state and blend function stay the same; every custom
// command is preceded by a flush of the batch. Main thread only.
class Renderer {
public:
    static Renderer* getInstance();
    // Drops the GL objects and everything queued (tests; the GL context is going away).
    static void destroyInstance();

    // Copies what the command holds into the current render queue (the innermost open group, or the
    // main queue).
    void addCommand(const RenderCommand* command);

    // Groups: a new, empty queue; pushGroup sends later commands into it until popGroup.
    int createRenderQueue();
    void pushGroup(int renderQueueId);
    void popGroup();
    bool isInGroup() const { return _groupStack.size() > 1; }

    // Runs the main queue and everything it groups, then empties it ("render everything queued now").
    void render();
    // Runs one queue at once (an immediate render-texture pass) and empties it.
    void renderQueue(int renderQueueId);

    // Draw calls and vertices drawn since the last top-level render() began. A custom command that
    // draws adds its own through addDrawnBatches.
    std::size_t getDrawCallCount() const { return _drawCalls; }
    std::size_t getDrawnVertexCount() const { return _drawnVertices; }
    void addDrawnBatches(std::size_t drawCalls, std::size_t vertices);

    // Matrix stacks. Visits read the model-view stack; drawing reads the projection on top when it
    // runs (a render-texture pass pushes its own).
    void pushMatrix(MatrixStackType type);
    void popMatrix(MatrixStackType type); // the bottom matrix is never popped
    void loadIdentityMatrix(MatrixStackType type);
    void loadMatrix(MatrixStackType type, const Mat4& matrix);
    void multiplyMatrix(MatrixStackType type, const Mat4& matrix);
    const Mat4& getMatrix(MatrixStackType type) const;

    // Viewports: the default one (the GL view's) applies outside render-texture passes; a pass pushes
    // its own while it runs. applyViewport re-applies the current one.
    void setDefaultViewport(const PixelRect& viewport);
    void pushViewport(const PixelRect& viewport);
    void popViewport();
    const PixelRect& getViewport() const { return _viewports.back(); }
    void applyViewport() const;

    // The scissor test as the renderer knows it; custom commands read and set it here.
    const ScissorState& getScissorState() const { return _scissor; }
    void setScissorState(const ScissorState& state);

    // The framebuffer drawn into: 0 for the default one; render-texture passes push theirs.
    void pushFramebuffer(GLuint framebuffer);
    void popFramebuffer();
    GLuint getFramebuffer() const { return _framebuffers.back(); }

    Renderer(const Renderer&) = delete;
    Renderer& operator=(const Renderer&) = delete;
    ~Renderer();

private:
    enum class Kind { QUADS, CUSTOM, GROUP };
    struct Entry {
        float globalZ;
        Kind kind;
        std::size_t index;
    };
    struct QueuedQuads {
        RefPtr<Texture2D> texture;
        RefPtr<GLProgramState> state;
        BlendFunc blend;
        std::size_t first;
        std::size_t count;
    };

    Renderer();
    std::vector<Mat4>& stack(MatrixStackType type);
    void addQuads(const QuadCommand& command);
    void runQueue(int renderQueueId);
    void runEntry(const Entry& entry);
    void drawQuads(const QueuedQuads& quads);
    void runCustom(std::size_t index);
    void flush();
    void beginDrawing();
    void createBuffers();
    void clearIfIdle();

    std::vector<std::vector<Entry>> _queues;
    std::vector<int> _groupStack;
    std::vector<V3F_C4B_T2F_Quad> _quads;
    std::vector<QueuedQuads> _quadRuns;
    std::vector<std::function<void()>> _customs;
    int _renderDepth = 0;

    // The batch being gathered.
    std::vector<V3F_C4B_T2F_Quad> _batch;
    GLuint _batchTexture = 0;
    GLProgramState* _batchState = nullptr;
    BlendFunc _batchBlend = BlendFunc::DISABLE;

    GLuint _vertexBuffer = 0;
    GLuint _indexBuffer = 0;
    std::size_t _drawCalls = 0;
    std::size_t _drawnVertices = 0;

    std::vector<Mat4> _modelView{Mat4{}};
    std::vector<Mat4> _projection{Mat4{}};
    std::vector<PixelRect> _viewports{PixelRect{}};
    std::vector<GLuint> _framebuffers{0};
    ScissorState _scissor;
};

} // namespace engine
