#pragma once

#include "engine/core/Color.h"
#include "engine/core/Rect.h"
#include "engine/core/RefPtr.h"
#include "engine/core/Size.h"
#include "engine/core/Vec2.h"
#include "engine/core/WeakPtr.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace engine {
class Action;
class Event;
class EventListenerCustom;
class EventListenerTouchAllAtOnce;
class EventListenerTouchOneByOne;
class Node;
class Ref;
class Touch;
} // namespace engine

class RKTouchEvent;

// The mixin every framework node carries beside its engine node class. It gives them one touch
// protocol (click, double click, drag with a veto, pinch zoom and rotation, a pressed look) reported
// to callbacks that scene code installs, and the shared node services: selected, enabled and gray
// states, opacity and colour over a subtree, saved properties, ready-made actions, following another
// node, space conversions, user data and cloning.
//
// A node class calls doOnEnter when its node enters the stage and doOnExit when it leaves, both before
// the engine's own step, and answers the pure operations for its kind of node. Main thread only.
class RKBase {
public:
    // Kinds of framework node answered by nodeRKInstanceType.
    enum InstanceType { INSTANCE_NONE = 0, INSTANCE_SPRITE = 1, INSTANCE_LAYER = 2, INSTANCE_SKELETON = 3, INSTANCE_SPRITE3D = 4 };

    // Every callback receives nodeInstance(). Click callbacks may receive a null event: the framework
    // simulates clicks with none.
    using TouchCallback = std::function<void(engine::Node*, RKTouchEvent*)>;
    using TouchQuery = std::function<bool(engine::Node*, RKTouchEvent*)>;
    using SelectedCallback = std::function<void(engine::Node*, bool)>;

    // Travel (world units, each axis, strict) within which a touch is still a click.
    static constexpr float CLICK_TOLERANCE = 15.0f;
    // A step must exceed this (world units) to change the recorded drag direction.
    static constexpr float DIRECTION_DEAD_ZONE = 20.0f;
    // z-order argument of cloneToNode that keeps the cloned node's own z-order.
    static constexpr int KEEP_Z_ORDER = -99999;
    // Opacity targets of runActionFadeTo besides 0..255.
    static constexpr int FADE_TO_CURRENT_OPACITY = -1;
    static constexpr int FADE_TO_SAVED_OPACITY = -2;

    // The id of the touch that a framework node has accepted and not yet released, -1 when free. While
    // it is taken, nodes with touch-one-node-once on refuse every other touch.
    static int globalMovingTouchId;

    RKBase();
    RKBase(const RKBase&) = delete;
    RKBase& operator=(const RKBase&) = delete;

    // ---- dispatchers: each calls its callback when one is installed
    virtual bool doEventTouchAble(engine::Node* node, RKTouchEvent* event);
    virtual void doEventClick(engine::Node* node, RKTouchEvent* event);
    virtual void doEventDblClick(engine::Node* node, RKTouchEvent* event);
    virtual bool doEventWillMoveTo(engine::Node* node, RKTouchEvent* event);
    virtual void doEventMoving(engine::Node* node, RKTouchEvent* event);
    virtual void doEventMoveEnded(engine::Node* node, RKTouchEvent* event);
    virtual void doEventSelected(engine::Node* node, bool selected);
    virtual void doEventTouchEnded(engine::Node* node, RKTouchEvent* event);
    virtual void doEventTouchCancelled(engine::Node* node, RKTouchEvent* event);

    // ---- the stage
    virtual void doOnEnter();
    // With automatic registration on: resets the touch state and removes the listeners. Otherwise
    // nothing changes (a node moved to another parent keeps its touch and its following).
    virtual void doOnExit();

    // Removes the listeners, stops following and any pending end of a touch, and releases the drag lock
    // when this node holds it.
    virtual ~RKBase();

