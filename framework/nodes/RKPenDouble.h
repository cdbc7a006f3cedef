#pragma once

#include "framework/nodes/RKPen.h"

#include <string>

// Two pens drawn together: this one is the outer pen, the inner one (its child) draws the same path
// over it. During a canvas stroke each draws into its own render texture, which the canvas lays one
// over the other for an outlined stroke. Main thread only.
class RKPenDouble : public RKPen {
public:
    // Null when either brush image cannot be loaded.
    static RKPenDouble* create(const std::string& outerFile, unsigned char outerOpacity, const std::string& innerFile);
    using RKPen::init;
    bool init(const std::string& outerFile, unsigned char outerOpacity, const std::string& innerFile);

    // The targets of the outer and of the inner pen while a continuous line lasts; null for none.
    void setPenRender(engine::RenderTexture* outer, engine::RenderTexture* inner);
    RKPen* getInnerPen() const { return _inner; }

    void beginDrawContinuousLine() override;
    void endDrawContinuousLine() override;
    void drawLine(const engine::Vec2& from, const engine::Vec2& to) override;
    void drawBezier(const engine::Vec2& p0, const engine::Vec2& c1, const engine::Vec2& c2,
                    const engine::Vec2& p1) override;
    void drawQuadraticBezier(const engine::Vec2& p0, const engine::Vec2& c, const engine::Vec2& p1) override;
    void setPenSize(float size) override;
    float getPenSize() const override;
    void setDrawStep(int step) override;
    bool isDoublePen() const override { return true; }

protected:
    RKPenDouble() = default;

private:
    RKPen* _inner = nullptr;
};
