/*
 * Turns lines, curves and point lists into rows of evenly spaced stamps. A draw call opens a pass
 * and cuts its path into targets for reach, which places stamps one draw step apart; _visitSprite
 * then colours, turns, scales and visits a sprite for each stamp. Passes nest: the outermost
 * starts a new path, while inner ones carry on from the last stamp point, which is how the
 * segments of a continuous line join. Fixed brush settings are written to the whole sprite pool,
 * whose first entry is the brush.
 */
#include "framework/nodes/RKPen.h"

#include "engine/render/Renderer.h"
#include "framework/nodes/RKCanvas.h"
#include "framework/nodes/RKCreate.h"
#include "framework/platform/RKLog.h"
#include "framework/platform/RKUtils.h"

#include <algorithm>
#include <cstdlib>

using namespace engine;

namespace {

// Fills the last stamp point until the first reach of a path replaces it. The code tests
// _firstStampPending, not this value.
constexpr float kNoPoint = -99999;

// Uniform in [0, 1) from the shared generator.
float unitRandom() { return static_cast<float>(std::rand() / (static_cast<double>(RAND_MAX) + 1.0)); }

// The four weights add up to 1: t = 0 gives p0, t = 1 gives p1, and t = 0.5 weighs the points 1/8,
// 3/8, 3/8 and 1/8.
Vec2 cubicPoint(const Vec2& p0, const Vec2& c1, const Vec2& c2, const Vec2& p1, float t) {
    float u = 1 - t;
    return p0 * (u * u * u) + c1 * (3 * u * u * t) + c2 * (3 * u * t * t) + p1 * (t * t * t);
}

// For a positive divisor the result lies in [0, divisor), also for negative values: -1 with 3
// gives 2, where % alone gives -1.
long long floorMod(long long value, long long divisor) {
    long long m = value % divisor;
    return m < 0 ? m + divisor : m;
}

} // namespace

RKPen* RKPen::create(const std::string& file) {
    return rkFinishCreate(new RKPen(), [&file](RKPen* pen) { return pen->init(file); });
}

bool RKPen::init(const std::string& file) {
    if (!Node::init()) {
        return false;
    }
    RKPenSprite* sprite = RKPenSprite::create(file);
    if (!sprite) {
        RKLog::line("RKPen::init", "brush image cannot be loaded: " + file);
        return false;
    }
    // brush() reads the front of the pool without a check, so the getters and stamps need this
    // entry.
    _pool.emplace_back(sprite);
    setIgnoreAnchorPointForPosition(false);
    setAnchorPoint(Vec2(0.5f, 0.5f));
    _fileName = file;
    return true;
}

// The pen shows nothing as a node in the scene; stamps come only from the drawing calls.
void RKPen::draw(Renderer*, const Mat4&, std::uint32_t) {}

// Every pool sprite is updated, not just the brush: a pooled sprite copies the brush only when it
// is created and is reused by later queued passes.
template <typename Apply>
void RKPen::forEachSprite(Apply apply) {
    for (auto& sprite : _pool) {
        apply(sprite.get());
    }
}

// ---- passes and continuous lines

void RKPen::beginDrawStep() {
    // Only the step from 0 to 1 starts a new path. Deeper levels keep the last stamp point, so the
    // spacing runs on across segments.
    if (++_drawNesting == 1) {
        _firstStampPending = true;
        _lastStampPoint = Vec2(kNoPoint, kNoPoint);
    }
}

void RKPen::endDrawStep() { _drawNesting = std::max(0, _drawNesting - 1); }

// During a continuous line the pen opens its own target, if it has one, in the canvas's current
// mode. Otherwise the stamps go to whatever target is already open.
void RKPen::beginDraw() {
    if (_lineRender && _drawingContinuousLine) {
        _lineRender->setRenderQueueMode(RKCanvas::isUseRenderQueueMode());
        _lineRender->begin();
    }
    beginDrawStep();
}

void RKPen::endDraw() {
    if (_lineRender && _drawingContinuousLine) {
        _lineRender->end();
        // Set back only after end, so that begin, the stamps and end all run in the same mode.
        _lineRender->setRenderQueueMode(true);
    }
    endDrawStep();
}

