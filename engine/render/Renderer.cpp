/*
 * Collects draw commands into queues and later plays them back in global-z order, joining
 * neighbouring quads into shared draw calls. addCommand() copies what a command needs into common
 * storage and leaves an Entry with kind and index in the queue on top of the group stack. render()
 * goes through runQueue(), runEntry() and drawQuads() to flush(), which makes the GL call. Quads
 * wait in _batch, so the custom, group, scissor and framebuffer steps flush first to keep the
 * order. clearIfIdle() drops the storage and extra queues once nothing is running, grouped or
 * waiting in queue 0.
 */
#include "engine/render/Renderer.h"

#include "engine/render/CustomCommand.h"
#include "engine/render/GLContext.h"
#include "engine/render/GLState.h"
#include "engine/render/GroupCommand.h"
#include "engine/render/QuadCommand.h"

#include <algorithm>
#include <memory>

namespace engine {

namespace {

// 16-bit indices address 65536 vertices: 16383 quads of 4.
constexpr std::size_t kMaxBatchQuads = 16383;

std::unique_ptr<Renderer>& instance() {
    static std::unique_ptr<Renderer> renderer;
    return renderer;
}

bool isIdentity(const Mat4& m) { return m == Mat4{}; }

V3F_C4B_T2F_Quad transformed(const V3F_C4B_T2F_Quad& quad, const Mat4& m) {
    V3F_C4B_T2F_Quad out = quad;
    out.tl.vertices = m.transformPoint(quad.tl.vertices);
    out.bl.vertices = m.transformPoint(quad.bl.vertices);
    out.tr.vertices = m.transformPoint(quad.tr.vertices);
    out.br.vertices = m.transformPoint(quad.br.vertices);
    return out;
}

} // namespace

Renderer* Renderer::getInstance() {
    if (!instance()) {
        instance().reset(new Renderer());
    }
    return instance().get();
}

void Renderer::destroyInstance() { instance().reset(); }

// Queue 0 is created here and never removed, and the group stack starts with it, so back() always
// names an existing queue.
Renderer::Renderer() : _queues(1), _groupStack{0} {}

Renderer::~Renderer() {
    // GL names can only be deleted with a context current on this thread; otherwise the calls are
    // skipped. The cache is cleared because GL may hand the names out again.
    if (GLState::isMainThread() && GLContext::current()) {
        glDeleteBuffers(1, &_vertexBuffer);
        glDeleteBuffers(1, &_indexBuffer);
        GLState::invalidate();
    }
}

void Renderer::addCommand(const RenderCommand* command) {
    if (!command) {
        return;
    }
    std::vector<Entry>& queue = _queues[static_cast<std::size_t>(_groupStack.back())];
    switch (command->getType()) {
    case RenderCommand::Type::QUAD: {
        const auto& quads = static_cast<const QuadCommand&>(*command);
        if (quads.getQuadCount() == 0 || !quads.getTexture() || !quads.getGLProgramState()) {
            return;
        }
        // The index is taken before addQuads() appends the run it refers to.
        queue.push_back({command->getGlobalZOrder(), Kind::QUADS, _quadRuns.size()});
        addQuads(quads);
        break;
    }
    case RenderCommand::Type::CUSTOM: {
        const auto& custom = static_cast<const CustomCommand&>(*command);
        if (!custom.func) {
            return;
        }
        queue.push_back({command->getGlobalZOrder(), Kind::CUSTOM, _customs.size()});
        _customs.push_back(custom.func);
        break;
    }
    case RenderCommand::Type::GROUP: {
        int id = static_cast<const GroupCommand&>(*command).getRenderQueueId();
        if (id > 0 && static_cast<std::size_t>(id) < _queues.size()) {
            queue.push_back({command->getGlobalZOrder(), Kind::GROUP, static_cast<std::size_t>(id)});
        }
        break;
    }
    }
}

void Renderer::addQuads(const QuadCommand& command) {
    std::size_t first = _quads.size();
    const Mat4& modelView = command.getModelView();
    // Quads go into storage already in world space, which lets flush() draw runs with different
    // transforms in one call. The identity test skips the multiplication.
    bool identity = isIdentity(modelView);
    for (std::size_t i = 0; i < command.getQuadCount(); ++i) {
        const V3F_C4B_T2F_Quad& quad = command.getQuads()[i];
        _quads.push_back(identity ? quad : transformed(quad, modelView));
    }
    _quadRuns.push_back({command.getTexture(), command.getGLProgramState(), command.getBlendFunc(), first,
                         command.getQuadCount()});
}

int Renderer::createRenderQueue() {
    _queues.emplace_back();
    // The id is good only until clearIfIdle() removes all queues but the first.
    return static_cast<int>(_queues.size() - 1);
}

void Renderer::pushGroup(int renderQueueId) {
    if (renderQueueId > 0 && static_cast<std::size_t>(renderQueueId) < _queues.size()) {
        _groupStack.push_back(renderQueueId);
    }
}

void Renderer::popGroup() {
    if (_groupStack.size() > 1) {
        _groupStack.pop_back();
    }
}

void Renderer::render() {
    // A render() called from a custom command adds to the counts of the outer one instead of
    // restarting them.
    if (_renderDepth == 0) {
        _drawCalls = 0;
        _drawnVertices = 0;
    }
    runQueue(0);
    clearIfIdle();
}

void Renderer::renderQueue(int renderQueueId) {
    if (renderQueueId >= 0 && static_cast<std::size_t>(renderQueueId) < _queues.size()) {
        runQueue(renderQueueId);
        clearIfIdle();
    }
}

void Renderer::clearIfIdle() {
    // Storage is shared by every queue: only when nothing is open or queued may it go.
    if (_renderDepth > 0 || isInGroup() || !_queues[0].empty()) {
        return;
    }
    _queues.resize(1);
    _quads.clear();
    _quadRuns.clear();
    _customs.clear();
}

void Renderer::runQueue(int renderQueueId) {
    // Swapping the entries out leaves the queue empty while it runs, so commands added meanwhile
    // go to a later run and not into this loop, and a group that contains itself finds nothing to
    // do the second time.
    std::vector<Entry> entries;
    entries.swap(_queues[static_cast<std::size_t>(renderQueueId)]);
    // Stable, so commands with equal z run in the order they were added.
    std::stable_sort(entries.begin(), entries.end(),
                     [](const Entry& a, const Entry& b) { return a.globalZ < b.globalZ; });
    if (_renderDepth++ == 0) {
        beginDrawing();
    }
    for (const Entry& entry : entries) {
        runEntry(entry);
    }
    // Flushed before the depth drops, so a group's last quads are drawn ahead of whatever follows
    // the group.
    flush();
    --_renderDepth;
}

void Renderer::runEntry(const Entry& entry) {
    switch (entry.kind) {
    case Kind::QUADS:
        drawQuads(_quadRuns[entry.index]);
        break;
    case Kind::CUSTOM:
        runCustom(entry.index);
        break;
    case Kind::GROUP:
        flush();
        runQueue(static_cast<int>(entry.index));
        break;
    }
}

void Renderer::beginDrawing() {
    createBuffers();
    if (_viewports.front().width == 0 && GLContext::current()) {
        _viewports.front() = {0, 0, GLContext::current()->getWidth(), GLContext::current()->getHeight()};
    }
    // What game code finds, and what the engine's own drawing assumes.
    glBlendEquation(GL_FUNC_ADD);
    GLState::invalidate();
}

void Renderer::drawQuads(const QueuedQuads& run) {
    GLuint texture = run.texture->getName();
    // Runs join only when they are neighbours in playback order: textures A, A, B, A make three
    // draw calls. The GL name is compared, so two texture objects with one name still match.
    bool compatible = !_batch.empty() && texture == _batchTexture && run.state.get() == _batchState &&
                      run.blend == _batchBlend;
    if (!compatible) {
        flush();
        _batchTexture = texture;
        _batchState = run.state.get();
        _batchBlend = run.blend;
    }
    for (std::size_t i = 0; i < run.count; ++i) {
        // A run of 20000 quads fills one batch of 16383, which is drawn, and leaves 3617 for the
        // next. The batch settings stay in place across this flush.
        if (_batch.size() == kMaxBatchQuads) {
            flush();
        }
        _batch.push_back(_quads[run.first + i]);
    }
}

void Renderer::flush() {
    if (_batch.empty()) {
        return;
    }
    // Identity, because addQuads() has already applied each model-view matrix.
    _batchState->apply(Mat4{});
    GLState::bindTexture2D(_batchTexture);
    GLState::blendFunc(_batchBlend.src, _batchBlend.dst);
    GLState::bindArrayBuffer(_vertexBuffer);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(_batch.size() * sizeof(V3F_C4B_T2F_Quad)), _batch.data(),
                 GL_STREAM_DRAW);
    GLState::enableVertexAttribs((1u << GLProgram::VERTEX_ATTRIB_POSITION) | (1u << GLProgram::VERTEX_ATTRIB_COLOR) |
                                 (1u << GLProgram::VERTEX_ATTRIB_TEX_COORD));
    // With an array buffer bound, the last argument of the calls below is a byte offset into it,
    // so the binding has to come first. GL_TRUE on the colours maps bytes 0 to 255 onto 0 to 1.
    constexpr GLsizei stride = sizeof(V3F_C4B_T2F);
    glVertexAttribPointer(GLProgram::VERTEX_ATTRIB_POSITION, 3, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<const void*>(offsetof(V3F_C4B_T2F, vertices)));
    glVertexAttribPointer(GLProgram::VERTEX_ATTRIB_COLOR, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride,
                          reinterpret_cast<const void*>(offsetof(V3F_C4B_T2F, colors)));
    glVertexAttribPointer(GLProgram::VERTEX_ATTRIB_TEX_COORD, 2, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<const void*>(offsetof(V3F_C4B_T2F, texCoords)));
    GLState::bindElementArrayBuffer(_indexBuffer);
    glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(_batch.size() * 6), GL_UNSIGNED_SHORT, nullptr);
    addDrawnBatches(1, _batch.size() * 4);
    _batch.clear();
}

