/*
 * Keeps a mesh's geometry and maps its texture coordinates from the region to the atlas page. A
 * linked mesh copies the geometry but keeps its own region, so one shape can show different
 * pictures.
 */
#include "engine/skeleton/MeshAttachment.h"

namespace engine {

MeshAttachment::MeshAttachment(std::string name, std::string path, RefPtr<Atlas> atlas, const AtlasRegion& region)
    : VertexAttachment(std::move(name), AttachmentType::Mesh), _path(std::move(path)), _atlas(std::move(atlas)),
      _region(&region) {}

// The copy is made once, so the parent, which must not be null, needs its geometry first. Colour
// is not copied.
void MeshAttachment::setParentMesh(MeshAttachment* parent, bool inheritDeform) {
    _parentMesh = parent;
    _inheritDeform = inheritDeform;
    copyVerticesFrom(*parent);
    _regionUVs = parent->_regionUVs;
    _triangles = parent->_triangles;
    _hullLength = parent->_hullLength;
    _width = parent->_width;
    _height = parent->_height;
}

bool MeshAttachment::appliesDeform(const Attachment* attachment) const {
    // Only the direct parent counts, not its own parent.
    return attachment == this || (_inheritDeform && _parentMesh && attachment == _parentMesh.get());
}

void MeshAttachment::computeUVs(std::vector<float>& uvs) const {
    const AtlasRegion& r = *_region;
    float width = r.u2 - r.u, height = r.v2 - r.v;
    uvs.resize(_regionUVs.size());
    for (std::size_t i = 0; i + 1 < _regionUVs.size(); i += 2) {
        float u = _regionUVs[i], v = _regionUVs[i + 1];
        // For a turned region with u 0.5 to 0.75 and v 0 to 0.5, the picture's corner (0, 0) lands
        // at (0.75, 0).
        if (r.rotate) {
            // Packed turned clockwise: the picture's left edge lies along the packed top edge.
            uvs[i] = r.u + (1.0f - v) * width;
            uvs[i + 1] = r.v + u * height;
        } else {
            uvs[i] = r.u + u * width;
            uvs[i + 1] = r.v + v * height;
        }
    }
}

} // namespace engine