void RKPen::beginDrawContinuousLine() {
    _autoRotateStartPending = _autoRotate;
    _drawingContinuousLine = true;
    // Drops any level left open, so beginDrawStep reaches 1 and starts a new path. The line then
    // holds level 1, and each segment drawn in it runs at level 2.
    _drawNesting = 0;
    beginDrawStep();
}

void RKPen::endDrawContinuousLine() {
    // Still pending means that no stamp gave the line a direction, as with a tap shorter than one
    // step. One stamp is then placed at the last point, turned towards a random offset. This must
    // come before the line is closed, while beginDraw still opens the line's target and keeps the
    // last stamp point.
    if (_autoRotateStartPending) {
        beginDraw();
        Vec2 toward = _lastStampPoint + Vec2(static_cast<float>(RKUtils::randomInt(10)),
                                             static_cast<float>(RKUtils::randomInt(10)));
        _visitSprite(_lastStampPoint, _lastStampPoint, toward);
        endDraw();
        _autoRotateStartPending = false;
    }
    _drawingContinuousLine = false;
    endDrawStep();
}

// ---- segments and curves

void RKPen::drawLine(const Vec2& from, const Vec2& to) {
    beginDraw();
    reach(from, to);
    endDraw();
}

// The distance is measured from the last stamp, not from `from`, which counts only on a new path.
// With a step of 10 and a stamp at 0, targets at 4 and 8 place nothing, and a target at 12 places
// a stamp at 10.
void RKPen::reach(const Vec2& from, const Vec2& to) {
    Vec2 start = _lastStampPoint;
    if (_firstStampPending) {
        start = from;
        _lastStampPoint = from;
    }
    const float distance = start.distance(to);
    const auto step = static_cast<float>(_drawStep);
    if (distance < step) {
        if (_firstStampPending) {
            // With auto rotation a path this short has no usable direction yet, so only the point
            // is remembered.
            if (!_autoRotate) {
                _visitSprite(to, start, to);
            }
            _lastStampPoint = to;
            _firstStampPending = false;
        }
        return;
    }
    // A new path also stamps its start, unless auto rotation is on. From 0 to 25 with a step of 10
    // the stamps fall at 0, 10 and 20, and the last 5 count towards the next call. The distance is
    // at least one step here, so the division is never by zero.
    for (float t = (_firstStampPending && !_autoRotate) ? 0 : step; t <= distance; t += step) {
        Vec2 p = start + (to - start) * (t / distance);
        // The start of an auto-rotated continuous line is stamped late, once the first spaced
        // point shows which way to turn it.
        if (_autoRotateStartPending) {
            _visitSprite(start, start, p);
            _autoRotateStartPending = false;
        }
        _visitSprite(p, _lastStampPoint, p);
        _lastStampPoint = p;
    }
    _firstStampPending = false;
}

void RKPen::drawBezier(const Vec2& p0, const Vec2& c1, const Vec2& c2, const Vec2& p1) {
    beginDraw();
    _drawBezier(p0, c1, c2, p1);
    endDraw();
}

void RKPen::drawQuadraticBezier(const Vec2& p0, const Vec2& c, const Vec2& p1) {
    beginDraw();
    _drawQuadraticBezier(p0, c, p1);
    endDraw();
}

void RKPen::_drawBezier(const Vec2& p0, const Vec2& c1, const Vec2& c2, const Vec2& p1) {
    // One sample per 4 units of the control polygon's length: a polygon of 90 gives 22. Samples
    // are only targets; reach decides where stamps fall. A count of 0 skips the loop and leaves a
    // straight segment.
    const int count = static_cast<int>(p0.distance(c1) + c1.distance(c2) + c2.distance(p1)) / 4;
    for (int i = 0; i < count; ++i) {
        reach(p0, cubicPoint(p0, c1, c2, p1, static_cast<float>(i) / static_cast<float>(count)));
    }
    // The samples stop short of t = 1, so the end point needs its own call.
    reach(p0, p1);
}

void RKPen::_drawQuadraticBezier(const Vec2& p0, const Vec2& c, const Vec2& p1) {
    // Raises the quadratic curve to the same cubic one. For (0,0), (30,60), (60,0) the controls
    // become (20,40) and (40,40).
    Vec2 c1 = p0 + (c - p0) * (2.0f / 3.0f);
    _drawBezier(p0, c1, c1 + (p1 - p0) * (1.0f / 3.0f), p1);
}

