/*
 * Lets a pen paint into a render texture, by program or by touch, with an undo history of images.
 * A touch runs through doTouchBegan, doTouchMoved and doTouchEnded, and each piece of line is
 * drawn between beginDraw and endDraw. Depending on the pen and the options, a stroke goes
 * straight to _mainRender or first to _tempRender, which endContinuousLine then merges into the
 * canvas or hides. _strokeInProgress and _strokeTouchId tie a stroke to one touch, and endStroke
 * closes it when the pen changes, touch drawing is switched off or the canvas leaves the stage.
 */
#include "framework/nodes/RKCanvas.h"

#include "engine/events/Touch.h"
#include "engine/nodes/Sprite.h"
#include "engine/render/Renderer.h"
#include "framework/nodes/RKCreate.h"
#include "framework/nodes/RKPenDouble.h"
#include "framework/platform/RKLog.h"
#include "framework/platform/RKUtils.h"

#include <algorithm>
#include <cstdlib>
#include <string>

using namespace engine;

namespace {

// The main render sits at 0, so the order upwards is canvas, temporary stroke, the two pen
// renders, pen.
constexpr int kTemporaryZ = 10;
constexpr int kPenRenderAZ = 98;
constexpr int kPenRenderBZ = 99;
constexpr int kPenZ = 100;
// Raw points of a smoothed stroke are kept no closer than this.
constexpr float kSmoothPointSpacing = 5;

void visitInto(Node* node) { node->visit(Renderer::getInstance(), Mat4::identity(), FLAGS_TRANSFORM_DIRTY); }

} // namespace

// Shared by all canvases. It applies only between beginRender and endRender and inside
// clearRender; after that each render texture is put back to queue mode.
bool RKCanvas::s_useRenderQueueMode = true;

RKCanvas::RKCanvas() { setTouchSwallowsTouches(true); }

RKCanvas* RKCanvas::create(float width, float height) {
    // Fractions are cut off before the test: 100.7 becomes 100, and 0.9 becomes 0 and is refused.
    const auto w = static_cast<int>(width);
    const auto h = static_cast<int>(height);
    if (w < 1 || h < 1) {
        RKLog::line("RKCanvas::create", "no canvas of " + std::to_string(w) + " x " + std::to_string(h));
        return nullptr;
    }
    return rkFinishCreate(new RKCanvas(), [w, h](RKCanvas* canvas) {
        if (!canvas->init()) {
            return false;
        }
        canvas->setCanvasSize(w, h);
        // setCanvasSize returns nothing, so a failed render texture shows only as a null
        // _mainRender.
        return canvas->_mainRender != nullptr;
    });
}

bool RKCanvas::init() {
    if (!RKLayer::init()) {
        return false;
    }
    RKUtils::randomize();
    return true;
}

// ---- size, pen, renders

void RKCanvas::setCanvasSize(int width, int height) {
    if (width < 1 || height < 1) {
        RKLog::line("setCanvasSize", "size refused: " + std::to_string(width) + " x " + std::to_string(height));
        return;
    }
    // The same size again keeps the picture and the undo history untouched.
    if (width == _width && height == _height) {
        return;
    }
    _width = width;
    _height = height;
    _touchRect = Rect(0, 0, static_cast<float>(width), static_cast<float>(height));
    setContentSize(Size(static_cast<float>(width), static_cast<float>(height)));
    // The old picture is carried over into the new render.
    recreateRender(true);
    // The stored images have the old size and no longer fit the new texture, so the history is
    // dropped and listeners are told.
    clearUndo(true);
}

Size RKCanvas::getCanvasSize() const { return Size(static_cast<float>(_width), static_cast<float>(_height)); }

void RKCanvas::setPen(RKPen* pen) {
    if (pen == _pen) {
        return;
    }
    // The running stroke must end with the pen that began it, so this comes before _pen changes.
    endStroke(nullptr);
    if (_pen) {
        removeChild(_pen, true);
    }
    _pen = pen;
    if (_pen) {
        addChild(_pen, kPenZ);
    }
}