    // ---- settings
    virtual std::int64_t getDoubleClickSpeed() const { return _doubleClickSpeed; }
    virtual void setDoubleClickSpeed(std::int64_t ms) { _doubleClickSpeed = ms; }
    virtual bool getClickEffect() const { return _clickEffect; }
    virtual void setClickEffect(bool on) { _clickEffect = on; }
    virtual bool getHorizontalMove() const { return _horizontalMove; }
    virtual void setHorizontalMove(bool on) { _horizontalMove = on; }
    virtual bool getVerticalMove() const { return _verticalMove; }
    virtual void setVerticalMove(bool on) { _verticalMove = on; }
    virtual bool getMoveEffect() const { return _moveEffect; }
    virtual void setMoveEffect(bool on) { _moveEffect = on; }
    virtual const engine::Rect& getMoveAbleRect() const { return _moveAbleRect; }
    virtual void setMoveAbleRect(const engine::Rect& rect) { _moveAbleRect = rect; }
    virtual float getZoomMinScale() const { return _zoomMinScale; }
    virtual void setZoomMinScale(float scale) { _zoomMinScale = scale; }
    virtual float getZoomMaxScale() const { return _zoomMaxScale; }
    virtual void setZoomMaxScale(float scale) { _zoomMaxScale = scale; }
    virtual bool getEffectOpacityEnabled() const { return _effectOpacityEnabled; }
    virtual void setEffectOpacityEnabled(bool on) { _effectOpacityEnabled = on; }
    virtual std::uint8_t getEffectOpacity() const { return _effectOpacity; }
    virtual void setEffectOpacity(std::uint8_t opacity) { _effectOpacity = opacity; }
    virtual bool getEffectColorEnabled() const { return _effectColorEnabled; }
    virtual void setEffectColorEnabled(bool on) { _effectColorEnabled = on; }
    virtual const engine::Color3B& getEffectColor() const { return _effectColor; }
    virtual void setEffectColor(const engine::Color3B& color) { _effectColor = color; }
    virtual bool getTouchOneNodeOnce() const { return _touchOneNodeOnce; }
    virtual void setTouchOneNodeOnce(bool on) { _touchOneNodeOnce = on; }

    // ---- listeners
    virtual void autoAddTouchEventListener();
    // Registers what is missing: the one-by-one listener (with the end-touches listener) and the
    // all-at-once listener. A listener that exists is left as it is.
    virtual void addTouchEventListener(bool oneByOne, bool allAtOnce);
    virtual void removeTouchEventListener();
    virtual bool containsTouchLocation(engine::Touch* touch);

    // ---- handlers bound to the listeners
    virtual bool touchBegan(engine::Touch* touch, engine::Event* event);
    virtual void touchMoved(engine::Touch* touch, engine::Event* event);
    virtual void touchEnded(engine::Touch* touch, engine::Event* event);
    virtual void touchCancelled(engine::Touch* touch, engine::Event* event);
    virtual void touchesBegan(const std::vector<engine::Touch*>& touches, engine::Event* event);
    virtual void touchesMoved(const std::vector<engine::Touch*>& touches, engine::Event* event);
    virtual void touchesEnded(const std::vector<engine::Touch*>& touches, engine::Event* event);
    virtual void touchesCancelled(const std::vector<engine::Touch*>& touches, engine::Event* event);

    virtual int getAnimationActionTag() const { return _animationActionTag; }
    virtual void setAnimationActionTag(int tag) { _animationActionTag = tag; }

    // ---- supplied by each node class
    virtual void loadSpriteTexture(bool async) = 0;
    virtual void unloadSpriteTexture() = 0;
    virtual engine::Size getContentScaleSize() = 0;
    virtual engine::Rect getContentRectInWorld() = 0;
    // The hit area when no custom rectangle is on.
    virtual engine::Rect getContentRectInNode() = 0;

