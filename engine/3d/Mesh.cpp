/*
 * Rebuilds the box from the vertices, emptying it first so that no earlier extent lingers.
 */
#include "engine/3d/Mesh.h"

namespace engine {

Mesh* Mesh::create(const ModelData::Mesh& data) {
    auto* mesh = new Mesh(data);
    mesh->autorelease();
    return mesh;
}

void Mesh::calculateAABB() {
    _aabb.reset();
    for (const ModelData::Vertex& vertex : _data.vertices) {
        _aabb.merge(vertex.position);
    }
}

} // namespace engine