Sprite* RKCanvas::getCanvasSprite() const { return _mainRender ? _mainRender->getSprite() : nullptr; }

RenderTexture* RKCanvas::_createRender() {
    RenderTexture* render = RenderTexture::create(_width, _height);
    if (!render) {
        return nullptr;
    }
    render->getTexture()->setAntiAliasTexParameters();
    clearRender(render, 0, 0, 0, 0);
    render->setIgnoreAnchorPointForPosition(false);
    render->setAnchorPoint(Vec2(0.5f, 0.5f));
    // Integer halves keep the position on whole units: a width of 101 gives 50.
    render->setPosition(static_cast<float>(_width / 2), static_cast<float>(_height / 2));
    return render;
}

RenderTexture* RKCanvas::hiddenChild(RKCanvas* canvas, int zOrder) {
    RenderTexture* render = canvas->_createRender();
    if (render) {
        // A helper render stays hidden until a stroke needs it.
        render->setVisible(false);
        canvas->addChild(render, zOrder);
    }
    return render;
}

// Takes the field by reference and nulls it, because the fields are plain pointers and the create
// methods test them for null to decide whether to build.
void RKCanvas::removeRender(RenderTexture*& render) {
    if (render) {
        removeChild(render, true);
        render = nullptr;
    }
}

void RKCanvas::createTempRender() {
    if (!_tempRender) {
        _tempRender = hiddenChild(this, kTemporaryZ);
    }
}

void RKCanvas::recreateTempRender() {
    removeRender(_tempRender);
    createTempRender();
}

void RKCanvas::createPenRender() {
    if (!_penRenderA) {
        _penRenderA = hiddenChild(this, kPenRenderAZ);
        _penRenderB = hiddenChild(this, kPenRenderBZ);
    }
}

void RKCanvas::recreatePenRender() {
    removeRender(_penRenderA);
    removeRender(_penRenderB);
    createPenRender();
}

void RKCanvas::recreateRender(bool flipped) {
    // Holds the old texture past the removal of its render, so that it can still be drawn into the
    // new one.
    RefPtr<Texture2D> old = _mainRender ? _mainRender->getTexture() : nullptr;
    removeRender(_mainRender);
    _mainRender = _createRender();
    if (!_mainRender) {
        RKLog::line("recreateRender", "render texture failed");
        return;
    }
    addChild(_mainRender, 0);
    if (old) {
        drawTextureInto(_mainRender, old.get(), flipped);
    }
    // The temporary render has to match the canvas size, so it is rebuilt along with the main one.
    recreateTempRender();
}

void RKCanvas::drawTextureInto(RenderTexture* target, Texture2D* texture, bool mirrored) {
    Sprite* sprite = Sprite::createWithTexture(texture);
    const Size size = target->getTexture()->getContentSize();
    // The picture is centred and not stretched to the target: a 100 x 100 texture in a 200 x 200
    // canvas covers 50 to 150 each way.
    sprite->setPosition(static_cast<float>(static_cast<int>(size.width) / 2),
                        static_cast<float>(static_cast<int>(size.height) / 2));
    if (mirrored) {
        sprite->setScaleY(-1);
    }
    beginRender(target);
    visitInto(sprite);
    endRender(target);
    // Runs the queued commands while the sprite and its texture are still alive.
    flushRenderer();
}

// ---- the queue protocol

void RKCanvas::flushRenderer() { Renderer::getInstance()->render(); }

void RKCanvas::clearRender(RenderTexture* render, float r, float g, float b, float a) {
    render->setRenderQueueMode(s_useRenderQueueMode);
    render->clear(r, g, b, a);
    render->setRenderQueueMode(true);
}

void RKCanvas::beginRender(RenderTexture* render) {
    render->setRenderQueueMode(s_useRenderQueueMode);
    render->begin();
}

void RKCanvas::endRender(RenderTexture* render) {
    render->end();
    render->setRenderQueueMode(true);
}

// ---- drawing by program