    // ---- opacity, colour and actions
    virtual void setOpacityAndChildren(std::uint8_t opacity);
    virtual void setColorAndChildren(const engine::Color3B& color);
    virtual engine::Action* runActionFadeIn(float duration, float delay = 0, bool show = true, int depth = 0,
                                            bool stop = false);
    virtual engine::Action* runActionFadeInCurrentOpacity(float duration, float delay = 0, bool show = true,
                                                          int depth = 0, bool stop = false);
    virtual engine::Action* runActionFadeInSavedOpacity(float duration, float delay = 0, bool show = true,
                                                        int depth = 0, bool stop = false);
    virtual engine::Action* runActionFadeOut(float duration, float delay = 0, bool hide = true, int depth = 0,
                                             bool stop = false);
    // opacity 0..255, FADE_TO_CURRENT_OPACITY or FADE_TO_SAVED_OPACITY. Answers the node's own action,
    // null when the node does not fade itself.
    virtual engine::Action* runActionFadeTo(float duration, int opacity, float delay = 0, bool show = true,
                                            int depth = 0, bool stop = false);
    virtual engine::Action* runActionMoveIn(float duration, const engine::Vec2& offset, float delay = 0);
    virtual engine::Action* runActionMoveOut(float duration, const engine::Vec2& offset, float delay = 0);
    virtual engine::Action* runActionMoveTo(float duration, const engine::Vec2& target, float delay = 0);
    virtual engine::Action* runActionDelayRemoveSelf(float delay);
    virtual engine::Action* runActionDelay(float delay, std::function<void()> function);
    virtual engine::Action* runActionRepeat(float delay, unsigned int times, std::function<void()> function);
    virtual engine::Action* runActionRepeatForever(float delay, std::function<void()> function);

    // A new node of the same class with the same picture or size, its settings and its children.
    virtual RKBase* clone(bool withTouch, bool deep) = 0;

    virtual void setEnabled(bool on, bool recursive = false);
    virtual bool isEnabled() const { return _enabled; }
    virtual void setGrayEnabled(bool on, bool recursive = false);
    virtual bool isGrayEnabled() const { return _grayEnabled; }

    // Image swaps by file-name suffix; the suffix "|" means that secondString is a whole file name.
    virtual void loadSpriteTextureAddSuffix(const std::string& suffix, const std::string& secondString,
                                            bool async) = 0;
    virtual void loadSpriteTextureRemoveSuffix(const std::string& suffix, bool async) = 0;

    // ---- callbacks; the click and move ones switch click able and move able to match
    void setOnClick(TouchCallback callback);
    void setOnDoubleClick(TouchCallback callback);
    void setOnMoveEnded(TouchCallback callback);
    void setOnMoving(TouchCallback callback);
    void setOnTouchAble(TouchQuery callback);
    void setOnSelected(SelectedCallback callback);
    void setOnTouchEnded(TouchCallback callback);
    void setOnWillMoveTo(TouchQuery callback);
    void setOnTouchCancelled(TouchCallback callback);
    const TouchCallback& getOnClick() const { return _onClick; }
    const TouchCallback& getOnDoubleClick() const { return _onDoubleClick; }
    const TouchCallback& getOnMoveEnded() const { return _onMoveEnded; }
    const TouchCallback& getOnMoving() const { return _onMoving; }
    const TouchQuery& getOnTouchAble() const { return _onTouchAble; }
    const SelectedCallback& getOnSelected() const { return _onSelected; }
    const TouchCallback& getOnTouchEnded() const { return _onTouchEnded; }
    const TouchQuery& getOnWillMoveTo() const { return _onWillMoveTo; }
    const TouchCallback& getOnTouchCancelled() const { return _onTouchCancelled; }

    // ---- capabilities; turning one on for a running node registers what is missing at once
    void setClickAble(bool on);
    bool isClickAble() const { return _clickAble; }
    void setMoveAble(bool on);
    bool isMoveAble() const { return _moveAble; }
    // Both make the node click able; reAnchor moves the anchor between the fingers when a pinch starts.
    void setZoomAble(bool on, bool reAnchor = false);
    bool isZoomAble() const { return _zoomAble; }
    void setRotateAble(bool on, bool reAnchor = false);
    bool isRotateAble() const { return _rotateAble; }

    void setAutoRegisterTouchEventListener(bool on, bool recursive = false);
    bool isAutoRegisterTouchEventListener() const { return _autoRegister; }
    // 0 follows the scene graph; a priority chosen once a scene-graph listener exists is ignored.
    void setTouchPriority(int priority);
    int getTouchPriority() const { return _touchPriority; }
    void setTouchSwallowsTouches(bool on);
    bool isTouchSwallowsTouches() const { return _swallowsTouches; }

