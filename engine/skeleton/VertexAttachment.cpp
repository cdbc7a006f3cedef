/*
 * Holds the vertices of an attachment and turns them into world positions. An empty bone list
 * selects the plain layout, where the slot's bone moves every vertex; otherwise each vertex is
 * blended from several bones. The deform length ties the two halves together, since a slot's
 * deform is used only when its size matches.
 */
#include "engine/skeleton/VertexAttachment.h"

#include "engine/skeleton/Skeleton.h"

namespace engine {

void VertexAttachment::setVertices(std::vector<int> bones, std::vector<float> vertices, int worldVerticesLength) {
    _bones = std::move(bones);
    _vertices = std::move(vertices);
    _worldVerticesLength = worldVerticesLength;
}

void VertexAttachment::copyVerticesFrom(const VertexAttachment& other) {
    setVertices(other._bones, other._vertices, other._worldVerticesLength);
}

// Weighted vertices store x, y, weight per influence but deform only x and y: 12 floats are four
// influences, so the length is 8.
int VertexAttachment::getDeformLength() const {
    return isWeighted() ? static_cast<int>(_vertices.size() / 3 * 2) : _worldVerticesLength;
}

std::vector<float> VertexAttachment::getSetupDeform() const {
    if (isWeighted()) {
        return std::vector<float>(static_cast<std::size_t>(getDeformLength()), 0.0f);
    }
    return _vertices;
}

void VertexAttachment::computeWorldVertices(const Skeleton& skeleton, const Slot& slot, float* worldVertices) const {
    const std::vector<float>& deform = slot.getDeform();
    bool deformed = static_cast<int>(deform.size()) == getDeformLength() && !deform.empty();
    if (!isWeighted()) {
        // An unweighted deform holds whole positions and replaces the vertices; a weighted one
        // holds offsets, added further down.
        const std::vector<float>& source = deformed ? deform : _vertices;
        const Bone& bone = slot.getBone();
        for (std::size_t i = 0; i + 1 < source.size(); i += 2) {
            Vec2 world = bone.localToWorld({source[i], source[i + 1]});
            worldVertices[i] = world.x;
            worldVertices[i + 1] = world.y;
        }
        return;
    }
    const std::vector<Bone>& bones = skeleton.getBones();
    // Three cursors run on across vertices without a reset: b through counts and bone indexes, v
    // by 3 per influence, f by 2. Skipping an influence must still advance all of them.
    std::size_t b = 0, v = 0, f = 0;
    for (int out = 0; out < _worldVerticesLength; out += 2) {
        int count = _bones[b++];
        float x = 0, y = 0;
        for (int i = 0; i < count; ++i, v += 3, f += 2) {
            const Bone& bone = bones[static_cast<std::size_t>(_bones[b++])];
            float vx = _vertices[v] + (deformed ? deform[f] : 0.0f);
            float vy = _vertices[v + 1] + (deformed ? deform[f + 1] : 0.0f);
            float weight = _vertices[v + 2];
            Vec2 world = bone.localToWorld({vx, vy});
            // Weights are not normalised here: world x values 0 and 4 weighted 0.25 and 0.75 give
            // 3.
            x += world.x * weight;
            y += world.y * weight;
        }
        worldVertices[out] = x;
        worldVertices[out + 1] = y;
    }
}

} // namespace engine
