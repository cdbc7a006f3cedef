/*
 * Turns a rectangle placed on a bone into world corners and texture coordinates. The geometry
 * settings feed updateOffset, which caches the corners in bone space; computeWorldVertices only
 * passes that cache through the bone, so a changed setting does not show until updateOffset runs
 * again. Texture coordinates come straight from the atlas region and need no such step.
 */
#include "engine/skeleton/RegionAttachment.h"

#include "engine/core/Angle.h"
#include "engine/skeleton/Bone.h"

#include <cmath>

namespace engine {

namespace {

// A zero original size gives 0 instead of a division by zero, which collapses the picture to no
// extent on that axis.
float ratio(float part, int whole) {
    return whole == 0 ? 0.0f : part / static_cast<float>(whole);
}

} // namespace

RegionAttachment::RegionAttachment(std::string name, std::string path, RefPtr<Atlas> atlas, const AtlasRegion& region)
    : Attachment(std::move(name), AttachmentType::Region), _path(std::move(path)), _atlas(std::move(atlas)),
      _region(&region) {}

void RegionAttachment::updateOffset() {
    const AtlasRegion& r = *_region;
    // The packed picture may have had its whitespace stripped: place it inside the original frame.
    float regionScaleX = ratio(_width, r.originalWidth) * _scaleX;
    float regionScaleY = ratio(_height, r.originalHeight) * _scaleY;
    // With _width 100, originalWidth 50, offsetX 5, r.width 40 and scale 1, regionScaleX is 2, so
    // left is -50 + 10 = -40 and right is -40 + 80 = 40.
    float left = -_width / 2 * _scaleX + static_cast<float>(r.offsetX) * regionScaleX;
    float bottom = -_height / 2 * _scaleY + static_cast<float>(r.offsetY) * regionScaleY;
    float right = left + static_cast<float>(r.width) * regionScaleX;
    float top = bottom + static_cast<float>(r.height) * regionScaleY;
    float radians = _rotation * RADIANS_PER_DEGREE;
    float cosine = std::cos(radians), sine = std::sin(radians);
    const float corners[8] = {left, bottom, left, top, right, top, right, bottom};
    for (int i = 0; i < 8; i += 2) {
        float x = corners[i], y = corners[i + 1];
        // Rotation comes before the move by _x and _y, so the rectangle turns about its own origin
        // and not about the bone's.
        _offset[static_cast<std::size_t>(i)] = x * cosine - y * sine + _x;
        _offset[static_cast<std::size_t>(i + 1)] = x * sine + y * cosine + _y;
    }
}

void RegionAttachment::computeWorldVertices(const Bone& bone, float* worldVertices) const {
    for (std::size_t i = 0; i < 8; i += 2) {
        Vec2 world = bone.localToWorld({_offset[i], _offset[i + 1]});
        worldVertices[i] = world.x;
        worldVertices[i + 1] = world.y;
    }
}

std::array<float, 8> RegionAttachment::computeUVs() const {
    const AtlasRegion& r = *_region;
    if (r.rotate) {
        // Packed turned clockwise: the picture's bottom left sits at the packed top left.
        return {r.u, r.v, r.u2, r.v, r.u2, r.v2, r.u, r.v2};
    }
    return {r.u, r.v2, r.u, r.v, r.u2, r.v, r.u2, r.v2};
}

} // namespace engine