    // ---- hit area and drag settings
    void setCustomizeTouchRect(const engine::Rect& rect, bool inNodeSpace);
    void cancelCustomizeTouchRect() { _customTouchRectOn = false; }
    const engine::Rect& getCustomizeTouchRect() const { return _customTouchRect; }
    bool isCustomizeTouchRectOn() const { return _customTouchRectOn; }
    // The hole is in the custom rectangle's space and counts only while that is on.
    void setCustomizeHollowTouchRect(const engine::Rect& rect);
    void cancelCustomizeHollowTouchRect() { _hollowTouchRectOn = false; }
    const engine::Rect& getCustomizeHollowTouchRect() const { return _hollowTouchRect; }
    void setInvisibleTouchAble(bool on) { _invisibleTouchAble = on; }
    bool isInvisibleTouchAble() const { return _invisibleTouchAble; }
    // On: each drag step adds to the current position. Off: start position plus the total movement.
    void setRelativeMove(bool on) { _relativeMove = on; }
    bool isRelativeMove() const { return _relativeMove; }

    // ---- the current touch
    bool isClick() const { return _isClick; }
    void setIsClick(bool on) { _isClick = on; }
    bool isTouching() const { return _touching; }
    // Releases the drag lock this node holds and forgets the current touch (callbacks are not called).
    void resetVariable();
    // Drops the rest of the current touch without callbacks.
    void cancelThisTouch(engine::Touch* touch);
    // Ends the current touch on the next tick as if the finger had been lifted; the finger's later
    // events are ignored. A null touch ends it at its last known point.
    void endThisTouch(engine::Touch* touch);
    std::unique_ptr<RKTouchEvent> newTouchEvent(engine::Touch* touch);

    // ---- pressed and selected look
    void setEffect(bool on);
    // The suffix (and second string) are copied; a null second string keeps the stored one.
    void setSelectedSpriteSuffix(const char* suffix, const char* secondString, bool async);
    void setSelectedFileName(const char* file) { setSelectedSpriteSuffix("|", file, false); }
    // Null when none is set.
    const char* getSelectedSpriteSuffix() const { return _selectedSuffix ? _selectedSuffix->c_str() : nullptr; }
    const std::string& getSelectedSecondString() const { return _selectedSecondString; }
    bool isSelectedLoadAsync() const { return _selectedLoadAsync; }
    void setDisabledSpriteSuffix(const char* suffix, const char* secondString);
    void setDisabledFileName(const char* file) { setDisabledSpriteSuffix("|", file); }
    const char* getDisabledSpriteSuffix() const { return _disabledSuffix ? _disabledSuffix->c_str() : nullptr; }
    const std::string& getDisabledSecondString() const { return _disabledSecondString; }
    void setNormalFileName(const std::string& file) { _normalFileName = file; }
    const std::string& getNormalFileName() const { return _normalFileName; }
    void noClickMoveEffect();
    void defaultClickMoveEffect();
    void setIsSelected(bool on);
    bool isSelected() const { return _selected; }

    // ---- enabled and saved properties
    void saveCurrentEnabled(bool recursive = false);
    void restoreSavedEnabled(bool recursive = false);
    // withChildren also sets the saved flag of the direct framework children (one level).
    void setSavedEnabled(bool on, bool withChildren = false);
    bool getSavedEnabled() const { return _savedEnabled; }