bool RKCanvas::drawsOnTemporary() const {
    // True only inside a continuous line, so single draws by program go to the main render
    // whatever the touch options are.
    return (_temporaryStroke || _smoothOnRelease) && _pen->isDrawContinuousLine();
}

void RKCanvas::beginDraw() {
    if (!_pen) {
        return;
    }
    if (_pen->isDoublePen() && _pen->isDrawContinuousLine()) {
        // A double pen draws into its own two renders, so no target is opened here; endDraw
        // combines them.
        _penRenderA->setVisible(true);
        _penRenderB->setVisible(true);
    } else if (drawsOnTemporary()) {
        beginRender(_tempRender);
    } else {
        beginRender(_mainRender);
    }
}

void RKCanvas::endDraw() {
    if (!_pen) {
        return;
    }
    if (_pen->isDoublePen() && _pen->isDrawContinuousLine()) {
        // The two pen renders hold the whole stroke so far, so the temporary render is cleared and
        // composed anew each time instead of being added to.
        clearRender(_tempRender, 0, 0, 0, 0);
        beginRender(_tempRender);
        visitInto(_penRenderA);
        visitInto(_penRenderB);
        endRender(_tempRender);
        _penRenderA->setVisible(false);
        _penRenderB->setVisible(false);
    } else if (drawsOnTemporary()) {
        endRender(_tempRender);
    } else {
        endRender(_mainRender);
    }
    if (s_useRenderQueueMode) {
        // The queued drawing runs before the pen's batch index starts over, so commands still
        // waiting are not affected by the reset.
        flushRenderer();
        _pen->resetBatchIndex();
    }
}

void RKCanvas::beginDrawWithClear(float r, float g, float b, float a) {
    clear(r, g, b, a);
    beginDraw();
}

// beginDraw and endDraw accept a missing pen, but the draw calls go straight to it, so a pen must
// be set before them.
void RKCanvas::drawLine(const Vec2& from, const Vec2& to) { _pen->drawLine(from, to); }

// A point is a line of zero length.
void RKCanvas::drawPoint(const Vec2& point) { _pen->drawLine(point, point); }

void RKCanvas::drawBezier(const Vec2& p0, const Vec2& c1, const Vec2& c2, const Vec2& p1) {
    _pen->drawBezier(p0, c1, c2, p1);
}

void RKCanvas::drawSmoothLine(const std::vector<Vec2>& points, float smoothness) {
    _pen->drawSmoothLine(points, smoothness);
}

void RKCanvas::clear(float r, float g, float b, float a) {
    if (!s_useRenderQueueMode) {
        // An immediate clear would overtake drawing still in the queue, which would then reappear
        // on the cleared canvas.
        flushRenderer();
    }
    clearRender(_mainRender, r, g, b, a);
}

void RKCanvas::clearWithRandomColor() {
    if (!_randomColors.empty()) {
        const Color3B& c = _randomColors[static_cast<std::size_t>(RKUtils::randomInt(static_cast<int>(_randomColors.size())))];
        // Colour bytes become fractions: 51 gives 0.2 and 255 gives 1.
        clear(c.r / 255.0f, c.g / 255.0f, c.b / 255.0f, 1);
        return;
    }
    constexpr float kScale = 1.0f / 2147483648.0f;
    const float r = static_cast<float>(std::rand()) * kScale;
    const float g = static_cast<float>(std::rand()) * kScale;
    const float b = static_cast<float>(std::rand()) * kScale;
    clear(r, g, b, 1);
}

void RKCanvas::drawSprite(Sprite* sprite, const Vec2& position) {
    // The caller's sprite is moved and keeps this position afterwards.
    sprite->setPosition(position);
    beginRender(_mainRender);
    visitInto(sprite);
    endRender(_mainRender);
    flushRenderer();
}

void RKCanvas::beginRenderVisit() { beginRender(_mainRender); }

void RKCanvas::endRenderVisit(bool) { endRender(_mainRender); }

// ---- images

Image* RKCanvas::getCanvasImageNew() {
    // Drawing still in the queue would be absent from the image read below.
    flushRenderer();
    return _mainRender->newImage(true);
}