void Renderer::addDrawnBatches(std::size_t drawCalls, std::size_t vertices) {
    _drawCalls += drawCalls;
    _drawnVertices += vertices;
}

void Renderer::runCustom(std::size_t index) {
    // Earlier quads are drawn first to keep the order. Unbinding the buffers lets the function
    // pass client-side arrays, since a bound buffer turns pointers into offsets.
    flush();
    GLState::bindArrayBuffer(0);
    GLState::bindElementArrayBuffer(0);
    glActiveTexture(GL_TEXTURE0);
    // Copied out: the function may add commands, which may grow the storage under it.
    std::function<void()> function = _customs[index];
    function();
    GLState::invalidate();
}

void Renderer::createBuffers() {
    if (_vertexBuffer != 0) {
        return;
    }
    glGenBuffers(1, &_vertexBuffer);
    glGenBuffers(1, &_indexBuffer);
    std::vector<GLushort> indices(kMaxBatchQuads * 6);
    for (std::size_t quad = 0; quad < kMaxBatchQuads; ++quad) {
        // Two triangles per quad share an edge: quad 2 has base 8 and gets 8, 9, 10, 11, 10, 9.
        // The last quad reaches vertex 65531, which still fits 16 bits.
        auto base = static_cast<GLushort>(quad * 4);
        GLushort* out = &indices[quad * 6];
        out[0] = base;
        out[1] = static_cast<GLushort>(base + 1);
        out[2] = static_cast<GLushort>(base + 2);
        out[3] = static_cast<GLushort>(base + 3);
        out[4] = static_cast<GLushort>(base + 2);
        out[5] = static_cast<GLushort>(base + 1);
    }
    GLState::bindElementArrayBuffer(_indexBuffer);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices.size() * sizeof(GLushort)), indices.data(),
                 GL_STATIC_DRAW);
}

