#pragma once

#include "engine/core/Rect.h"
#include "engine/core/Vec2.h"

#include <string>
#include <vector>

namespace engine {

class BoundingBoxAttachment;
class Skeleton;

// World polygons of the bounding-box attachments a skeleton shows, for hit tests.
class SkeletonBounds {
public:
    struct Polygon {
        const BoundingBoxAttachment* attachment = nullptr;
        std::vector<float> vertices; // x, y pairs in skeleton space
    };

    // Recomputes the polygons from the skeleton's current pose.
    void update(const Skeleton& skeleton);

    const std::vector<Polygon>& getPolygons() const { return _polygons; }
    // The box around every polygon; zero when there are none.
    const Rect& getBoundingRect() const { return _boundingRect; }
    // The first polygon that holds the point (even-odd rule), or null.
    const BoundingBoxAttachment* containsPoint(const Vec2& point) const;
    static bool polygonContainsPoint(const std::vector<float>& vertices, const Vec2& point);
    // The polygon of the attachment of that name, or null.
    const Polygon* findPolygon(const std::string& attachmentName) const;

private:
    std::vector<Polygon> _polygons;
    Rect _boundingRect;
};

} // namespace engine
