/*
 * Draws one brush stamp either through the renderer's queue or straight to GL, following the
 * canvas's mode at that moment. The immediate path reads the quad during the draw call, so one
 * sprite can be moved and drawn again at once.
 */
#include "framework/nodes/RKPenSprite.h"

#include "engine/render/GLProgram.h"
#include "engine/render/GLProgramState.h"
#include "engine/render/GLState.h"
#include "framework/nodes/RKCanvas.h"
#include "framework/nodes/RKCreate.h"

#include <GLES2/gl2.h>

#include <cstddef>

using namespace engine;

RKPenSprite* RKPenSprite::create(const std::string& file) {
    return rkFinishCreate(new RKPenSprite(), [&file](RKPenSprite* s) { return s->initWithFile(file); });
}

RKPenSprite* RKPenSprite::createWithTexture(Texture2D* texture) {
    // A null texture fails here, before the sprite is initialised with it.
    return rkFinishCreate(new RKPenSprite(), [texture](RKPenSprite* s) { return texture && s->initWithTexture(texture); });
}

// Checked on every draw because the mode can change between stamps; the state is replaced only
// when it differs.
void RKPenSprite::useProgramFor(bool queued) {
    const char* name = queued ? GLProgram::SHADER_NAME_POSITION_TEXTURE_COLOR_NO_MVP
                              : GLProgram::SHADER_NAME_POSITION_TEXTURE_COLOR;
    GLProgramState* state = GLProgramState::getOrCreateWithGLProgramName(name);
    if (getGLProgramState() != state) {
        setGLProgramState(state);
    }
}

void RKPenSprite::draw(Renderer* renderer, const Mat4& transform, std::uint32_t flags) {
    const bool queued = RKCanvas::isUseRenderQueueMode();
    useProgramFor(queued);
    if (queued) {
        Sprite::draw(renderer, transform, flags);
    } else {
        drawNow(transform);
    }
}

void RKPenSprite::drawNow(const Mat4& transform) {
    if (!getTexture() || !getGLProgramState()) {
        return;
    }
    // The immediate path hands the transform to the program, as the quad is not transformed
    // beforehand.
    getGLProgramState()->apply(transform);
    // The three bits enable attributes 0, 1 and 2, the ones set up below.
    GLState::enableVertexAttribs(0b111);
    GLState::bindTexture2D(getTexture()->getName());
    GLState::blendFunc(getBlendFunc().src, getBlendFunc().dst);
    // The vertices are client-side: no array buffer may be bound.
    GLState::bindArrayBuffer(0);
    const auto* base = reinterpret_cast<const unsigned char*>(&getQuad());
    constexpr GLsizei stride = sizeof(V3F_C4B_T2F);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, base + offsetof(V3F_C4B_T2F, vertices));
    // GL_TRUE maps the colour bytes from 0-255 to 0-1.
    glVertexAttribPointer(1, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride, base + offsetof(V3F_C4B_T2F, colors));
    glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, stride, base + offsetof(V3F_C4B_T2F, texCoords));
    // Four vertices, taken in memory order, make two triangles.
    glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
}
