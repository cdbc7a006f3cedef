#pragma once

#include "engine/core/Color.h"
#include "engine/core/Mat4.h"
#include "engine/core/RefPtr.h"
#include "engine/render/Texture2D.h"
#include "engine/render/Vertex.h"

#include <cstdint>
#include <vector>

namespace engine {

class Skeleton;

// The triangles of one skeleton pose in node space, grouped into runs that share a texture and a blend
// function. Built during the visit; drawn later by a custom command, so it owns what it draws.
class SkeletonBatch {
public:
    struct Run {
        RefPtr<Texture2D> texture;
        BlendFunc blend;
        std::size_t firstVertex = 0;
        std::size_t firstIndex = 0;
        std::size_t indexCount = 0;
    };

    // Every region and mesh in draw order, tinted by the skeleton, slot and attachment colours and by
    // the node colour (r, g, b, a in 0..1). Attachments without a texture are left out.
    void build(const Skeleton& skeleton, const Color4F& nodeColor);
    bool empty() const { return _runs.empty(); }
    const std::vector<Run>& getRuns() const { return _runs; }
    const std::vector<V3F_C4B_T2F>& getVertices() const { return _vertices; }

    // Main thread, inside a custom command.
    void draw(const Mat4& modelView) const;

private:
    void add(Texture2D* texture, BlendFunc blend, const float* positions, const float* uvs, std::size_t vertexCount,
             const std::uint16_t* triangles, std::size_t indexCount, Color4B color);

    std::vector<V3F_C4B_T2F> _vertices;
    std::vector<std::uint16_t> _indices; // relative to their run's first vertex
    std::vector<Run> _runs;
    std::vector<float> _scratch, _scratchUVs;
};

} // namespace engine
