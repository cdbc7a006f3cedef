#pragma once

#include "engine/3d/AABB.h"
#include "engine/3d/ModelData.h"
#include "engine/core/Ref.h"

#include <string>

namespace engine {

// One mesh of a 3D sprite: its triangles as the model file gave them, a visibility switch and the
// box of its vertices. Drawn from client memory, so it holds no GL object. Main thread only.
class Mesh : public Ref {
public:
    static Mesh* create(const ModelData::Mesh& data);

    const std::string& getName() const { return _data.name; }
    const ModelData::Mesh& getData() const { return _data; }

    void setVisible(bool visible) { _visible = visible; }
    bool isVisible() const { return _visible; }

    // The box as last calculated (at creation, then by calculateAABB).
    const AABB& getAABB() const { return _aabb; }
    void calculateAABB();

private:
    explicit Mesh(const ModelData::Mesh& data) : _data(data) { calculateAABB(); }

    ModelData::Mesh _data;
    bool _visible = true;
    AABB _aabb;
};

} // namespace engine