bool RKCanvas::readCanvasImage(Image* image) {
    flushRenderer();
    return _mainRender->readToImage(image, true);
}

// ---- touch drawing

void RKCanvas::setTouchDrawEnabled(bool on, bool temporaryStroke, bool smoothOnRelease, bool noDrawingWhileMoving) {
    if (!on) {
        // Ends the stroke before the options below change, because endContinuousLine decides by
        // them whether the stroke is kept.
        endStroke(nullptr);
    }
    _touchDrawEnabled = on;
    _temporaryStroke = temporaryStroke;
    _smoothOnRelease = smoothOnRelease;
    _noDrawingWhileMoving = noDrawingWhileMoving;
}

void RKCanvas::setTouchDrawOffset(const Vec2& offset, bool inNodeSpace) {
    _touchDrawOffset = offset;
    _offsetInNodeSpace = inNodeSpace;
}

Vec2 RKCanvas::toCanvasPoint(Touch* touch) const {
    // In node space the offset is added after the conversion and so scales with the canvas. On a
    // canvas shown at twice its size, an offset of 20 stays 20 canvas units this way, but becomes
    // 10 when added to the screen location.
    Vec2 point = _offsetInNodeSpace ? convertToNodeSpace(touch->getLocation()) + _touchDrawOffset
                                    : convertToNodeSpace(touch->getLocation() + _touchDrawOffset);
    if (_flipY) {
        // Turns the point over within the canvas: with a height of 100, y = 30 becomes 70.
        point.y = static_cast<float>(_height) - point.y;
    }
    return point;
}

bool RKCanvas::touchBegan(Touch* touch, Event* event) {
    // A second finger is refused while a stroke runs.
    if (!touch || !_touchDrawEnabled || !isEnabled() || _strokeInProgress) {
        return false;
    }
    // The test uses the point that would be drawn, offset and flip included, not the finger's own
    // place.
    if (!_touchDrawOutside && !_touchRect.containsPoint(toCanvasPoint(touch))) {
        return false;
    }
    RKBase::touchBegan(touch, event);
    _strokeTouchId = touch->getId();
    doTouchBegan(touch);
    return true;
}

void RKCanvas::touchMoved(Touch* touch, Event* event) {
    if (!touch || !_touchDrawEnabled || touch->getId() != _strokeTouchId) {
        return;
    }
    RKBase::touchMoved(touch, event);
    doTouchMoved(touch);
}

void RKCanvas::touchEnded(Touch* touch, Event* event) {
    if (!touch || !_touchDrawEnabled || touch->getId() != _strokeTouchId) {
        return;
    }
    RKBase::touchEnded(touch, event);
    endStroke(touch);
}

void RKCanvas::touchCancelled(Touch* touch, Event* event) {
    // RKBase ends through touchEnded only the touches it accepted itself.
    RKBase::touchCancelled(touch, event);
    // If the base call already came back through touchEnded, the id is -1 by now and the stroke is
    // not ended twice.
    if (touch && touch->getId() == _strokeTouchId) {
        endStroke(touch);
    }
}

// Null stands for an end without a touch, and the end callback then receives null too. The id is
// reset even when no stroke was begun, as happens without a pen.
void RKCanvas::endStroke(Touch* touch) {
    _strokeTouchId = -1;
    if (_strokeInProgress) {
        doTouchEnded(touch);
    }
}

void RKCanvas::doTouchBegan(Touch* touch) {
    if (!_pen) {
        return;
    }
    _strokeInProgress = true;
    const Vec2 point = toCanvasPoint(touch);
    if (_onTouchDrawBegan) {
        _onTouchDrawBegan(this, touch);
    }
    if (isEnableUndo()) {
        // The snapshot is taken before the first dot and after the began callback, so undo removes
        // the stroke but keeps what the callback drew.
        pushUndo();
    }
    _lastTouchPoint = point;
    if (_smoothOnRelease) {
        _touchPoints.clear();
        _smoothPoints.clear();
        _touchPoints.push_back(point);
        // redrawSmoothed puts this colour back, so the redraw starts with the same colour as the
        // first pass.
        _pen->backupPenColor();
    }
    // Has to come before beginDraw, which picks its target by the pen's continuous-line state and
    // needs the helper renders to exist.
    beginContinuousLine(true);
    beginDraw();
    drawPoint(_lastTouchPoint);
    endDraw();
    if (_onTouchDrawBeganAfter) {
        _onTouchDrawBeganAfter(this, touch);
    }
}

