/*
 * Loads a model into meshes with one shared texture and draws the visible ones through the
 * renderer. Loading reads the file before it touches the node, so a bad model fails early. Drawing
 * only prepares a custom command during the visit; the GL calls run later, when the renderer
 * executes it. Bounds are worked out on request from the visible meshes, first in the sprite's own
 * space and then in its parent's.
 */
#include "engine/3d/Sprite3D.h"

#include "engine/3d/ModelReader.h"
#include "engine/render/GLProgram.h"
#include "engine/render/GLProgramState.h"
#include "engine/render/GLState.h"
#include "engine/render/Renderer.h"
#include "engine/render/TextureCache.h"

#include <cstddef>
#include <filesystem>

namespace engine {

namespace {

// The step from one vertex to the next in memory; the attribute pointers below read the ModelData
// vertices in place.
constexpr GLsizei kStride = sizeof(ModelData::Vertex);

// The model names its texture relative to its own folder.
std::string besideModel(const std::string& modelFile, const std::string& file) {
    // For models/ship.json and hull.png this gives models/hull.png; a model path without a folder
    // leaves the name as it is.
    std::filesystem::path folder = std::filesystem::path(modelFile).parent_path();
    return folder.empty() ? file : (folder / file).generic_string();
}

} // namespace

Sprite3D* Sprite3D::create(const std::string& modelFile) {
    auto* sprite = new Sprite3D();
    // The sprite is not in the autorelease pool yet, so a failed one is deleted directly.
    if (!sprite->initWithFile(modelFile)) {
        delete sprite;
        return nullptr;
    }
    sprite->autorelease();
    return sprite;
}

bool Sprite3D::initWithFile(const std::string& modelFile) {
    std::optional<ModelData> model = ModelReader::readFile(modelFile);
    if (!model || !Node::init()) {
        return false;
    }
    // Meshes and texture are cleared so that a second init keeps nothing of the previous model.
    _meshes.clear();
    for (const ModelData::Mesh& data : model->meshes) {
        _meshes.pushBack(Mesh::create(data));
    }
    _texture = nullptr;
    if (!model->texture.empty()) {
        // A texture that cannot be loaded does not fail the model; the sprite is then drawn in
        // plain colour.
        setTexture(besideModel(modelFile, model->texture));
    }
    return true;
}

Mesh* Sprite3D::getMeshByName(const std::string& name) const {
    for (Mesh* mesh : _meshes) {
        if (mesh->getName() == name) {
            return mesh;
        }
    }
    return nullptr;
}

AABB Sprite3D::getAABB() const {
    AABB box;
    for (Mesh* mesh : _meshes) {
        if (mesh->isVisible()) {
            // Recalculated on every call, so the cost grows with the number of vertices.
            mesh->calculateAABB();
            box.merge(mesh->getAABB());
        }
    }
    return box;
}

// Flattens the box to x and y after the transform, so the depth of the model is dropped. With no
// visible mesh the box is empty and the result is the zero rectangle.
Rect Sprite3D::getBoundingBox() const {
    AABB box = getAABB().transformed(getNodeToParentTransform());
    if (box.isEmpty()) {
        return Rect::ZERO;
    }
    const Vec3 &low = box.getMin(), &high = box.getMax();
    return {low.x, low.y, high.x - low.x, high.y - low.y};
}

void Sprite3D::setTexture(const std::string& file) {
    // A failed load keeps the texture that was there before.
    if (Texture2D* texture = TextureCache::getInstance()->addImage(file)) {
        _texture = texture;
    }
}

void Sprite3D::draw(Renderer* renderer, const Mat4& transform, std::uint32_t /*flags*/) {
    if (!renderer) {
        return;
    }
    for (Mesh* mesh : _meshes) {
        if (mesh->isVisible()) {
            drawMesh(mesh, transform);
            renderer->addCommand(&_command);
        }
    }
}

// The command runs after the visit: it holds the mesh, the texture and the values it draws with.
void Sprite3D::drawMesh(Mesh* mesh, const Mat4& transform) {
    RefPtr<Mesh> keep(mesh);
    RefPtr<Texture2D> texture = _texture;
    // The program depends on whether there is a texture, and the attribute bits set in the command
    // must match that choice.
    RefPtr<GLProgramState> state = GLProgramState::getOrCreateWithGLProgramName(
        texture ? GLProgram::SHADER_NAME_POSITION_TEXTURE_COLOR : GLProgram::SHADER_NAME_POSITION_COLOR);
    // At an opacity of 51 alpha is 0.2, and a full red of 255 becomes 0.2 as well.
    float alpha = getDisplayedOpacity() / 255.0f;
    const Color3B& color = getDisplayedColor();
    // Premultiplied, as the blend function below expects.
    float tint[4] = {color.r / 255.0f * alpha, color.g / 255.0f * alpha, color.b / 255.0f * alpha, alpha};
    _command.init(_globalZOrder, [keep, texture, state, transform, tint]() {
        if (!state) {
            return;
        }
        const ModelData::Mesh& data = keep->getData();
        state->apply(transform);
        GLState::blendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
        unsigned int attributes = 1u << GLProgram::VERTEX_ATTRIB_POSITION;
        if (texture) {
            GLState::bindTexture2D(texture->getName());
            attributes |= 1u << GLProgram::VERTEX_ATTRIB_TEX_COORD;
        }
        GLState::enableVertexAttribs(attributes);
        // The vertices carry no colour of their own, so one constant value serves the whole mesh.
        glVertexAttrib4f(GLProgram::VERTEX_ATTRIB_COLOR, tint[0], tint[1], tint[2], tint[3]);
        // These are addresses in client memory, which GL reads as such only while no array buffer
        // is bound. The captured mesh keeps them valid until the draw.
        const auto* first = reinterpret_cast<const unsigned char*>(data.vertices.data());
        glVertexAttribPointer(GLProgram::VERTEX_ATTRIB_POSITION, 3, GL_FLOAT, GL_FALSE, kStride,
                              first + offsetof(ModelData::Vertex, position));
        glVertexAttribPointer(GLProgram::VERTEX_ATTRIB_TEX_COORD, 2, GL_FLOAT, GL_FALSE, kStride,
                              first + offsetof(ModelData::Vertex, texCoord));
        // Depth testing is on for this draw alone, so triangles of the model hide each other while
        // later commands are drawn without it.
        glEnable(GL_DEPTH_TEST);
        glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(data.indices.size()), GL_UNSIGNED_SHORT, data.indices.data());
        glDisable(GL_DEPTH_TEST);
        Renderer::getInstance()->addDrawnBatches(1, data.vertices.size());
    });
}

} // namespace engine
