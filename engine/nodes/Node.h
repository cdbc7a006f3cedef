#pragma once

#include "engine/core/AffineTransform.h"
#include "engine/core/Color.h"
#include "engine/core/Mat4.h"
#include "engine/core/Rect.h"
#include "engine/core/Ref.h"
#include "engine/core/RefPtr.h"
#include "engine/core/Size.h"
#include "engine/core/Vec2.h"
#include "engine/core/Vector.h"

#include <cstdint>
#include <functional>
#include <string>

namespace engine {

class Action;
class GLProgramState;
class Renderer;
class Scene;

// Flags a visit passes down: what changed above this node since the last frame.
enum NodeFlags : std::uint32_t {
    FLAGS_TRANSFORM_DIRTY = 1u << 0,
    FLAGS_CONTENT_SIZE_DIRTY = 1u << 1,
    FLAGS_DIRTY_MASK = FLAGS_TRANSFORM_DIRTY | FLAGS_CONTENT_SIZE_DIRTY,
};

// The base of the scene graph. A parent retains its children; a node's destructor removes its
// listeners, actions and timers, so nothing calls into a dead node.
class Node : public Ref {
public:
    static constexpr int INVALID_TAG = -1;

    static Node* create();
    ~Node() override;
    virtual bool init();

    // Hierarchy. Children are drawn sorted by local z, then by order of arrival.
    virtual void addChild(Node* child);
    virtual void addChild(Node* child, int localZOrder);
    virtual void addChild(Node* child, int localZOrder, int tag);
    virtual void addChild(Node* child, int localZOrder, const std::string& name);
    Node* getChildByTag(int tag) const;
    Node* getChildByName(const std::string& name) const;
    const Vector<Node>& getChildren() const { return _children; }
    std::size_t getChildrenCount() const { return _children.size(); }
    Node* getParent() const { return _parent; }
    // The scene this node is in, or null.
    Scene* getScene() const;
    virtual void removeFromParent();
    virtual void removeFromParentAndCleanup(bool cleanup);
    virtual void removeChild(Node* child, bool cleanup = true);
    void removeChildByTag(int tag, bool cleanup = true);
    void removeChildByName(const std::string& name, bool cleanup = true);
    virtual void removeAllChildren();
    virtual void removeAllChildrenWithCleanup(bool cleanup);
    virtual void reorderChild(Node* child, int localZOrder);
    virtual void sortAllChildren();
    // The order children are drawn in: local z, then arrival.
    static bool drawsBefore(const Node* a, const Node* b);

    // Geometry.
    virtual void setPosition(const Vec2& position);
    void setPosition(float x, float y) { setPosition(Vec2{x, y}); }
    const Vec2& getPosition() const { return _position; }
    void setPositionX(float x) { setPosition(Vec2{x, _position.y}); }
    void setPositionY(float y) { setPosition(Vec2{_position.x, y}); }
    float getPositionX() const { return _position.x; }
    float getPositionY() const { return _position.y; }
    virtual void setAnchorPoint(const Vec2& anchor);
    const Vec2& getAnchorPoint() const { return _anchorPoint; }
    const Vec2& getAnchorPointInPoints() const { return _anchorPointInPoints; }
    virtual void setIgnoreAnchorPointForPosition(bool ignore);
    bool isIgnoreAnchorPointForPosition() const { return _ignoreAnchorPointForPosition; }
    virtual void setContentSize(const Size& size);
    virtual const Size& getContentSize() const { return _contentSize; }
    virtual void setScale(float scale);
    virtual void setScale(float scaleX, float scaleY);
    virtual void setScaleX(float scaleX);
    virtual void setScaleY(float scaleY);
    // The x scale; use getScaleX and getScaleY when they may differ.
    float getScale() const { return _scaleX; }
    float getScaleX() const { return _scaleX; }
    float getScaleY() const { return _scaleY; }
    // Degrees, clockwise. setRotation sets both rotation-skew angles.
    virtual void setRotation(float degrees);
    float getRotation() const { return _rotationX; }
    virtual void setRotationSkewX(float degrees);
    virtual void setRotationSkewY(float degrees);
    float getRotationSkewX() const { return _rotationX; }
    float getRotationSkewY() const { return _rotationY; }
    virtual void setSkewX(float degrees);
    virtual void setSkewY(float degrees);
    float getSkewX() const { return _skewX; }
    float getSkewY() const { return _skewY; }
    virtual void setVisible(bool visible);
    virtual bool isVisible() const { return _visible; }
    virtual void setLocalZOrder(int localZOrder);
    int getLocalZOrder() const { return _localZOrder; }
    virtual void setGlobalZOrder(float globalZOrder);
    float getGlobalZOrder() const { return _globalZOrder; }
    // Arrival order among siblings, for the stable part of the child sort and of touch priority.
    std::uint32_t getOrderOfArrival() const { return _orderOfArrival; }