void RKCanvas::doTouchMoved(Touch* touch) {
    if (!_pen || _noDrawingWhileMoving) {
        return;
    }
    const Vec2 point = toCanvasPoint(touch);
    if (_smoothOnRelease) {
        // The distance is taken from the last kept point, which a skipped move leaves alone, so
        // slow moves add up: steps of 2 are skipped at 2 and 4 and kept at 6.
        if (point.distance(_lastTouchPoint) < kSmoothPointSpacing) {
            return;
        }
        _touchPoints.push_back(point);
    }
    beginDraw();
    drawLine(_lastTouchPoint, point);
    endDraw();
    _lastTouchPoint = point;
    if (_onTouchDrawing) {
        _onTouchDrawing(this, touch);
    }
}

void RKCanvas::doTouchEnded(Touch* touch) {
    if (!_pen) {
        return;
    }
    // The stroke is finished on the canvas before the callback runs, so the callback finds the
    // final picture.
    endContinuousLine(true);
    if (_onTouchDrawEnd) {
        _onTouchDrawEnd(this, touch);
    }
    _strokeInProgress = false;
}

void RKCanvas::clearPenRenders() {
    clearRender(_penRenderA, 0, 0, 0, 0);
    clearRender(_penRenderB, 0, 0, 0, 0);
}

void RKCanvas::beginContinuousLine(bool directDrawing) {
    if (_pen->isDoublePen()) {
        createPenRender();
        // The renders are reused between strokes, so the last stroke has to be wiped first.
        clearPenRenders();
        static_cast<RKPenDouble*>(_pen)->setPenRender(_penRenderA, _penRenderB);
    }
    if (_pen->isDoublePen() || !directDrawing || _temporaryStroke || _smoothOnRelease) {
        createTempRender();
        clearRender(_tempRender, 0, 0, 0, 0);
        // Visibility doubles as the sign for endContinuousLine that this stroke used the temporary
        // render.
        _tempRender->setVisible(true);
    }
    _pen->beginDrawContinuousLine();
}

void RKCanvas::redrawSmoothed() {
    _pen->restorePenColor();
    computeBezierCurveKeyPoint(_touchPoints, _smoothPoints);
    // Ending and beginning the line again lets the pen start the redraw as a new stroke, while
    // drawsOnTemporary still finds a continuous line.
    _pen->endDrawContinuousLine();
    _pen->beginDrawContinuousLine();
    if (_pen->isDoublePen()) {
        clearPenRenders();
    }
    // The raw stroke is removed, or it would show beneath the smoothed one.
    clearRender(_tempRender, 0, 0, 0, 0);
    beginDraw();
    _pen->drawSmoothLine(_smoothPoints, 0);
    endDraw();
}

void RKCanvas::commitTemporary() {
    beginRender(_mainRender);
    visitInto(_tempRender);
    endRender(_mainRender);
    flushRenderer();
    // Hidden only after the visit that copies it, since its content is now part of the main
    // render.
    _tempRender->setVisible(false);
}

void RKCanvas::endContinuousLine(bool applyReleaseOptions) {
    if (_tempRender && _tempRender->isVisible()) {
        // A temporary stroke is dropped and never reaches the main render. This test comes first,
        // so with both options on no smoothing is done.
        if (applyReleaseOptions && _temporaryStroke) {
            _tempRender->setVisible(false);
        } else {
            // A smoothed stroke is kept: its redraw is committed like any other stroke.
            if (applyReleaseOptions && _smoothOnRelease) {
                redrawSmoothed();
            }
            commitTemporary();
        }
    }
    const bool autoRotate = _pen->isPenAutoRotate();
    if (autoRotate) {
        beginDraw();
    }
    _pen->endDrawContinuousLine();
    if (autoRotate) {
        endDraw();
    }
    if (_pen->isDoublePen()) {
        // Takes the renders back from the pen; beginContinuousLine hands them over again for the
        // next stroke.
        static_cast<RKPenDouble*>(_pen)->setPenRender(nullptr, nullptr);
    }
}

