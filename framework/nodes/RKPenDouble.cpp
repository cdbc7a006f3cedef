/*
 * Drives an outer pen, the base class, and an inner child pen along the same path, outer first.
 * Lines, curves, size, step and the start and end of a continuous line go to both; colour,
 * opacity, rotation and blending reach only the outer pen. Smoothed lists need no override, as the
 * base draws them through the virtual methods here.
 */
#include "framework/nodes/RKPenDouble.h"

#include "framework/nodes/RKCreate.h"

using namespace engine;

RKPenDouble* RKPenDouble::create(const std::string& outerFile, unsigned char outerOpacity,
                                 const std::string& innerFile) {
    return rkFinishCreate(new RKPenDouble(), [&](RKPenDouble* pen) { return pen->init(outerFile, outerOpacity, innerFile); });
}

bool RKPenDouble::init(const std::string& outerFile, unsigned char outerOpacity, const std::string& innerFile) {
    if (!RKPen::init(outerFile)) {
        return false;
    }
    setPenOpacity(outerOpacity);
    _inner = RKPen::create(innerFile);
    if (!_inner) {
        return false;
    }
    // _inner is a plain pointer, so the inner pen must stay a child for as long as it is used.
    addChild(_inner, 1);
    return true;
}

void RKPenDouble::setPenRender(RenderTexture* outer, RenderTexture* inner) {
    setDrawContinuousLineRender(outer);
    _inner->setDrawContinuousLineRender(inner);
}

void RKPenDouble::beginDrawContinuousLine() {
    RKPen::beginDrawContinuousLine();
    _inner->beginDrawContinuousLine();
}

void RKPenDouble::endDrawContinuousLine() {
    RKPen::endDrawContinuousLine();
    _inner->endDrawContinuousLine();
}

void RKPenDouble::drawLine(const Vec2& from, const Vec2& to) {
    RKPen::drawLine(from, to);
    _inner->drawLine(from, to);
}

void RKPenDouble::drawBezier(const Vec2& p0, const Vec2& c1, const Vec2& c2, const Vec2& p1) {
    RKPen::drawBezier(p0, c1, c2, p1);
    _inner->drawBezier(p0, c1, c2, p1);
}

void RKPenDouble::drawQuadraticBezier(const Vec2& p0, const Vec2& c, const Vec2& p1) {
    // The base version works through non-virtual helpers, so the inner pen gets the curve once,
    // from the next line.
    RKPen::drawQuadraticBezier(p0, c, p1);
    _inner->drawQuadraticBezier(p0, c, p1);
}

void RKPenDouble::setPenSize(float size) {
    RKPen::setPenSize(size);
    _inner->setPenSize(size);
}

float RKPenDouble::getPenSize() const { return RKPen::getPenSize(); }

void RKPenDouble::setDrawStep(int step) {
    RKPen::setDrawStep(step);
    _inner->setDrawStep(step);
}
