/*
 * Collects the world polygons of the bounding box attachments a skeleton shows and answers point
 * and name queries on them. update takes a snapshot, so it has to run again after the pose or the
 * attachments change. Queries go through the polygons in slot order, not draw order, and the first
 * match wins.
 */
#include "engine/skeleton/SkeletonBounds.h"

#include "engine/skeleton/BoundingBoxAttachment.h"
#include "engine/skeleton/Skeleton.h"

#include <algorithm>
#include <limits>

namespace engine {

void SkeletonBounds::update(const Skeleton& skeleton) {
    _polygons.clear();
    float minX = std::numeric_limits<float>::max(), minY = minX;
    float maxX = std::numeric_limits<float>::lowest(), maxY = maxX;
    for (const Slot& slot : skeleton.getSlots()) {
        const auto* box = dynamic_cast<const BoundingBoxAttachment*>(slot.getAttachment());
        if (!box) {
            continue;
        }
        Polygon polygon;
        polygon.attachment = box;
        polygon.vertices.resize(static_cast<std::size_t>(box->getWorldVerticesLength()));
        box->computeWorldVertices(skeleton, slot, polygon.vertices.data());
        for (std::size_t i = 0; i + 1 < polygon.vertices.size(); i += 2) {
            minX = std::min(minX, polygon.vertices[i]);
            maxX = std::max(maxX, polygon.vertices[i]);
            minY = std::min(minY, polygon.vertices[i + 1]);
            maxY = std::max(maxY, polygon.vertices[i + 1]);
        }
        _polygons.push_back(std::move(polygon));
    }
    // Extremes still inverted mean that no box supplied a vertex.
    _boundingRect = minX > maxX ? Rect::ZERO : Rect{minX, minY, maxX - minX, maxY - minY};
}

// Casts a ray from the point towards larger x and flips the result at each edge it crosses, so an
// odd count means inside. In a square from 0,0 to 10,10 the point 5,5 crosses only the edge at x
// 10 and is inside; -5,5 crosses two and is outside.
bool SkeletonBounds::polygonContainsPoint(const std::vector<float>& vertices, const Vec2& point) {
    std::size_t count = vertices.size() / 2;
    bool inside = false;
    for (std::size_t i = 0, j = count - 1; i < count; j = i++) {
        float xi = vertices[i * 2], yi = vertices[i * 2 + 1];
        float xj = vertices[j * 2], yj = vertices[j * 2 + 1];
        // The first test passes only if the edge's ends lie on different sides of the point's
        // height, so yj - yi is never zero in the division.
        if ((yi > point.y) != (yj > point.y) && point.x < (xj - xi) * (point.y - yi) / (yj - yi) + xi) {
            inside = !inside;
        }
    }
    return inside;
}

const BoundingBoxAttachment* SkeletonBounds::containsPoint(const Vec2& point) const {
    for (const Polygon& polygon : _polygons) {
        if (polygonContainsPoint(polygon.vertices, point)) {
            return polygon.attachment;
        }
    }
    return nullptr;
}

// The result points into the stored polygons and is no longer valid after the next update.
const SkeletonBounds::Polygon* SkeletonBounds::findPolygon(const std::string& attachmentName) const {
    for (const Polygon& polygon : _polygons) {
        if (polygon.attachment->getName() == attachmentName) {
            return &polygon;
        }
    }
    return nullptr;
}

} // namespace engine