    void saveCurrentProperties();
    void saveCurrentPosition();
    // A duration above 0 moves there over that time; otherwise the node is placed at once.
    void restoreSavedPosition(float duration = 0);
    // One sequence: set enabled to enabledBefore, wait, move to the saved position, set enabled to
    // enabledAfter, call the callback.
    void restoreSavedPosition(float duration, bool enabledBefore, bool enabledAfter, bool recursive, float delay,
                              std::function<void()> callback);
    const engine::Vec2& getSavedPosition() const { return _savedPosition; }
    void setSavedPosition(const engine::Vec2& position) { _savedPosition = position; }
    void saveCurrentScale();
    void restoreSavedScale(float duration = 0);
    float getSavedScale() const { return _savedScaleX; }
    float getSavedScaleX() const { return _savedScaleX; }
    float getSavedScaleY() const { return _savedScaleY; }
    void setSavedScaleX(float scale) { _savedScaleX = scale; }
    void setSavedScaleY(float scale) { _savedScaleY = scale; }
    void saveCurrentZOrder();
    void restoreSavedZOrder();
    int getSavedZOrder() const { return _savedZOrder; }
    void setSavedZOrder(int z) { _savedZOrder = z; }
    void saveCurrentGlobalZOrder();
    void restoreSavedGlobalZOrder();
    int getSavedGlobalZOrder() const { return _savedGlobalZOrder; }
    void setSavedGlobalZOrder(int z) { _savedGlobalZOrder = z; }
    void saveCurrentRotation();
    void restoreSavedRotation(float duration = 0);
    float getSavedRotation() const { return _savedRotation; }
    void setSavedRotation(float degrees) { _savedRotation = degrees; }
    void saveCurrentVisible();
    void restoreSavedVisible();
    bool getSavedVisible() const { return _savedVisible; }
    void setSavedVisible(bool visible) { _savedVisible = visible; }
    void saveCurrentOpacity();
    void restoreSavedOpacity(float duration = 0);
    std::uint8_t getSavedOpacity() const { return _savedOpacity; }
    void setSavedOpacity(std::uint8_t opacity) { _savedOpacity = opacity; }

    // ---- following another node every frame (held weakly; null stops)
    void followNode(engine::Node* node, const engine::Vec2& offset = engine::Vec2(), bool followScale = true,
                    bool followRotation = true);
    engine::Node* getFollowingNode() const { return _followingNode.get(); }

    // ---- space conversions; without a parent they fall back to world space
    engine::Vec2 getPositionWorld();
    void setPositionWorld(const engine::Vec2& world);
    engine::Vec2 getPositionInNode(engine::Node* node);
    engine::Vec2 getPositionFromNode(engine::Node* node);
    void setPositionFromNode(engine::Node* node);
    // Per axis; a zero divisor answers the numerator.
    engine::Vec2 getScaleFromNode(engine::Node* node);
    engine::Vec2 getScaleInNode(engine::Node* node);
    float getRotationFromNode(engine::Node* node);
    float getRotationInNode(engine::Node* node);
    engine::Vec2 getRotationFromNodeXY(engine::Node* node);
    engine::Vec2 getRotationInNodeXY(engine::Node* node);

    // ---- cloning
    static void copyProperties(RKBase* from, RKBase* to, bool withTouch);
    static void cloneSubNodes(engine::Node* from, engine::Node* to, bool withTouch, bool deep);
    // The clone, added to parent looking exactly like this node; KEEP_Z_ORDER keeps this node's z-order.
    RKBase* cloneToNode(engine::Node* parent, int zOrder, bool withTouch, bool deep);

    // ---- identity and user data
    engine::Node* nodeInstance() const;
    static RKBase* convertToRKBase(engine::Node* node);
    static int nodeRKInstanceType(engine::Node* node);
    int getRKInstanceType() const { return instanceType(); }
    void setUserTag(float tag) { _userTag = tag; }
    float getUserTag() const { return _userTag; }
    void setUserString(const std::string& text) { _userString = text; }
    const std::string& getUserString() const { return _userString; }
    // Retained while set.
    void setUserRef(engine::Ref* object);
    engine::Ref* getUserRef() const;

protected:
    // The framework node classes answer their kind (RKSprite 1, RKLayer 2, RKSkeletonAnimation 3,
    // RKSprite3D 4); a class derived from one of them inherits its answer.
    virtual int instanceType() const { return INSTANCE_NONE; }

private:
    bool showsPressedLook() const;
    bool ownsDragLock() const;
    void releaseDragLock();
    void finishTouch();
    // The point in the node's parent space; world space without a parent.
    engine::Vec2 toParentSpace(const engine::Vec2& world) const;
    void updateDirection(const engine::Vec2& location);
    engine::Vec2 dragTarget(const engine::Vec2& parentPoint) const;
    engine::Vec2 clampToMoveAbleRect(engine::Vec2 target) const;
    // Re-expresses the touch's parent-space points after the node changed parent mid-touch.
    void followParentChange();
    void dragStep(engine::Node* node, engine::Touch* touch, const engine::Vec2& location,
                  const engine::Vec2& parentPoint);
    void startPinch(engine::Touch* second);
    void stepPinch(const engine::Vec2& secondLocation);
    void zoomBy(double factor);
    void reanchorBetween(const engine::Vec2& firstWorld, const engine::Vec2& secondWorld);
    void onEndTouchesEvent();
    void followUpdate();

