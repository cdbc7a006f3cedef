#pragma once

#include "engine/core/Color.h"
#include "engine/skeleton/Atlas.h"
#include "engine/skeleton/VertexAttachment.h"

#include <cstdint>
#include <vector>

namespace engine {

// A textured triangle mesh, plain or weighted. A linked mesh shares its parent's geometry and shows
// its own region; with inherited deform, deform keys of the parent move it too.
class MeshAttachment : public VertexAttachment {
public:
    MeshAttachment(std::string name, std::string path, RefPtr<Atlas> atlas, const AtlasRegion& region);

    const std::string& getPath() const { return _path; }
    // Texture coordinates of the vertices inside the region, 0 to 1, v down.
    void setRegionUVs(std::vector<float> uvs) { _regionUVs = std::move(uvs); }
    const std::vector<float>& getRegionUVs() const { return _regionUVs; }
    void setTriangles(std::vector<std::uint16_t> triangles) { _triangles = std::move(triangles); }
    const std::vector<std::uint16_t>& getTriangles() const { return _triangles; }
    void setHullLength(int hullLength) { _hullLength = hullLength; }
    int getHullLength() const { return _hullLength; }
    void setSize(float width, float height) { _width = width; _height = height; }
    float getWidth() const { return _width; }
    float getHeight() const { return _height; }
    Color4F& getColor() { return _color; }
    const Color4F& getColor() const { return _color; }
    void setColor(const Color4F& color) { _color = color; }

    // Makes this a linked mesh: takes the parent's geometry.
    void setParentMesh(MeshAttachment* parent, bool inheritDeform);
    MeshAttachment* getParentMesh() const { return _parentMesh.get(); }
    bool appliesDeform(const Attachment* attachment) const override;

    // Texture coordinates on the page, one u, v pair per vertex.
    void computeUVs(std::vector<float>& uvs) const;

    const AtlasRegion& getRegion() const { return *_region; }
    Atlas* getAtlas() const { return _atlas.get(); }
    Ref* getTexture() const { return _atlas->getPage(*_region).texture.get(); }

private:
    std::string _path;
    RefPtr<Atlas> _atlas;
    const AtlasRegion* _region;
    std::vector<float> _regionUVs;
    std::vector<std::uint16_t> _triangles;
    int _hullLength = 0;
    float _width = 0, _height = 0;
    Color4F _color;
    RefPtr<MeshAttachment> _parentMesh;
    bool _inheritDeform = false;
};

} // namespace engine
