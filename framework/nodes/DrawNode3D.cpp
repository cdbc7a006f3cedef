/*
 * Collects coloured line vertices in an array and draws them from a vertex buffer. drawLine,
 * drawCube and clear touch only the array and the dirty flag; GL sees the change when the renderer
 * runs the command queued by draw, which calls onDraw. There the array is uploaded if the flag is
 * set, and its first _count vertices are drawn in pairs. _vertices holds _capacity elements, of
 * which those past _count are spare room that is uploaded but not drawn.
 */
#include "framework/nodes/DrawNode3D.h"

#include "engine/app/Director.h"
#include "engine/events/EventDispatcher.h"
#include "engine/events/EventListenerCustom.h"
#include "engine/render/CustomCommand.h"
#include "engine/render/GLContext.h"
#include "engine/render/GLProgram.h"
#include "engine/render/GLProgramState.h"
#include "engine/render/GLState.h"
#include "engine/render/Renderer.h"
#include "framework/nodes/RKCreate.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

using engine::Color4F;
using engine::GLProgram;
using engine::GLState;
using engine::Vec3;

namespace {

constexpr GLsizei kStride = sizeof(DrawNode3D::Vertex);

// NaN is caught first because clamp would let it through and lround has no defined result for it.
// Halves round away from zero: 0.5 gives 127.5 and so 128, while 1.7 is clamped and gives 255.
std::uint8_t toByte(float channel) {
    float clamped = std::isnan(channel) ? 0.0f : std::clamp(channel, 0.0f, 1.0f);
    return static_cast<std::uint8_t>(std::lround(clamped * 255.0f));
}

bool hasGL() { return GLState::isMainThread() && engine::GLContext::current(); }

// The vertex buffer must be bound before this call, since GL reads the last arguments as offsets
// into the bound buffer. GL_TRUE makes the shader see the colour bytes 0..255 as 0..1.
void setAttributeLayout() {
    glVertexAttribPointer(GLProgram::VERTEX_ATTRIB_POSITION, 3, GL_FLOAT, GL_FALSE, kStride,
                          reinterpret_cast<const void*>(offsetof(DrawNode3D::Vertex, position)));
    glVertexAttribPointer(GLProgram::VERTEX_ATTRIB_COLOR, 4, GL_UNSIGNED_BYTE, GL_TRUE, kStride,
                          reinterpret_cast<const void*>(offsetof(DrawNode3D::Vertex, color)));
}

} // namespace

DrawNode3D* DrawNode3D::create() {
    return rkFinishCreate(new DrawNode3D(), [](DrawNode3D* node) { return node->init(); });
}

bool DrawNode3D::init() {
    auto* state = engine::GLProgramState::getOrCreateWithGLProgramName(GLProgram::SHADER_NAME_POSITION_COLOR);
    if (!Node::init() || !state || !hasGL()) {
        return false;
    }
    setGLProgramState(state);
    _blendFunc = engine::BlendFunc::ALPHA_PREMULTIPLIED;
    // Must come before setupBuffer, which uploads _capacity vertices from the array. From an empty
    // node this gives 0 + max(512, 0) = 512.
    ensureCapacity(INITIAL_CAPACITY);
    if (!setupBuffer()) {
        return false;
    }
    listenForForeground();
    return true;
}

DrawNode3D::~DrawNode3D() {
    if (_buffer != 0 && hasGL()) {
        GLState::deleteBuffer(_buffer);
    }
}

// ---- buffer

bool DrawNode3D::setupBuffer() {
    if (_buffer != 0) {
        GLState::deleteBuffer(_buffer);
        _buffer = 0;
    }
    glGenBuffers(1, &_buffer);
    if (_buffer == 0) {
        return false;
    }
    GLState::bindArrayBuffer(_buffer);
    // Sized by capacity, not by the vertices in use: 512 vertices of 16 bytes make 8192 bytes.
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(_capacity) * kStride, _vertices.data(), GL_STREAM_DRAW);
    GLState::bindArrayBuffer(0);
    _dirty = true;
    return true;
}