    std::int64_t _lastClickTime = 0;
    double _previousPinchDistance = 0;
    double _previousPinchAngle = 0;
    bool _clickAble = false;
    bool _moveAble = false;
    bool _zoomAble = false;
    bool _rotateAble = false;
    bool _reAnchorOnPinch = false;
    bool _swallowsTouches = true;
    int _touchPriority = 0;
    bool _touchIgnored = false;
    engine::WeakPtr<engine::Node> _touchParent;
    engine::Vec2 _nodeStartPosition;
    engine::Vec2 _startParentPoint;
    engine::Vec2 _startWorldPoint;
    engine::Vec2 _previousParentPoint;
    engine::Vec2 _previousWorldPoint;
    engine::Vec2 _directionStartPoint;
    float _largestWorldDx = 0;
    float _largestWorldDy = 0;
    bool _relativeMove = true;
    std::int64_t _touchStartTime = 0;
    bool _lastHorizontalDirection = false;
    bool _lastVerticalDirection = false;
    bool _firstMovePending = false;
    int _currentTouchId = -1;
    int _acceptedTouchId = -1;
    int _secondTouchId = -1;
    // The drag lock as it was when this node accepted its touch: -1 means this node took it.
    int _previousMovingTouchId = -1;
    bool _touching = false;
    bool _pinchActive = false;
    bool _secondFingerSeen = false;
    bool _isClick = false;
    bool _selected = false;
    bool _customTouchRectOn = false;
    bool _customTouchRectInNodeSpace = false;
    engine::Rect _customTouchRect;
    bool _hollowTouchRectOn = false;
    engine::Rect _hollowTouchRect;
    bool _enabled = true;
    bool _invisibleTouchAble = false;
    bool _grayEnabled = false;
    std::optional<std::string> _selectedSuffix;
    std::string _selectedSecondString;
    bool _selectedLoadAsync = false;
    std::string _normalFileName;
    std::optional<std::string> _disabledSuffix;
    std::string _disabledSecondString;
    float _userTag = -1.0f;
    std::string _userString;
    engine::RefPtr<engine::Ref> _userRef;
    engine::Vec2 _savedPosition;
    float _savedScaleX = 1.0f;
    float _savedScaleY = 1.0f;
    int _savedZOrder = 0;
    int _savedGlobalZOrder = 0;
    float _savedRotation = 0;
    bool _savedEnabled = true;
    bool _savedVisible = true;
    std::uint8_t _savedOpacity = 255;
    engine::WeakPtr<engine::Node> _followingNode;
    bool _following = false;
    engine::Vec2 _followOffset;
    bool _followScale = true;
    bool _followRotation = true;
    engine::RefPtr<engine::EventListenerTouchOneByOne> _oneByOneListener;
    engine::RefPtr<engine::EventListenerTouchAllAtOnce> _allAtOnceListener;
    engine::RefPtr<engine::EventListenerCustom> _endTouchesListener;
    bool _autoRegister = true;
    TouchCallback _onClick;
    TouchCallback _onDoubleClick;
    TouchCallback _onMoveEnded;
    TouchCallback _onMoving;
    TouchQuery _onTouchAble;
    SelectedCallback _onSelected;
    TouchCallback _onTouchEnded;
    TouchQuery _onWillMoveTo;
    TouchCallback _onTouchCancelled;
    std::int64_t _doubleClickSpeed = 250;
    bool _clickEffect = true;
    bool _horizontalMove = true;
    bool _verticalMove = true;
    bool _moveEffect = true;
    engine::Rect _moveAbleRect;
    float _zoomMinScale = 0.5f;
    float _zoomMaxScale = 2.0f;
    bool _effectOpacityEnabled = true;
    std::uint8_t _effectOpacity = 200;
    bool _effectColorEnabled = true;
    engine::Color3B _effectColor{166, 166, 166};
    bool _touchOneNodeOnce = true;
    int _animationActionTag = 0;
};