    // Identity and attached data.
    void setTag(int tag) { _tag = tag; }
    int getTag() const { return _tag; }
    void setName(const std::string& name) { _name = name; }
    const std::string& getName() const { return _name; }
    void setUserData(void* userData) { _userData = userData; }
    void* getUserData() const { return _userData; }
    // Retained while set.
    void setUserObject(Ref* userObject);
    Ref* getUserObject() const { return _userObject.get(); }

    // Opacity and colour, with displayed values that cascade from parents whose cascade flags are on.
    virtual void setOpacity(std::uint8_t opacity);
    std::uint8_t getOpacity() const { return _realOpacity; }
    std::uint8_t getDisplayedOpacity() const { return _displayedOpacity; }
    virtual void updateDisplayedOpacity(std::uint8_t parentOpacity);
    virtual void setColor(const Color3B& color);
    const Color3B& getColor() const { return _realColor; }
    const Color3B& getDisplayedColor() const { return _displayedColor; }
    virtual void updateDisplayedColor(const Color3B& parentColor);
    virtual void setCascadeOpacityEnabled(bool enabled);
    bool isCascadeOpacityEnabled() const { return _cascadeOpacityEnabled; }
    virtual void setCascadeColorEnabled(bool enabled);
    bool isCascadeColorEnabled() const { return _cascadeColorEnabled; }

    // Transforms and conversions.
    virtual const Mat4& getNodeToParentTransform() const;
    AffineTransform getNodeToParentAffineTransform() const;
    Mat4 getParentToNodeTransform() const;
    Mat4 getNodeToWorldTransform() const;
    Mat4 getWorldToNodeTransform() const;
    Vec2 convertToNodeSpace(const Vec2& worldPoint) const;
    Vec2 convertToWorldSpace(const Vec2& nodePoint) const;
    // The same, measured from the anchor point.
    Vec2 convertToNodeSpaceAR(const Vec2& worldPoint) const;
    Vec2 convertToWorldSpaceAR(const Vec2& nodePoint) const;
    // The content rectangle in the parent's space.
    virtual Rect getBoundingBox() const;
    // Whether the node-to-parent transform changed since it was last computed.
    bool isTransformUpdated() const { return _transformUpdated; }

    // Stage lifecycle. Subclasses call the base.
    virtual void onEnter();
    virtual void onEnterTransitionDidFinish();
    virtual void onExitTransitionDidStart();
    virtual void onExit();
    // Stops actions and timers, here and in every child.
    virtual void cleanup();
    bool isRunning() const { return _running; }

