#pragma once

#include "engine/3d/AABB.h"
#include "engine/3d/Mesh.h"
#include "engine/core/Vector.h"
#include "engine/nodes/Node.h"
#include "engine/render/CustomCommand.h"
#include "engine/render/Texture2D.h"

#include <string>

namespace engine {

// A node that draws the meshes of a model file, depth-tested, in its node space (x and y as any
// node's, z towards the viewer), with the model's texture or one given later, tinted by the node's
// displayed colour and opacity. It retains its meshes and its texture. Main thread only.
class Sprite3D : public Node {
public:
    // Null when the model file cannot be read.
    static Sprite3D* create(const std::string& modelFile);
    virtual bool initWithFile(const std::string& modelFile);

    // ---- meshes
    std::size_t getMeshCount() const { return _meshes.size(); }
    Mesh* getMeshByIndex(std::size_t index) const { return index < _meshes.size() ? _meshes.at(index) : nullptr; }
    // The first mesh of that name, or null.
    Mesh* getMeshByName(const std::string& name) const;
    // The box of the visible meshes in node space, each mesh's box recalculated first.
    AABB getAABB() const;
    // The x and y extent of getAABB() carried through the node-to-parent transform.
    Rect getBoundingBox() const override;

    // ---- texture: a file through the texture cache (unchanged when it cannot be loaded), or none,
    // which draws the meshes in the node's colour
    void setTexture(const std::string& file);
    void setTexture(Texture2D* texture) { _texture = texture; }
    Texture2D* getTexture() const { return _texture.get(); }

    void draw(Renderer* renderer, const Mat4& transform, std::uint32_t flags) override;

protected:
    Sprite3D() = default;

private:
    void drawMesh(Mesh* mesh, const Mat4& transform);

    Vector<Mesh> _meshes;
    RefPtr<Texture2D> _texture;
    CustomCommand _command;
};

} // namespace engine