namespace {

// The index of the sharpest point strictly between first and last; last when there is none.
std::size_t sharpestBetween(const std::vector<Vec2>& points, std::size_t first, std::size_t last) {
    std::size_t best = last;
    float bestAngle = 0;
    for (std::size_t j = first + 1; j < last; ++j) {
        // The angle lies between the directions to the two neighbours: 180 degrees on a straight
        // run and 90 at a right-angled corner, so the smallest is the sharpest. On a tie the
        // earlier point stays.
        float angle = RKUtils::subDegree(RKUtils::twoPointDegreeNormal(points[j - 1], points[j]),
                                         RKUtils::twoPointDegreeNormal(points[j + 1], points[j]));
        if (best == last || angle < bestAngle) {
            best = j;
            bestAngle = angle;
        }
    }
    return best;
}

} // namespace

// Keeps the end points and a point near each change of direction. For (0,0), (6,0), (12,0),
// (12,6), (12,12) the first step sets the reference direction; at (12,6) the length is 18 and the
// direction from the anchor is about 27 degrees off, so the corner (12,0) is kept and (12,6)
// becomes the anchor. The result is (0,0), (12,0), (12,12).
void RKCanvas::computeBezierCurveKeyPoint(const std::vector<Vec2>& points, std::vector<Vec2>& keys) {
    keys.clear();
    // With fewer than three points there is nothing between the ends to choose from.
    if (points.size() < 3) {
        keys = points;
        return;
    }
    keys.push_back(points.front());
    Vec2 anchor = points.front();
    float length = 0;
    bool hasReference = false;
    float reference = 0;
    std::size_t mark = 0;
    for (std::size_t i = 1; i < points.size(); ++i) {
        if (i == points.size() - 1) {
            keys.push_back(points[i]);
            break;
        }
        length += points[i - 1].distance(points[i]);
        const float theta = RKUtils::twoPointDegreeNormal(points[i], anchor);
        if (!hasReference) {
            reference = theta;
            hasReference = true;
            mark = i;
            // The first point after an anchor only sets the direction that later points are
            // compared with.
            continue;
        }
        // Both limits must be passed, so a jitter over a short distance does not make a key.
        if (RKUtils::subDegree(theta, reference) > 5 && length > 10) {
            keys.push_back(points[sharpestBetween(points, mark, i)]);
            anchor = points[i];
            length = 0;
            hasReference = false;
        }
    }
}

// ---- undo

void RKCanvas::setEnableUndo(bool on, long maximum, UndoList* list) {
    if (!on) {
        releaseUndoTextures();
        return;
    }
    if (list) {
        releaseUndoTextures();
        _undo = std::move(*list);
        // A moved-from container has no promised content, so the caller's list is emptied
        // explicitly.
        list->clear();
    } else if (_undoEnabled) {
        clearUndo(false);
    } else {
        // clearUndo does nothing while undo is off, so the list is cleared directly.
        _undo.clear();
    }
    _undoEnabled = true;
    // At least one step is kept: a maximum of 0 or less becomes 1.
    _undoMaximum = std::max(1L, maximum);
}

void RKCanvas::doEventUndoChanged(CanvasUndoType type) {
    if (_onUndoChanged) {
        _onUndoChanged(this, type);
    }
}