std::vector<Mat4>& Renderer::stack(MatrixStackType type) {
    return type == MatrixStackType::PROJECTION ? _projection : _modelView;
}

void Renderer::pushMatrix(MatrixStackType type) {
    std::vector<Mat4>& s = stack(type);
    s.push_back(s.back());
}

void Renderer::popMatrix(MatrixStackType type) {
    std::vector<Mat4>& s = stack(type);
    if (s.size() > 1) {
        s.pop_back();
    }
}

void Renderer::loadIdentityMatrix(MatrixStackType type) { stack(type).back() = Mat4{}; }

void Renderer::loadMatrix(MatrixStackType type, const Mat4& matrix) { stack(type).back() = matrix; }

void Renderer::multiplyMatrix(MatrixStackType type, const Mat4& matrix) {
    Mat4& top = stack(type).back();
    top = top * matrix;
}

const Mat4& Renderer::getMatrix(MatrixStackType type) const {
    return type == MatrixStackType::PROJECTION ? _projection.back() : _modelView.back();
}

void Renderer::setDefaultViewport(const PixelRect& viewport) {
    _viewports.front() = viewport;
    // While a pushed viewport is on top, the new default is only stored and takes effect when
    // popViewport() gets back to it.
    if (_viewports.size() == 1) {
        applyViewport();
    }
}

void Renderer::pushViewport(const PixelRect& viewport) {
    _viewports.push_back(viewport);
    applyViewport();
}

void Renderer::popViewport() {
    if (_viewports.size() > 1) {
        _viewports.pop_back();
    }
    applyViewport();
}

void Renderer::applyViewport() const {
    const PixelRect& v = _viewports.back();
    glViewport(v.x, v.y, v.width, v.height);
}

void Renderer::setScissorState(const ScissorState& state) {
    // Waiting quads belong to the old scissor state, so they are drawn before it changes.
    flush();
    _scissor = state;
    if (state.enabled) {
        glEnable(GL_SCISSOR_TEST);
        glScissor(state.box.x, state.box.y, state.box.width, state.box.height);
    } else {
        glDisable(GL_SCISSOR_TEST);
    }
}

void Renderer::pushFramebuffer(GLuint framebuffer) {
    flush();
    _framebuffers.push_back(framebuffer);
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
}

void Renderer::popFramebuffer() {
    flush();
    // The bottom entry stays, so an unmatched pop binds that one again instead of reading an empty
    // stack.
    if (_framebuffers.size() > 1) {
        _framebuffers.pop_back();
    }
    glBindFramebuffer(GL_FRAMEBUFFER, _framebuffers.back());
}

} // namespace engine
