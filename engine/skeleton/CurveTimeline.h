#pragma once

#include "engine/skeleton/SkeletonTimeline.h"

#include <vector>

namespace engine {

// A timeline whose keys are joined by a curve: linear, stepped or a cubic Bezier from (0, 0) to (1, 1)
// with control points (cx1, cy1) and (cx2, cy2).
class CurveTimeline : public SkeletonTimeline {
public:
    explicit CurveTimeline(int keyCount);

    int getKeyCount() const { return static_cast<int>(_times.size()); }
    void setKeyTime(int key, float time) { _times[static_cast<std::size_t>(key)] = time; }
    const std::vector<float>& getKeyTimes() const { return _times; }
    // The curve from a key to the next.
    void setLinear(int key);
    void setStepped(int key);
    void setBezier(int key, float cx1, float cy1, float cx2, float cy2);
    // Eased progress for a linear progress between a key and the next.
    float getCurvePercent(int key, float percent) const;

protected:
    struct Span {
        int key = 0;       // the key at or before the time
        int next = 0;      // the key after it (the same key after the last)
        float percent = 0; // eased progress from key to next
    };
    // False before the first key.
    bool locate(float time, Span& span) const;

private:
    enum class CurveType { Linear, Stepped, Bezier };
    struct Curve {
        CurveType type = CurveType::Linear;
        float cx1 = 0, cy1 = 0, cx2 = 1, cy2 = 1;
    };
    static float solveBezier(const Curve& curve, float x);

    std::vector<float> _times;
    std::vector<Curve> _curves;
};

} // namespace engine
