#pragma once

#include "engine/core/Vec2.h"
#include "engine/core/Vec3.h"

#include <cstdint>
#include <string>
#include <vector>

namespace engine {

// What a model file holds, as the reader answers it: meshes of textured triangles, the texture they
// share (a path relative to the model's folder, or empty) and named animations of given lengths.
struct ModelData {
    struct Vertex {
        Vec3 position;
        Vec2 texCoord;
    };
    struct Mesh {
        std::string name;
        std::vector<Vertex> vertices;
        std::vector<std::uint16_t> indices; // triangles, each index below the vertex count
    };
    struct Animation {
        std::string name;
        float duration = 0; // seconds, above 0
    };

    std::string texture;
    std::vector<Mesh> meshes;         // at least one
    std::vector<Animation> animations; // the first is the model's default
};

} // namespace engine
