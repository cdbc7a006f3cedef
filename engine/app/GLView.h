#pragma once

#include "engine/core/Rect.h"
#include "engine/core/Ref.h"
#include "engine/core/RefPtr.h"
#include "engine/core/Size.h"
#include "engine/core/Vec2.h"
#include "engine/events/EventKeyboard.h"
#include "engine/events/EventTouch.h"
#include "engine/events/Touch.h"

#include <memory>
#include <vector>

namespace engine {

class GLContext;

// How the design resolution fills the frame.
enum class ResolutionPolicy {
    // No policy set: design size = window size = visible size = frame size, scale 1.
    UNKNOWN,
    // The design width fills the frame's width; the design height follows the frame's aspect.
    FIXED_WIDTH,
    // Scaled by the larger of the two ratios and centred: the frame shows a crop of the design.
    NO_BORDER,
};

// The surface the game draws on: the frame (pixels of the screen or window), the design resolution
// and its policy, the viewport and scale that map design units to pixels, and the touches that are
// down. Input arrives in view units (pixels, origin top left, y down) and is queued until the director
// dispatches it.
class GLView : public Ref {
public:
    struct TouchPoint {
        int id;
        float x;
        float y;
    };

    // A view drawing into the context (it may be null: nothing is drawn); the frame size is the
    // context's when there is one, else `frameSize`. The context is shared so that a test binary can
    // keep one context for all its views.
    static GLView* create(std::shared_ptr<GLContext> context, const Size& frameSize);
    ~GLView() override;

    GLContext* getContext() const { return _context.get(); }
    void swapBuffers();

    void setFrameSize(float width, float height);
    const Size& getFrameSize() const { return _frameSize; }
    void setDesignResolutionSize(float width, float height, ResolutionPolicy policy);
    // As set, or as the policy recomputed it (fixed width takes the height from the frame).
    const Size& getDesignResolutionSize() const { return _designSize; }
    ResolutionPolicy getResolutionPolicy() const { return _policy; }
    Size getVisibleSize() const;
    Vec2 getVisibleOrigin() const;
    float getScaleX() const { return _scaleX; }
    float getScaleY() const { return _scaleY; }
    // The design area in frame pixels, origin bottom left (it may reach past the frame).
    const Rect& getViewPortRect() const { return _viewPortRect; }

    // View units to design units.
    Vec2 convertToDesign(const Vec2& viewPoint) const;

    void queueTouches(EventTouch::EventCode code, std::vector<TouchPoint> points);
    void queueKey(EventKeyboard::KeyCode code, bool pressed);
    // Dispatches everything queued, in arrival order.
    void dispatchQueuedInput();
    // The touches that are down, in the order they were pressed.
    std::vector<Touch*> getAllTouches() const;
    // Sends a cancel for every touch that is down and forgets them: the same fingers' later moves
    // and releases are ignored.
    void cancelAllTouches();
    // Forgets queued input and touches without dispatching.
    void discardInput();

private:
    struct QueuedInput {
        bool isKey;
        EventTouch::EventCode touchCode;
        std::vector<TouchPoint> points;
        EventKeyboard::KeyCode keyCode;
        bool pressed;
    };

    GLView() = default;
    void updateDesignResolution();
    void dispatchTouches(EventTouch::EventCode code, const std::vector<TouchPoint>& points);
    Touch* findTouch(int id) const;

    std::shared_ptr<GLContext> _context;
    Size _frameSize;
    Size _requestedDesignSize;
    Size _designSize;
    ResolutionPolicy _policy = ResolutionPolicy::UNKNOWN;
    float _scaleX = 1.0f;
    float _scaleY = 1.0f;
    Rect _viewPortRect;
    std::vector<RefPtr<Touch>> _touches;
    std::vector<QueuedInput> _queue;
};

} // namespace engine
