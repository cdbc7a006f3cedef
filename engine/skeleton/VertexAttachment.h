#pragma once

#include "engine/skeleton/Attachment.h"

#include <vector>

namespace engine {

class Skeleton;
class Slot;

// An attachment made of vertices, either on the slot's bone or weighted over several bones.
class VertexAttachment : public Attachment {
public:
    // Unweighted: bones empty, vertices are x, y pairs in the slot's bone space. Weighted: for each
    // vertex, bones holds the number of bones followed by their indexes, and vertices holds x, y, weight
    // for each of those bones.
    void setVertices(std::vector<int> bones, std::vector<float> vertices, int worldVerticesLength);
    const std::vector<int>& getBones() const { return _bones; }
    const std::vector<float>& getVertices() const { return _vertices; }
    bool isWeighted() const { return !_bones.empty(); }
    int getWorldVerticesLength() const { return _worldVerticesLength; }
    // Length of a deform for this attachment: one x, y per vertex, or per bone weight when weighted.
    int getDeformLength() const;
    // The setup values a deform starts from: the vertices themselves, or zero offsets when weighted.
    std::vector<float> getSetupDeform() const;

    // Whether a deform keyed for attachment moves this one.
    virtual bool appliesDeform(const Attachment* attachment) const { return attachment == this; }

    // Writes getWorldVerticesLength() floats, using the slot's deform when it fits this attachment.
    void computeWorldVertices(const Skeleton& skeleton, const Slot& slot, float* worldVertices) const;

protected:
    VertexAttachment(std::string name, AttachmentType type) : Attachment(std::move(name), type) {}
    void copyVerticesFrom(const VertexAttachment& other);

private:
    std::vector<int> _bones;
    std::vector<float> _vertices;
    int _worldVerticesLength = 0;
};

} // namespace engine
