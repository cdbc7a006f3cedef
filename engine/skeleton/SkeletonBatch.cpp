/*
 * Converts a posed skeleton into triangles and draws them with few texture and blend changes.
 * build walks the draw order, computes world vertices, texture coordinates and one tint per
 * attachment, and passes them to add, which extends the last run or opens a new one. draw later
 * issues one call per run straight from the stored vectors, so it needs a finished build and the
 * batch must not be rebuilt while it draws. Vertices lie in one shared array, while indices count
 * from the start of their run.
 */
#include "engine/skeleton/SkeletonBatch.h"

#include "engine/render/GLProgram.h"
#include "engine/render/GLProgramCache.h"
#include "engine/render/GLState.h"
#include "engine/skeleton/MeshAttachment.h"
#include "engine/skeleton/RegionAttachment.h"
#include "engine/skeleton/Skeleton.h"

#include <algorithm>
#include <limits>

namespace engine {

namespace {

// Two triangles over corners in the order bottom left, top left, top right, bottom right; they
// share the diagonal from 0 to 2.
constexpr std::uint16_t QUAD_TRIANGLES[6] = {0, 1, 2, 2, 3, 0};

// Premultiplied colours already contain their alpha, so the source factor is one; otherwise
// blending has to apply the alpha. Only Normal and Additive depend on this choice.
BlendFunc blendFor(BlendMode mode, bool premultiplied) {
    GLenum source = premultiplied ? GL_ONE : GL_SRC_ALPHA;
    switch (mode) {
    case BlendMode::Additive:
        return {source, GL_ONE};
    case BlendMode::Multiply:
        return {GL_DST_COLOR, GL_ONE_MINUS_SRC_ALPHA};
    case BlendMode::Screen:
        return {GL_ONE, GL_ONE_MINUS_SRC_COLOR};
    case BlendMode::Normal:
        break;
    }
    return {source, GL_ONE_MINUS_SRC_ALPHA};
}

std::uint8_t toByte(float value) {
    // Clamping comes first because a float outside the byte's range has no defined conversion.
    // Adding 0.5 rounds to nearest: 0.5 becomes 127.5 + 0.5 = 128, and 1.0 becomes 255.5, cut to
    // 255.
    return static_cast<std::uint8_t>(std::clamp(value, 0.0f, 1.0f) * 255.0f + 0.5f);
}

// The factors are multiplied as floats and rounded once at the end. White with a combined alpha of
// 0.5 gives 128, 128, 128, 128 when premultiplied and 255, 255, 255, 128 when not.
Color4B tint(const Color4F& a, const Color4F& b, const Color4F& c, const Color4F& d, bool premultiplied) {
    float alpha = a.a * b.a * c.a * d.a;
    float scale = premultiplied ? alpha : 1.0f;
    return {toByte(a.r * b.r * c.r * d.r * scale), toByte(a.g * b.g * c.g * d.g * scale),
            toByte(a.b * b.b * c.b * d.b * scale), toByte(alpha)};
}

} // namespace

void SkeletonBatch::build(const Skeleton& skeleton, const Color4F& nodeColor) {
    _vertices.clear();
    _indices.clear();
    _runs.clear();
    const Color4F& skeletonColor = skeleton.getColor();
    for (const Slot* slot : skeleton.getDrawOrder()) {
        Attachment* attachment = slot->getAttachment();
        if (auto* region = dynamic_cast<RegionAttachment*>(attachment)) {
            // The attachment only knows its texture as a Ref; the cast gives null both for a
            // missing texture and for one of another type, and the attachment is then skipped.
            auto* texture = dynamic_cast<Texture2D*>(region->getTexture());
            if (!texture) {
                continue;
            }
            bool premultiplied = texture->hasPremultipliedAlpha();
            float positions[8];
            region->computeWorldVertices(slot->getBone(), positions);
            std::array<float, 8> uvs = region->computeUVs();
            Color4B color = tint(skeletonColor, slot->getColor(), region->getColor(), nodeColor, premultiplied);
            add(texture, blendFor(slot->getData().blendMode, premultiplied), positions, uvs.data(), 4, QUAD_TRIANGLES, 6,
                color);
        } else if (auto* mesh = dynamic_cast<MeshAttachment*>(attachment)) {
            auto* texture = dynamic_cast<Texture2D*>(mesh->getTexture());
            // Without triangles there is nothing to draw, and adding the mesh could open a run
            // with no indices.
            if (!texture || mesh->getTriangles().empty()) {
                continue;
            }
            bool premultiplied = texture->hasPremultipliedAlpha();
            // The scratch vectors are members so that their memory is reused from mesh to mesh.
            _scratch.resize(static_cast<std::size_t>(mesh->getWorldVerticesLength()));
            mesh->computeWorldVertices(skeleton, *slot, _scratch.data());
            mesh->computeUVs(_scratchUVs);
            Color4B color = tint(skeletonColor, slot->getColor(), mesh->getColor(), nodeColor, premultiplied);
            add(texture, blendFor(slot->getData().blendMode, premultiplied), _scratch.data(), _scratchUVs.data(),
                _scratch.size() / 2, mesh->getTriangles().data(), mesh->getTriangles().size(), color);
        }
    }
}

void SkeletonBatch::add(Texture2D* texture, BlendFunc blend, const float* positions, const float* uvs,
                        std::size_t vertexCount, const std::uint16_t* triangles, std::size_t indexCount,
                        Color4B color) {
    // Only the last run is considered, since joining an earlier one would change the draw order.
    // The size limit keeps run-relative indices within 16 bits: a run of 65530 vertices still
    // takes 4 more, but 6 more would make 65536 and start a new run.
    bool fits = !_runs.empty() && _runs.back().texture.get() == texture && _runs.back().blend == blend &&
                _vertices.size() - _runs.back().firstVertex + vertexCount <= std::numeric_limits<std::uint16_t>::max();
    if (!fits) {
        // The starts are taken before anything is appended, so they point at this attachment's
        // first vertex and index.
        _runs.push_back({texture, blend, _vertices.size(), _indices.size(), 0});
    }
    // Taken only after the possible push_back, which may move the runs in memory.
    Run& run = _runs.back();
    auto base = static_cast<std::uint16_t>(_vertices.size() - run.firstVertex);
    for (std::size_t i = 0; i < vertexCount; ++i) {
        _vertices.push_back({{positions[i * 2], positions[i * 2 + 1], 0}, color, {uvs[i * 2], uvs[i * 2 + 1]}});
    }
    for (std::size_t i = 0; i < indexCount; ++i) {
        // Shifts the attachment's own indices to its place in the run: a second quad has base 4,
        // so 0, 1, 2, 2, 3, 0 becomes 4, 5, 6, 6, 7, 4.
        _indices.push_back(static_cast<std::uint16_t>(base + triangles[i]));
    }
    run.indexCount += indexCount;
}

void SkeletonBatch::draw(const Mat4& modelView) const {
    GLProgram* program = GLProgramCache::getInstance()->getGLProgram(GLProgram::SHADER_NAME_POSITION_TEXTURE_COLOR);
    if (!program || _runs.empty()) {
        return;
    }
    program->setUniformsForBuiltins(modelView);
    // With no buffers bound, GL reads the pointers below as addresses in client memory; with one
    // bound it would take them as offsets into that buffer.
    GLState::bindArrayBuffer(0);
    GLState::bindElementArrayBuffer(0);
    GLState::enableVertexAttribs((1u << GLProgram::VERTEX_ATTRIB_POSITION) | (1u << GLProgram::VERTEX_ATTRIB_COLOR) |
                                 (1u << GLProgram::VERTEX_ATTRIB_TEX_COORD));
    constexpr GLsizei stride = sizeof(V3F_C4B_T2F);
    for (const Run& run : _runs) {
        // The attribute pointers are set again for each run because its indices start at 0 from
        // its own first vertex.
        const V3F_C4B_T2F* first = &_vertices[run.firstVertex];
        glVertexAttribPointer(GLProgram::VERTEX_ATTRIB_POSITION, 3, GL_FLOAT, GL_FALSE, stride, &first->vertices);
        // GL_TRUE maps the colour bytes 0..255 to 0..1 for the shader.
        glVertexAttribPointer(GLProgram::VERTEX_ATTRIB_COLOR, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride, &first->colors);
        glVertexAttribPointer(GLProgram::VERTEX_ATTRIB_TEX_COORD, 2, GL_FLOAT, GL_FALSE, stride, &first->texCoords);
        GLState::bindTexture2D(run.texture->getName());
        GLState::blendFunc(run.blend.src, run.blend.dst);
        glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(run.indexCount), GL_UNSIGNED_SHORT, &_indices[run.firstIndex]);
    }
}

} // namespace engine
