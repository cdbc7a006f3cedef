#pragma once

#include "engine/core/Color.h"
#include "engine/skeleton/Atlas.h"
#include "engine/skeleton/Attachment.h"

#include <array>

namespace engine {

class Bone;

// A textured rectangle placed on a bone. Corners are kept in the order bottom left, top left,
// top right, bottom right, as x, y pairs.
class RegionAttachment : public Attachment {
public:
    // The atlas is retained, so the region stays valid for the attachment's life.
    RegionAttachment(std::string name, std::string path, RefPtr<Atlas> atlas, const AtlasRegion& region);

    const std::string& getPath() const { return _path; }
    float getX() const { return _x; }
    float getY() const { return _y; }
    float getScaleX() const { return _scaleX; }
    float getScaleY() const { return _scaleY; }
    float getRotation() const { return _rotation; }
    float getWidth() const { return _width; }
    float getHeight() const { return _height; }
    void setX(float x) { _x = x; }
    void setY(float y) { _y = y; }
    void setScaleX(float scaleX) { _scaleX = scaleX; }
    void setScaleY(float scaleY) { _scaleY = scaleY; }
    void setRotation(float degrees) { _rotation = degrees; }
    void setWidth(float width) { _width = width; }
    void setHeight(float height) { _height = height; }
    Color4F& getColor() { return _color; }
    const Color4F& getColor() const { return _color; }
    void setColor(const Color4F& color) { _color = color; }

    // Recomputes the corners in bone space after the geometry above changed.
    void updateOffset();
    void computeWorldVertices(const Bone& bone, float* worldVertices) const;
    // Texture coordinates of the corners, in the same order.
    std::array<float, 8> computeUVs() const;

    const AtlasRegion& getRegion() const { return *_region; }
    Atlas* getAtlas() const { return _atlas.get(); }
    Ref* getTexture() const { return _atlas->getPage(*_region).texture.get(); }

private:
    std::string _path;
    RefPtr<Atlas> _atlas;
    const AtlasRegion* _region;
    float _x = 0, _y = 0, _scaleX = 1, _scaleY = 1, _rotation = 0, _width = 0, _height = 0;
    Color4F _color;
    std::array<float, 8> _offset{};
};

} // namespace engine
