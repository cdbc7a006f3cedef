/*
 * Fills a rectangle with one colour, drawn as a strip of two triangles. Corner positions follow
 * the content size and corner colours follow the displayed colour and opacity; both wait in arrays
 * until draw() copies them. draw() makes no GL calls itself but queues a command whose callback
 * sets the state and draws when it is run. A subclass can override updateColor() to give the
 * corners different colours.
 */
#include "engine/nodes/LayerColor.h"

#include "engine/nodes/Scene.h"
#include "engine/render/GLProgram.h"
#include "engine/render/GLProgramState.h"
#include "engine/render/GLState.h"
#include "engine/render/Renderer.h"

#include <GLES2/gl2.h>

#include <algorithm>
#include <array>

namespace engine {

LayerColor* LayerColor::create() {
    auto* layer = new LayerColor();
    if (!layer->init()) {
        delete layer;
        return nullptr;
    }
    layer->autorelease();
    return layer;
}

LayerColor* LayerColor::create(const Color4B& color) {
    const Size& stage = Scene::getStageSize();
    return create(color, stage.width, stage.height);
}

LayerColor* LayerColor::create(const Color4B& color, float width, float height) {
    auto* layer = new LayerColor();
    if (!layer->initWithColor(color, width, height)) {
        delete layer;
        return nullptr;
    }
    layer->autorelease();
    return layer;
}

bool LayerColor::init() { return initWithColor(Color4B::TRANSPARENT_BLACK); }

bool LayerColor::initWithColor(const Color4B& color) {
    const Size& stage = Scene::getStageSize();
    return initWithColor(color, stage.width, stage.height);
}

bool LayerColor::initWithColor(const Color4B& color, float width, float height) {
    // The call must name Layer: init() is overridden here and leads back to this method, so a
    // plain init() would recurse without end.
    if (!Layer::init()) {
        return false;
    }
    _realColor = _displayedColor = Color3B(color.r, color.g, color.b);
    _realOpacity = _displayedOpacity = color.a;
    setContentSize(Size(width, height));
    // The colour fields were written directly, so the corner colours must be refreshed by hand.
    // The call is virtual and reaches a subclass's version.
    updateColor();
    return true;
}

void LayerColor::setContentSize(const Size& size) {
    // The strip forms triangles from corners 0-1-2 and 1-2-3, which share the diagonal and cover
    // the rectangle. Listing the corners around the edge instead would leave part of it unfilled.
    _squareVertices[0] = Vec3(0, 0, 0);
    _squareVertices[1] = Vec3(size.width, 0, 0);
    _squareVertices[2] = Vec3(0, size.height, 0);
    _squareVertices[3] = Vec3(size.width, size.height, 0);
    Layer::setContentSize(size);
}

void LayerColor::changeWidth(float width) { setContentSize(Size(width, _contentSize.height)); }

void LayerColor::changeHeight(float height) { setContentSize(Size(_contentSize.width, height)); }

void LayerColor::changeWidthAndHeight(float width, float height) { setContentSize(Size(width, height)); }

void LayerColor::updateColor() {
    // Opacity goes from 0..255 to 0..1, so 51 becomes 0.2.
    Color4F color(_displayedColor, static_cast<float>(_displayedOpacity) / 255.0f);
    for (Color4F& corner : _squareColors) {
        corner = color;
    }
}

void LayerColor::draw(Renderer* renderer, const Mat4& transform, std::uint32_t /*flags*/) {
    if (!renderer) {
        return;
    }
    // A program state set on the node wins over the shared position and colour one. The callback
    // holds its own reference, which keeps the state alive until the command has run.
    RefPtr<GLProgramState> state = _glProgramState ? _glProgramState.get()
                                                   : GLProgramState::getOrCreateWithGLProgramName(
                                                         GLProgram::SHADER_NAME_POSITION_COLOR);
    if (!state) {
        return;
    }
    // The command runs after the visit: it draws from copies, never from the node.
    std::array<Vec3, 4> vertices;
    std::array<Color4F, 4> colors;
    std::copy(std::begin(_squareVertices), std::end(_squareVertices), vertices.begin());
    std::copy(std::begin(_squareColors), std::end(_squareColors), colors.begin());
    BlendFunc blend = _blendFunc;
    _customCommand.init(_globalZOrder, [state, vertices, colors, blend, transform]() {
        state->apply(transform);
        GLState::blendFunc(blend.src, blend.dst);
        GLState::enableVertexAttribs((1u << GLProgram::VERTEX_ATTRIB_POSITION) | (1u << GLProgram::VERTEX_ATTRIB_COLOR));
        // GL reads this memory at glDrawArrays, so the pointers must refer to the callback's own
        // arrays and not to locals of draw().
        glVertexAttribPointer(GLProgram::VERTEX_ATTRIB_POSITION, 3, GL_FLOAT, GL_FALSE, 0, vertices.data());
        glVertexAttribPointer(GLProgram::VERTEX_ATTRIB_COLOR, 4, GL_FLOAT, GL_FALSE, 0, colors.data());
        glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
    });
    renderer->addCommand(&_customCommand);
}

} // namespace engine