RKPen::Controls RKPen::smoothControls(const Vec2& before, const Vec2& point, const Vec2& after, float smoothness) {
    float k = smoothness;
    // A smoothness of 0 derives k from the angle: up to 15 degrees gives 0, 60 gives (60 - 15) /
    // 90 / 3 = 1/6, and 135 or more gives 1/3.
    if (k == 0) {
        float angle = RKUtils::subDegree(RKUtils::twoPointDegreeNormal(before, point), RKUtils::twoPointDegreeNormal(after, point));
        k = angle <= 15 ? 0 : angle >= 135 ? 1.0f / 3 : (angle - 15) / 90 / 3;
    }
    const float incomingLength = before.distance(point);
    const float total = incomingLength + point.distance(after);
    // All three points coincide; dividing by the total would fail.
    if (total == 0) {
        return {point, point};
    }
    // Both controls lie on a line through the point parallel to before-after, so the curve passes
    // without a kink, and k is shared out by segment length. For x = 0, 10, 40 on a line and k =
    // 0.2, r is 0.05 and the controls fall at 8 and 16.
    const float r = incomingLength * k / total;
    const Vec2 across = before - after;
    return {point + across * r, point - across * (k - r)};
}

void RKPen::drawSmoothLine(const std::vector<Vec2>& points, float smoothness) {
    if (points.empty()) {
        return;
    }
    // A single point becomes a line of no length. The drawing goes through the virtual line and
    // curve methods, so a subclass that overrides those is served too.
    if (points.size() <= 2) {
        drawLine(points.front(), points.back());
    } else if (points.front() == points.back()) {
        drawClosedSmoothLine(points, smoothness);
    } else {
        drawOpenSmoothLine(points, smoothness);
    }
}

// Needs at least three points. The two end points have no controls of their own, so the first and
// last segments are quadratic; three points give just those two.
void RKPen::drawOpenSmoothLine(const std::vector<Vec2>& points, float smoothness) {
    const std::size_t last = points.size() - 1;
    std::vector<Controls> controls(points.size());
    for (std::size_t i = 1; i < last; ++i) {
        controls[i] = smoothControls(points[i - 1], points[i], points[i + 1], smoothness);
    }
    drawQuadraticBezier(points[0], controls[1].incoming, points[1]);
    for (std::size_t j = 1; j + 1 < last; ++j) {
        drawBezier(points[j], controls[j].outgoing, controls[j + 1].incoming, points[j + 1]);
    }
    drawQuadraticBezier(points[last - 1], controls[last - 1].outgoing, points[last]);
}

void RKPen::drawClosedSmoothLine(const std::vector<Vec2>& points, float smoothness) {
    // The last point repeats the first and gets no controls. For A, B, C, A the loop is 3, and A
    // takes C as its predecessor and B as its successor.
    const std::size_t loop = points.size() - 1;
    std::vector<Controls> controls(loop);
    for (std::size_t i = 0; i < loop; ++i) {
        controls[i] = smoothControls(points[(i + loop - 1) % loop], points[i], points[(i + 1) % loop], smoothness);
    }
    for (std::size_t j = 0; j < loop; ++j) {
        drawBezier(points[j], controls[j].outgoing, controls[(j + 1) % loop].incoming, points[j + 1]);
    }
}

// ---- stamps

RKPenSprite* RKPen::stampSprite() {
    if (!RKCanvas::isUseRenderQueueMode()) {
        return brush();
    }
    // The index starts at -1, so the first queued stamp uses the brush itself. It grows by one per
    // stamp, so a missing sprite is always the next one to append.
    auto index = static_cast<std::size_t>(++_batchIndex);
    if (index >= _pool.size()) {
        RKPenSprite* first = brush();
        RKPenSprite* sprite = RKPenSprite::createWithTexture(first->getTexture());
        sprite->setScale(first->getScale());
        sprite->setOpacity(first->getOpacity());
        sprite->setColor(first->getColor());
        sprite->setRotation(first->getRotation());
        sprite->setBlendFunc(first->getBlendFunc());
        _pool.emplace_back(sprite);
    }
    return _pool[index].get();
}