    // Drawing. The pieces of the standard visit are public for nodes that draw their own way.
    virtual void visit(Renderer* renderer, const Mat4& parentTransform, std::uint32_t parentFlags);
    // Visits the node under the renderer's current model-view, recomputing its transforms: between a
    // render texture's begin and end it draws by its own node-to-parent transform from the texture's
    // origin. Its next visit on the stage recomputes its on-stage transforms.
    void visit();
    virtual void draw(Renderer* renderer, const Mat4& transform, std::uint32_t flags);
    // Combines the parent's flags with this node's own changes and refreshes the model-view transform.
    std::uint32_t processParentFlags(const Mat4& parentTransform, std::uint32_t parentFlags);
    const Mat4& getModelViewTransform() const { return _modelViewTransform; }
    // Visits one child as the standard visit does (for subclasses that interleave their own drawing).
    void visitChild(Node* child, Renderer* renderer, std::uint32_t flags);
    bool isVisitableByVisitingCamera() const;
    // The mask of the camera being visited with (1, the default camera, outside camera passes).
    static void setVisitingCameraMask(unsigned short mask);
    static unsigned short getVisitingCameraMask();
    virtual void setCameraMask(unsigned short mask, bool applyChildren = true);
    unsigned short getCameraMask() const { return _cameraMask; }
    void setGLProgramState(GLProgramState* state);
    GLProgramState* getGLProgramState() const { return _glProgramState.get(); }

    // Actions (through the action manager; paused while the node is not running).
    Action* runAction(Action* action);
    void stopAllActions();
    void stopAction(Action* action);
    void stopActionByTag(int tag);
    Action* getActionByTag(int tag) const;
    std::size_t getNumberOfRunningActions() const;

    // Timers (through the scheduler, with this node as target; paused while not running).
    void scheduleUpdate();
    void scheduleUpdateWithPriority(int priority);
    void unscheduleUpdate();
    virtual void update(float dt);
    void schedule(std::function<void(float)> callback, const std::string& key);
    void schedule(std::function<void(float)> callback, float interval, const std::string& key);
    void schedule(std::function<void(float)> callback, float interval, unsigned int repeat, float delay,
                  const std::string& key);
    void scheduleOnce(std::function<void(float)> callback, float delay, const std::string& key);
    void unschedule(const std::string& key);
    void unscheduleAllCallbacks();
    bool isScheduled(const std::string& key) const;
    // Suspends and continues the actions and timers the node has.
    virtual void pause();
    virtual void resume();

protected:
    Node();

    void setParent(Node* parent) { _parent = parent; }
    void setTransformDirty();
    void updateAnchorPointInPoints();
    // Called whenever the displayed opacity or colour changes, for nodes that keep them in vertices.
    virtual void updateColor();
    std::uint8_t parentOpacityForCascade() const;
    Color3B parentColorForCascade() const;
    // Recomputes the model-view transform from the parent's when flags say it changed.
    Mat4 transform(const Mat4& parentTransform) const;
    void addChildHelper(Node* child, int localZOrder, int tag, const std::string& name, bool setTag);
    void detachChild(Node* child, long index, bool cleanup);

    Vec2 _position;
    Vec2 _anchorPoint;
    Vec2 _anchorPointInPoints;
    Size _contentSize;
    bool _contentSizeDirty = true;
    bool _ignoreAnchorPointForPosition = false;
    float _scaleX = 1.0f;
    float _scaleY = 1.0f;
    float _rotationX = 0.0f;
    float _rotationY = 0.0f;
    float _skewX = 0.0f;
    float _skewY = 0.0f;
    bool _visible = true;
    int _localZOrder = 0;
    float _globalZOrder = 0.0f;
    std::uint32_t _orderOfArrival = 0;
    bool _reorderChildDirty = false;

    int _tag = INVALID_TAG;
    std::string _name;
    void* _userData = nullptr;
    RefPtr<Ref> _userObject;

    std::uint8_t _realOpacity = 255;
    std::uint8_t _displayedOpacity = 255;
    Color3B _realColor = Color3B::WHITE;
    Color3B _displayedColor = Color3B::WHITE;
    bool _cascadeOpacityEnabled = false;
    bool _cascadeColorEnabled = false;

    mutable Mat4 _transform;
    mutable bool _transformDirty = true;
    mutable bool _transformUpdated = true;
    Mat4 _modelViewTransform;
    // The model-view was last computed outside the stage (a render-texture pass).
    bool _modelViewOffStage = false;
    unsigned short _cameraMask = 1;
    RefPtr<GLProgramState> _glProgramState;

    Node* _parent = nullptr;
    Vector<Node> _children;
    bool _running = false;
    bool _transitionFinished = false;
};

} // namespace engine
