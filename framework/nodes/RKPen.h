#pragma once

#include "engine/core/Color.h"
#include "engine/core/RefPtr.h"
#include "engine/core/Vec2.h"
#include "engine/nodes/Node.h"
#include "engine/nodes/RenderTexture.h"
#include "framework/nodes/RKPenSprite.h"

#include <string>
#include <vector>

// A brush stamped again and again along a path (points, segments, Bezier curves, smoothed point
// lists) into whatever render target is open when it stamps. Stamps are spaced a draw step apart and
// drawn with the identity parent transform: the pen's own transform plays no part. In the queued mode
// every stamp of a pass takes its own pool sprite (the pool only grows; the canvas resets the batch
// index after each flush); in the immediate mode the brush sprite draws each stamp at once.
// Main thread only.
class RKPen : public engine::Node {
public:
    // Null when the brush image cannot be loaded.
    static RKPen* create(const std::string& file);
    using engine::Node::init;
    bool init(const std::string& file);

    // ---- continuous lines and passes
    virtual void beginDrawContinuousLine();
    virtual void endDrawContinuousLine();
    bool isDrawContinuousLine() const { return _drawingContinuousLine; }
    void beginDraw();
    void endDraw();
    void beginDrawStep();
    void endDrawStep();
    // Begun by the pen itself during a continuous line; null for none.
    void setDrawContinuousLineRender(engine::RenderTexture* render) { _lineRender = render; }
    void resetBatchIndex() { _batchIndex = -1; }

    // ---- drawing
    virtual void drawLine(const engine::Vec2& from, const engine::Vec2& to);
    virtual void drawBezier(const engine::Vec2& p0, const engine::Vec2& c1, const engine::Vec2& c2,
                            const engine::Vec2& p1);
    virtual void drawQuadraticBezier(const engine::Vec2& p0, const engine::Vec2& c, const engine::Vec2& p1);
    // A list whose last point equals its first is drawn as a closed loop. A smoothness of 0 picks the
    // controls' length from the angle at each point.
    virtual void drawSmoothLine(const std::vector<engine::Vec2>& points, float smoothness);
    void _drawBezier(const engine::Vec2& p0, const engine::Vec2& c1, const engine::Vec2& c2, const engine::Vec2& p1);
    void _drawQuadraticBezier(const engine::Vec2& p0, const engine::Vec2& c, const engine::Vec2& p1);

    // ---- brush
    virtual void setPenSize(float size);
    virtual float getPenSize() const;
    void setRandomPenSize(float minimum, float maximum);
    virtual void setDrawStep(int step);
    int getDrawStep() const { return _drawStep; }
    void setPenColor(const engine::Color3B& color);
    engine::Color3B getPenColor() const;
    void setPenOpacity(unsigned char opacity);
    unsigned char getPenOpacity() const;
    void setPenRotate(float degrees);
    float getPenRotation() const;
    void setPenBlendMode(const engine::BlendFunc& blend);
    engine::BlendFunc getPenBlendMode() const;
    // Stamps clear the target where the brush is opaque.
    void setPenEraserMode(bool on);
    void setAntiAliasTexParameters();
    int getPenTextureSize() const;
    const std::string& getPenImageFileName() const { return _fileName; }
    // A range of 0 or below turns no stamp.
    void setRandomPenRotate(bool on, int range);
    void setPenAutoRotate(bool on) { _autoRotate = on; }
    bool isPenAutoRotate() const { return _autoRotate; }

    // ---- colours
    void setPenColorArray(const std::vector<engine::Color3B>& colors);
    void setRandomPenColorEveryPoint(bool on) { _randomColorEveryPoint = on; }
    bool isRandomPenColorEveryPoint() const { return _randomColorEveryPoint; }
    // Steps below 1 count as 1.
    void setSmoothPenColorEveryPoint(bool on, int steps);
    bool isSmoothPenColorEveryPoint() const { return _smoothColorEveryPoint; }
    engine::Color3B getPenRandomColor() const;
    virtual void randomPenColor();
    void randomSmoothPenColor();
    // The next colour of the gradient through the list, steps stamps per pair; white without colours.
    engine::Color3B getNextSmoothPenColor();
    void setSmoothPenColor(long long index, long long position);
    virtual void backupPenColor();
    virtual void restorePenColor();

    virtual bool isDoublePen() const { return false; }
    // A single pen with this one's brush, size, colour, opacity, rotation, blend function and step.
    virtual RKPen* clone();

    using engine::Node::draw;
    void draw(engine::Renderer* renderer, const engine::Mat4& transform, std::uint32_t flags) override;

protected:
    RKPen() = default;

    // One stamp at position, turned (with auto rotation) along from -> to.
    virtual void _visitSprite(const engine::Vec2& position, const engine::Vec2& from, const engine::Vec2& to);

private:
    struct Controls {
        engine::Vec2 incoming;
        engine::Vec2 outgoing;
    };
    static Controls smoothControls(const engine::Vec2& before, const engine::Vec2& point, const engine::Vec2& after,
                                   float smoothness);
    void drawOpenSmoothLine(const std::vector<engine::Vec2>& points, float smoothness);
    void drawClosedSmoothLine(const std::vector<engine::Vec2>& points, float smoothness);
    // Step 2 of a segment: stamps from the last stamp point (from, when a new path starts) to `to`.
    void reach(const engine::Vec2& from, const engine::Vec2& to);
    RKPenSprite* brush() const { return _pool.front().get(); }
    RKPenSprite* stampSprite();
    engine::Color3B gradientColor() const;
    int smoothSteps() const { return _smoothSteps < 1 ? 1 : _smoothSteps; }
    float randomRotation() const;
    template <typename Apply>
    void forEachSprite(Apply apply);

    std::string _fileName;
    // The brush sprite first.
    std::vector<engine::RefPtr<RKPenSprite>> _pool;
    int _batchIndex = -1;
    engine::Vec2 _lastStampPoint;
    bool _firstStampPending = false;
    int _drawStep = 1;
    int _drawNesting = 0;
    bool _randomColorEveryPoint = false;
    std::vector<engine::Color3B> _colors;
    bool _smoothColorEveryPoint = false;
    int _smoothSteps = 1;
    long long _smoothIndex = 0;
    long long _smoothPosition = 0;
    engine::Color3B _savedColor{0, 0, 0};
    long long _savedSmoothIndex = 0;
    long long _savedSmoothPosition = 0;
    bool _drawingContinuousLine = false;
    engine::RefPtr<engine::RenderTexture> _lineRender;
    bool _randomRotate = false;
    int _randomRotateRange = 0;
    bool _autoRotate = false;
    bool _autoRotateStartPending = false;
    float _minSize = 1;
    float _maxSize = 1;
};