void RKCanvas::pushUndo() {
    if (!_undoEnabled) {
        return;
    }
    // Drawing still in the queue has to reach the texture, or the snapshot would lack it.
    flushRenderer();
    // Taken before the oldest is dropped, so that a failed read loses nothing.
    Image* image = _mainRender->newImage(false);
    if (!image) {
        RKLog::line("pushUndo", "get render image failed.");
        return;
    }
    const bool dropOldest = static_cast<long>(_undo.size()) >= _undoMaximum;
    if (dropOldest) {
        // Makes room for one more: with a maximum of 3, a list of 3 loses 1, and an adopted list
        // of 5 loses 3. Either way 2 remain and the push brings it back to 3.
        _undo.erase(_undo.begin(), _undo.begin() + (static_cast<long>(_undo.size()) - _undoMaximum + 1));
        RKLog::line("pushUndo", "pop first: " + std::to_string(_undo.size()));
    }
    _undo.emplace_back(image);
    doEventUndoChanged(dropOldest ? CANVAS_UNDO_PUSHED_DROPPING_OLDEST : CANVAS_UNDO_PUSHED);
    RKLog::line("pushUndo", "push undo: " + std::to_string(_undo.size()));
}

bool RKCanvas::undo() {
    if (!isUndoAble()) {
        return false;
    }
    RKLog::line("undo", "undo: " + std::to_string(_undo.size()));
    // A queued pass must not run over the restored picture.
    flushRenderer();
    Texture2D* texture = _mainRender->getTexture();
    texture->updateWithImage(_undo.back().get());
    texture->setAntiAliasTexParameters();
    // Removed only after the upload, which still reads the image.
    _undo.pop_back();
    doEventUndoChanged(CANVAS_UNDO_POPPED);
    return true;
}

void RKCanvas::clearUndo(bool notify) {
    if (!_undoEnabled) {
        return;
    }
    _undo.clear();
    if (notify) {
        doEventUndoChanged(CANVAS_UNDO_CLEARED);
    }
}

void RKCanvas::releaseUndoTextures() {
    clearUndo(false);
    _undoEnabled = false;
}

// ---- copies

void RKCanvas::cloneTo(RKCanvas* target) {
    clearRender(target->_mainRender, 0, 0, 0, 0);
    drawTextureInto(target->_mainRender, _mainRender->getTexture(), true);
    // The copy gets a pen of its own, since a pen is a child of its canvas.
    target->setPen(_pen ? _pen->clone() : nullptr);
}

RKBase* RKCanvas::clone(bool withCallbacks, bool withPlainChildren) {
    RKCanvas* copy = RKCanvas::create(static_cast<float>(_width), static_cast<float>(_height));
    if (!copy) {
        return nullptr;
    }
    copy->setIgnoreAnchorPointForPosition(isIgnoreAnchorPointForPosition());
    copyProperties(this, copy, withCallbacks);
    cloneTo(copy);
    copy->setTouchDrawEnabled(_touchDrawEnabled, _temporaryStroke, _smoothOnRelease, _noDrawingWhileMoving);
    copy->setTouchDrawOffset(_touchDrawOffset, true);
    copy->_flipY = _flipY;
    copy->_touchDrawOutside = _touchDrawOutside;
    // Only the setting and the maximum are copied; with no list passed, the copy starts with an
    // empty history.
    copy->setEnableUndo(_undoEnabled, _undoMaximum, nullptr);
    // Creating the copy set its touch area to the full canvas, so an area changed on the source
    // has to be copied.
    copy->_touchRect = _touchRect;
    if (withCallbacks) {
        copy->_onTouchDrawBegan = _onTouchDrawBegan;
        copy->_onTouchDrawBeganAfter = _onTouchDrawBeganAfter;
        copy->_onTouchDrawEnd = _onTouchDrawEnd;
        copy->_onTouchDrawing = _onTouchDrawing;
        copy->_onUndoChanged = _onUndoChanged;
    }
    cloneSubNodes(this, copy, withCallbacks, withPlainChildren);
    return copy;
}

// ---- stage

void RKCanvas::onEnter() {
    RKLayer::onEnter();
    addTouchEventListener(true, false);
}

void RKCanvas::onExit() {
    // The stroke is closed first, because after the listener is removed no touch event would come
    // to end it.
    endStroke(nullptr);
    removeTouchEventListener();
    RKLayer::onExit();
}