float RKPen::randomRotation() const {
    // Also keeps the modulo below from dividing by zero. A range of 30 gives whole degrees from
    // -29 to 30.
    if (_randomRotateRange <= 0) {
        return 0;
    }
    return static_cast<float>(_randomRotateRange - std::rand() % (2 * _randomRotateRange));
}

void RKPen::_visitSprite(const Vec2& position, const Vec2& from, const Vec2& to) {
    RKPenSprite* sprite = stampSprite();
    sprite->setPosition(position);
    // Random colours win over the gradient, and random rotation wins over auto rotation.
    if (_randomColorEveryPoint) {
        sprite->setColor(getPenRandomColor());
    } else if (_smoothColorEveryPoint) {
        sprite->setColor(getNextSmoothPenColor());
    }
    if (_randomRotate) {
        sprite->setRotation(randomRotation());
    } else if (_autoRotate) {
        sprite->setRotation(-RKUtils::twoPointDegreeNormal(to, from));
    }
    if (_minSize != _maxSize) {
        sprite->setScale(_minSize + (_maxSize - _minSize) * unitRandom());
    }
    // The identity parent makes the position count directly in the target's space, and the dirty
    // flag has the sprite take up its new transform.
    sprite->visit(Renderer::getInstance(), Mat4::identity(), FLAGS_TRANSFORM_DIRTY);
}

// ---- brush settings

void RKPen::setPenSize(float size) {
    _minSize = size;
    _maxSize = size;
    forEachSprite([size](RKPenSprite* s) { s->setScale(size); });
}

float RKPen::getPenSize() const { return brush()->getScale(); }

void RKPen::setRandomPenSize(float minimum, float maximum) {
    _minSize = minimum;
    _maxSize = maximum;
    // With equal limits stamping leaves the scale alone, so it must be set on the sprites here.
    if (minimum == maximum) {
        setPenSize(minimum);
    }
}

void RKPen::setDrawStep(int step) {
    // reach advances by this step; 0 would keep its loop from ending.
    if (step > 0) {
        _drawStep = step;
    }
}

void RKPen::setPenColor(const Color3B& color) {
    forEachSprite([&color](RKPenSprite* s) { s->setColor(color); });
}

Color3B RKPen::getPenColor() const { return brush()->getColor(); }

void RKPen::setPenOpacity(unsigned char opacity) {
    forEachSprite([opacity](RKPenSprite* s) { s->setOpacity(opacity); });
}

unsigned char RKPen::getPenOpacity() const { return brush()->getOpacity(); }

void RKPen::setPenRotate(float degrees) {
    forEachSprite([degrees](RKPenSprite* s) { s->setRotation(degrees); });
}

float RKPen::getPenRotation() const { return brush()->getRotation(); }

void RKPen::setPenBlendMode(const BlendFunc& blend) {
    forEachSprite([&blend](RKPenSprite* s) { s->setBlendFunc(blend); });
}

BlendFunc RKPen::getPenBlendMode() const { return brush()->getBlendFunc(); }

void RKPen::setPenEraserMode(bool on) {
    // Erasing adds no colour and scales the target by 1 - alpha: a stamp alpha of 0.25 leaves 75%.
    // Switching it off selects premultiplied blending, whatever mode was set before.
    setPenBlendMode(on ? BlendFunc{GL_ZERO, GL_ONE_MINUS_SRC_ALPHA} : BlendFunc{GL_ONE, GL_ONE_MINUS_SRC_ALPHA});
}

void RKPen::setAntiAliasTexParameters() { brush()->getTexture()->setAntiAliasTexParameters(); }

int RKPen::getPenTextureSize() const {
    Size size = brush()->getContentSize();
    float scale = brush()->getScale();
    return static_cast<int>(std::max(size.width * scale, size.height * scale));
}

void RKPen::setRandomPenRotate(bool on, int range) {
    _randomRotate = on;
    _randomRotateRange = range;
}

// ---- colours

void RKPen::setPenColorArray(const std::vector<Color3B>& colors) { _colors = colors; }

void RKPen::setSmoothPenColorEveryPoint(bool on, int steps) {
    // Stored first, because the random starting position is drawn from the step count.
    _smoothSteps = steps;
    _smoothColorEveryPoint = on;
    if (on) {
        randomSmoothPenColor();
    }
}