// The context may have been lost while the application was in the background.
void DrawNode3D::listenForForeground() {
    // Keeps a repeated init from registering a second listener, which would rebuild the buffer
    // twice on each return to the foreground.
    if (_listensForForeground) {
        return;
    }
    _listensForForeground = true;
    auto* listener = engine::EventListenerCustom::create(engine::Director::EVENT_COME_TO_FOREGROUND,
                                                         [this](engine::EventCustom*) { setupBuffer(); });
    engine::EventDispatcher::getInstance()->addEventListenerWithSceneGraphPriority(listener, this);
}

// ---- segments

void DrawNode3D::ensureCapacity(int n) {
    if (n <= 0 || _count + n <= _capacity) {
        return;
    }
    // Adding at least n always suffices, as _count never exceeds _capacity. With 511 of 512 used,
    // two more vertices double the storage to 1024; a request for 2000 on an empty node of 512
    // gives 2512.
    _capacity += std::max(n, _capacity);
    _vertices.resize(static_cast<std::size_t>(_capacity), Vertex{});
}

// Does no bounds check: the caller must have made room with ensureCapacity.
void DrawNode3D::append(const Vec3& position, const std::uint8_t (&color)[4]) {
    Vertex& vertex = _vertices[static_cast<std::size_t>(_count++)];
    vertex.position = position;
    std::copy(std::begin(color), std::end(color), std::begin(vertex.color));
}

void DrawNode3D::drawLine(const Vec3& from, const Vec3& to, const Color4F& color) {
    const std::uint8_t bytes[4] = {toByte(color.r), toByte(color.g), toByte(color.b), toByte(color.a)};
    ensureCapacity(2);
    append(from, bytes);
    append(to, bytes);
    _dirty = true;
}

void DrawNode3D::drawCube(const std::array<Vec3, 8>& c, const Color4F& color) {
    // Four edges around each face, then four joining the faces. Lines share no vertices, so one
    // cube adds 24.
    static constexpr int kEdges[12][2] = {{0, 1}, {1, 2}, {2, 3}, {3, 0}, {4, 5}, {5, 6},
                                          {6, 7}, {7, 4}, {0, 7}, {1, 6}, {2, 5}, {3, 4}};
    for (const auto& edge : kEdges) {
        drawLine(c[static_cast<std::size_t>(edge[0])], c[static_cast<std::size_t>(edge[1])], color);
    }
}

void DrawNode3D::clear() {
    _count = 0;
    _dirty = true;
}

// ---- drawing

void DrawNode3D::draw(engine::Renderer* renderer, const engine::Mat4& transform, std::uint32_t flags) {
    if (!renderer) {
        return;
    }
    // The renderer keeps its own copy of the command, which holds this node until it has run; a copy
    // kept here would hold the node for ever.
    engine::RefPtr<DrawNode3D> keep(this);
    engine::CustomCommand command;
    // The transform is copied because the command runs later. The vertices are not, so segments
    // added or cleared between draw and that moment show up in this frame.
    command.init(_globalZOrder, [keep, transform, flags]() { keep->onDraw(transform, flags); });
    renderer->addCommand(&command);
}

void DrawNode3D::onDraw(const engine::Mat4& transform, std::uint32_t /*flags*/) {
    engine::GLProgramState* state = getGLProgramState();
    // The buffer is 0 when setupBuffer could not make a new one; nothing is drawn then.
    if (!state || _buffer == 0) {
        return;
    }
    state->apply(transform);
    glEnable(GL_DEPTH_TEST);
    GLState::blendFunc(_blendFunc.src, _blendFunc.dst);
    GLState::bindArrayBuffer(_buffer);
    // This upload also resizes the GL buffer after the array has grown, so it has to precede the
    // draw call.
    if (_dirty) {
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(_capacity) * kStride, _vertices.data(), GL_STREAM_DRAW);
        _dirty = false;
    }
    GLState::enableVertexAttribs((1u << GLProgram::VERTEX_ATTRIB_POSITION) | (1u << GLProgram::VERTEX_ATTRIB_COLOR));
    setAttributeLayout();
    glDrawArrays(GL_LINES, 0, _count);
    GLState::bindArrayBuffer(0);
    engine::Renderer::getInstance()->addDrawnBatches(1, static_cast<std::size_t>(_count));
    // Depth testing is on only for this command, so that commands run after it do not inherit it.
    glDisable(GL_DEPTH_TEST);
}
