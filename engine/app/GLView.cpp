/*
 * Maps design units to frame pixels and turns raw input into touch and key events. Changes of
 * frame size or policy go through updateDesignResolution, which recomputes scale, design size and
 * viewport together. Input is only stored when it arrives; dispatchQueuedInput later turns it into
 * events. _touches keeps one Touch object per finger from press to release, so listeners meet the
 * same object throughout.
 */
#include "engine/app/GLView.h"

#include "engine/app/Director.h"
#include "engine/events/EventDispatcher.h"
#include "engine/render/GLContext.h"

#include <algorithm>
#include <cmath>

namespace engine {

GLView* GLView::create(std::shared_ptr<GLContext> context, const Size& frameSize) {
    auto* view = new GLView();
    view->_context = std::move(context);
    Size size = frameSize;
    if (view->_context) {
        size = Size(static_cast<float>(view->_context->getWidth()), static_cast<float>(view->_context->getHeight()));
    }
    view->_frameSize = size;
    // The new view is not yet the director's, so the director hears nothing now; it reads these
    // values in setOpenGLView.
    view->updateDesignResolution();
    view->autorelease();
    return view;
}

GLView::~GLView() = default;

void GLView::swapBuffers() {
    if (_context) {
        _context->swapBuffers();
    }
}

void GLView::setFrameSize(float width, float height) {
    if (_context) {
        _context->setSize(static_cast<int>(width), static_cast<int>(height));
    }
    _frameSize = Size(width, height);
    updateDesignResolution();
}

void GLView::setDesignResolutionSize(float width, float height, ResolutionPolicy policy) {
    // updateDesignResolution divides by this size, so it must be positive. Until one is accepted
    // the policy stays UNKNOWN, which does not divide by it.
    if (width <= 0 || height <= 0) {
        return;
    }
    _requestedDesignSize = Size(width, height);
    _policy = policy;
    updateDesignResolution();
}

void GLView::updateDesignResolution() {
    const float frameW = _frameSize.width, frameH = _frameSize.height;
    float scale = 1.0f;
    _designSize = _frameSize;
    if (_policy == ResolutionPolicy::FIXED_WIDTH) {
        // Design width 640 in a 1280x720 frame gives scale 2 and a design size of 640x360.
        scale = frameW / _requestedDesignSize.width;
        _designSize = Size(_requestedDesignSize.width, frameH / scale);
    } else if (_policy == ResolutionPolicy::NO_BORDER) {
        // Design 960x640 in a 1280x720 frame: the ratios are 1.33 and 1.125, the larger wins, and
        // the scaled design is 1280x853.33.
        scale = std::max(frameW / _requestedDesignSize.width, frameH / _requestedDesignSize.height);
        _designSize = _requestedDesignSize;
    }
    _scaleX = _scaleY = scale;
    const float viewW = _designSize.width * scale, viewH = _designSize.height * scale;
    // Centring gives a negative origin when the design overflows: (720 - 853.33) / 2 = -66.67 in
    // that example.
    _viewPortRect = Rect((frameW - viewW) / 2, (frameH - viewH) / 2, viewW, viewH);
    Director* director = Director::getInstance();
    // Called last because the director reads the fields set above. A view that is not the
    // director's must not change its stage or projection.
    if (director->getOpenGLView() == this) {
        director->onDesignResolutionChanged();
    }
}

// The frame measured in design units. With 1280x720 at scale 1.33 it is 960x540, so
// getVisibleOrigin answers (0, 50) in a 640 high design.
Size GLView::getVisibleSize() const { return Size(_frameSize.width / _scaleX, _frameSize.height / _scaleY); }

Vec2 GLView::getVisibleOrigin() const {
    Size visible = getVisibleSize();
    return {(_designSize.width - visible.width) / 2, (_designSize.height - visible.height) / 2};
}

Vec2 GLView::convertToDesign(const Vec2& viewPoint) const {
    // View y runs down and design y runs up, so y is measured from the viewport's top edge. In the
    // 960x640 example a touch at view y 0 gives (-66.67 + 853.33) / 1.33 = 590, the top of the
    // visible area (50 + 540).
    return {(viewPoint.x - _viewPortRect.origin.x) / _scaleX,
            (_viewPortRect.origin.y + _viewPortRect.size.height - viewPoint.y) / _scaleY};
}

// ---------------------------------------------------------------------------------------------
// Input

void GLView::queueTouches(EventTouch::EventCode code, std::vector<TouchPoint> points) {
    _queue.push_back({false, code, std::move(points), EventKeyboard::KeyCode::KEY_NONE, false});
}

void GLView::queueKey(EventKeyboard::KeyCode code, bool pressed) {
    _queue.push_back({true, EventTouch::EventCode::BEGAN, {}, code, pressed});
}

void GLView::dispatchQueuedInput() {
    std::vector<QueuedInput> queued;
    // Input queued by a listener goes to the emptied member and waits for the next call, so the
    // vector in this loop does not grow under it.
    queued.swap(_queue);
    for (const QueuedInput& input : queued) {
        if (input.isKey) {
            EventKeyboard event(input.keyCode, input.pressed);
            EventDispatcher::getInstance()->dispatchEvent(&event);
        } else {
            dispatchTouches(input.touchCode, input.points);
        }
    }
}

Touch* GLView::findTouch(int id) const {
    auto found = std::find_if(_touches.begin(), _touches.end(), [id](const RefPtr<Touch>& t) { return t->getId() == id; });
    return found == _touches.end() ? nullptr : found->get();
}

void GLView::dispatchTouches(EventTouch::EventCode code, const std::vector<TouchPoint>& points) {
    // Holds references of its own, so the touches survive the dispatch even if a listener clears
    // _touches through cancelAllTouches or discardInput.
    std::vector<RefPtr<Touch>> changed;
    for (const TouchPoint& point : points) {
        Vec2 inView{point.x, point.y};
        Touch* touch = findTouch(point.id);
        if (code == EventTouch::EventCode::BEGAN) {
            // A second press of a finger that is down is a lost release; the first press stands.
            if (touch) {
                continue;
            }
            auto fresh = RefPtr<Touch>::adopt(new Touch());
            fresh->setTouchInfo(point.id, convertToDesign(inView), inView);
            _touches.push_back(fresh);
            changed.push_back(fresh);
        } else if (touch) {
            // A release updates the position too, before listeners see it.
            touch->moveTo(convertToDesign(inView), inView);
            changed.emplace_back(touch);
        }
    }
    if (changed.empty()) {
        return;
    }
    std::vector<Touch*> touches;
    for (const RefPtr<Touch>& touch : changed) {
        touches.push_back(touch.get());
    }
    EventTouch event(code, touches);
    EventDispatcher::getInstance()->dispatchEvent(&event);
    // Ended touches are removed only after the dispatch, so getAllTouches still lists them while
    // listeners run. They are matched by object and not by id.
    if (code == EventTouch::EventCode::ENDED || code == EventTouch::EventCode::CANCELLED) {
        std::erase_if(_touches, [&touches](const RefPtr<Touch>& t) {
            return std::find(touches.begin(), touches.end(), t.get()) != touches.end();
        });
    }
}

std::vector<Touch*> GLView::getAllTouches() const {
    std::vector<Touch*> touches;
    for (const RefPtr<Touch>& touch : _touches) {
        touches.push_back(touch.get());
    }
    return touches;
}

void GLView::cancelAllTouches() {
    if (_touches.empty()) {
        return;
    }
    std::vector<RefPtr<Touch>> down;
    // Emptied before the dispatch, so listeners find no touch down and a nested cancel does
    // nothing. The references in down keep the objects alive meanwhile.
    down.swap(_touches);
    std::vector<Touch*> touches;
    for (const RefPtr<Touch>& touch : down) {
        touches.push_back(touch.get());
    }
    EventTouch event(EventTouch::EventCode::CANCELLED, touches);
    EventDispatcher::getInstance()->dispatchEvent(&event);
}

void GLView::discardInput() {
    // cancelAllTouches leaves the queue alone; here it goes too.
    _queue.clear();
    _touches.clear();
}

} // namespace engine