Color3B RKPen::getPenRandomColor() const {
    if (!_colors.empty()) {
        return _colors[static_cast<std::size_t>(RKUtils::randomInt(static_cast<int>(_colors.size())))];
    }
    auto r = static_cast<std::uint8_t>(RKUtils::randomInt(256));
    auto g = static_cast<std::uint8_t>(RKUtils::randomInt(256));
    auto b = static_cast<std::uint8_t>(RKUtils::randomInt(256));
    return {r, g, b};
}

void RKPen::randomPenColor() {
    if (_smoothColorEveryPoint) {
        // Moves only the place in the gradient; the colour shows from the next stamp on.
        randomSmoothPenColor();
    } else {
        setPenColor(getPenRandomColor());
    }
}

void RKPen::randomSmoothPenColor() {
    _smoothIndex = RKUtils::randomInt(static_cast<int>(_colors.size()));
    _smoothPosition = RKUtils::randomInt(smoothSteps());
}

Color3B RKPen::gradientColor() const {
    if (_colors.empty()) {
        return Color3B::WHITE;
    }
    const auto count = static_cast<long long>(_colors.size());
    // The index may be negative or past the end and is wrapped here. The last colour blends into
    // the first. From red to blue at position 5 of 20, f is 0.25 and the result is (191, 0, 63).
    const long long index = floorMod(_smoothIndex, count);
    const Color3B& from = _colors[static_cast<std::size_t>(index)];
    const Color3B& to = _colors[static_cast<std::size_t>((index + 1) % count)];
    const float f = std::clamp(static_cast<float>(_smoothPosition) / static_cast<float>(smoothSteps()), 0.0f, 1.0f);
    auto mix = [f](std::uint8_t a, std::uint8_t b) {
        return static_cast<std::uint8_t>(static_cast<float>(a) + (static_cast<float>(b) - static_cast<float>(a)) * f);
    };
    return {mix(from.r, to.r), mix(from.g, to.g), mix(from.b, to.b)};
}

Color3B RKPen::getNextSmoothPenColor() {
    if (_colors.empty()) {
        return Color3B::WHITE;
    }
    // Positions run up to and including the step count, where the pair's second colour is reached;
    // the next stamp starts the following pair at 0.
    if (++_smoothPosition > smoothSteps()) {
        _smoothPosition = 0;
        _smoothIndex = (floorMod(_smoothIndex, static_cast<long long>(_colors.size())) + 1) %
                       static_cast<long long>(_colors.size());
    }
    return gradientColor();
}

void RKPen::setSmoothPenColor(long long index, long long position) {
    const long long steps = smoothSteps();
    if (!_colors.empty() && (position > steps || position < -steps)) {
        // Whole pairs in the position move into the index, which must be worked out before the
        // position is reduced: with 10 steps and at least four colours, index 1 and position 25
        // become index 3 and position 5.
        index = floorMod(index + position / steps, static_cast<long long>(_colors.size()));
        position = floorMod(position, steps);
        if (position == 0) {
            position = steps;
        }
    }
    _smoothIndex = index;
    _smoothPosition = position;
    setPenColor(gradientColor());
}

// Holds one saved state; a second backup replaces the first. The gradient's place is saved with
// the colour, so the same sequence follows after a restore.
void RKPen::backupPenColor() {
    _savedColor = getPenColor();
    _savedSmoothIndex = _smoothIndex;
    _savedSmoothPosition = _smoothPosition;
}

void RKPen::restorePenColor() {
    setPenColor(_savedColor);
    _smoothIndex = _savedSmoothIndex;
    _smoothPosition = _savedSmoothPosition;
}

RKPen* RKPen::clone() {
    RKPen* copy = RKPen::create(_fileName);
    if (!copy) {
        return nullptr;
    }
    copy->setPenSize(getPenSize());
    // setPenSize has just set both limits to the current scale, so the random range must be copied
    // after it.
    copy->_minSize = _minSize;
    copy->_maxSize = _maxSize;
    copy->setPenColor(getPenColor());
    copy->setPenOpacity(getPenOpacity());
    copy->setPenRotate(getPenRotation());
    copy->setPenBlendMode(getPenBlendMode());
    copy->setDrawStep(_drawStep);
    return copy;
}
