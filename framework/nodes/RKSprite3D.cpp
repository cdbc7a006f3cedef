/*
 * Loads a model, runs its animations as engine actions and decides whether a touch hits it.
 * Creation records the model and texture names, which clone reads again to build its copy and
 * playAnimation uses as the default source of clips. A hit test goes from the touch to a world ray
 * and then to an oriented box. The hit test and the debug lines both take their box from
 * getTouchAABB, so a custom box changes both at once.
 */
#include "framework/nodes/RKSprite3D.h"

#include "engine/3d/Animate3D.h"
#include "engine/3d/Animation3D.h"
#include "engine/3d/OBB.h"
#include "engine/3d/Ray.h"
#include "engine/actions/Repeat.h"
#include "engine/actions/RepeatForever.h"
#include "engine/app/Director.h"
#include "engine/events/Touch.h"
#include "engine/scheduler/Scheduler.h"
#include "framework/nodes/DrawNode3D.h"
#include "framework/nodes/RKCreate.h"
#include "framework/platform/RKUtils.h"

using engine::AABB;
using engine::Camera;
using engine::Vec3;

namespace {

const engine::Color4F kDebugColor{0, 1, 0, 1};

} // namespace

// ---- creation

RKSprite3D* RKSprite3D::create(const std::string& modelFile, Camera* camera) {
    RKSprite3D* sprite = rkFinishCreate(new RKSprite3D(), [&](RKSprite3D* s) { return s->initWithFile(modelFile, camera); });
    if (sprite) {
        // A snapshot taken at creation. Nothing here updates it when the model is scaled later,
        // while getContentScaleSize measures the bounding box anew.
        sprite->setContentSize(sprite->getBoundingBox().size);
    }
    return sprite;
}

RKSprite3D* RKSprite3D::create(const std::string& modelFile, const std::string& textureFile, Camera* camera) {
    RKSprite3D* sprite = create(modelFile, camera);
    if (sprite) {
        sprite->setTexture(textureFile);
        // Recorded whether or not the texture could be loaded, so clone asks for the same file
        // again.
        sprite->_textureFileName = textureFile;
    }
    return sprite;
}

bool RKSprite3D::initWithFile(const std::string& modelFile, Camera* camera) {
    // The camera is set before the load and stays set when the load fails. The model name is
    // recorded only after success, so a failed call leaves the former name in place.
    setCamera3d(camera);
    if (!Sprite3D::initWithFile(modelFile)) {
        return false;
    }
    _modelFileName = modelFile;
    return true;
}

void RKSprite3D::setCamera3d(Camera* camera) { _camera = camera; }

// ---- animations

engine::Action* RKSprite3D::playAnimation(float from, float duration, int repeatCount, bool stopOthers) {
    return playAnimation("", "", from, duration, repeatCount, stopOthers);
}

engine::Action* RKSprite3D::playAnimation(const std::string& animationFile, const std::string& animationName,
                                          float from, float duration, int repeatCount, bool stopOthers) {
    const std::string& file = animationFile.empty() ? _modelFileName : animationFile;
    engine::Animate3D* animate = engine::Animate3D::create(engine::Animation3D::create(file, animationName), from, duration);
    // Tested before anything is stopped, so a failed request leaves the running actions alone.
    if (!animate) {
        return nullptr;
    }
    // A count of 0 or -1 loops for ever, and 3 plays three times. The first branch is cast because
    // the two action types have no common pointer type of their own. The conversion to unsigned
    // sees only counts of 1 and up.
    engine::Action* action = repeatCount < 1 ? static_cast<engine::Action*>(engine::RepeatForever::create(animate))
                                             : engine::Repeat::create(animate, static_cast<unsigned int>(repeatCount));
    // This ends moves and fades on the node too, not just model animations. It has to come before
    // runAction, or the new action would be stopped with the others.
    if (stopOthers) {
        stopAllActions();
    }
    runAction(action);
    return action;
}

// ---- touch box and debug drawing

void RKSprite3D::setCustomizeTouchAABB(const AABB& box) {
    _customTouchAABB = box;
    _useCustomTouchAABB = true;
}

// The answer refers to a member of the sprite. Without a custom box it is measured again on each
// call and overwrites the previous answer, so a caller that wants to keep a box must copy it.
const AABB& RKSprite3D::getTouchAABB() {
    if (_useCustomTouchAABB) {
        return _customTouchAABB;
    }
    _touchAABB = getAABB();
    return _touchAABB;
}

void RKSprite3D::setDebugDrawEnabled(bool on) {
    // A repeated request ends here. Otherwise switching on twice would add a second line node and
    // lose track of the first.
    if (on == _debugDraw) {
        return;
    }
    _debugDraw = on;
    if (!on) {
        if (_debugNode) {
            // The pointer holds no reference of its own, so removal may destroy the node. It is
            // therefore cleared straight afterwards.
            _debugNode->removeFromParent();
        }
        _debugNode = nullptr;
        return;
    }
    _debugNode = DrawNode3D::create();
    if (_debugNode) {
        addChild(_debugNode);
    }
    scheduleUpdate();
}

void RKSprite3D::update(float dt) {
    Sprite3D::update(dt);
    if (!_debugDraw || !_debugNode) {
        return;
    }
    // Without the clear, the boxes of earlier frames would stay visible beside the current one.
    _debugNode->clear();
    _debugNode->drawCube(getTouchAABB().getCorners(), kDebugColor);
}

// ---- RKBase

bool RKSprite3D::touchRay(engine::Touch* touch, Camera* camera, Vec3& origin, Vec3& direction) const {
    // The touch in design units with y turned down, against the window size in design units: the
    // same space on both sides, whatever the frame's pixels are.
    engine::Size window = engine::Director::getInstance()->getWinSize();
    engine::Vec2 location = touch->getLocation();
    Vec3 nearPoint, farPoint;
    // Depth 0 gives the point on the near plane and depth 1 the one on the far plane; the ray runs
    // from the first to the second. In a window 640 high, a touch at y 600 is passed as 40.
    bool made = camera->unproject(window, {location.x, window.height - location.y, 0}, nearPoint) &&
                camera->unproject(window, {location.x, window.height - location.y, 1}, farPoint);
    // Two equal points have no direction to normalise.
    if (!made || nearPoint == farPoint) {
        return false;
    }
    origin = nearPoint;
    direction = (farPoint - nearPoint).getNormalized();
    return true;
}

bool RKSprite3D::containsTouchLocation(engine::Touch* touch) {
    // Held in a local reference for the length of the test. A default camera made here is not
    // stored in _camera, so the sprite goes on following whichever scene is running.
    engine::RefPtr<Camera> camera = _camera;
    if (!camera && engine::Director::getInstance()->getRunningScene()) {
        camera = Camera::createDefault();
    }
    Vec3 origin, direction;
    if (!touch || !camera || !touchRay(touch, camera.get(), origin, direction)) {
        return false;
    }
    // An oriented box can turn with the node, so a rotated model is tested against its turned box
    // and not a larger upright one.
    engine::OBB box(getTouchAABB());
    box.transform(getNodeToWorldTransform());
    return engine::Ray(origin, direction).intersects(box);
}

engine::Rect RKSprite3D::getContentRectInWorld() { return RKUtils::calculateAABBInWorld(this); }

engine::Rect RKSprite3D::getContentRectInNode() {
    // Derived from the upright world rectangle, so on a rotated node it can be larger than the
    // model's own extent.
    return getWorldToNodeTransform().toAffine().apply(getContentRectInWorld());
}

RKBase* RKSprite3D::clone(bool withTouch, bool deep) {
    // The copy is built from the recorded file names, so it loads the model again by name. The
    // texture overload is used only when a texture name was given.
    RKSprite3D* copy = _textureFileName.empty() ? create(_modelFileName, nullptr)
                                                : create(_modelFileName, _textureFileName, nullptr);
    if (!copy) {
        return nullptr;
    }
    copyProperties(this, copy, withTouch);
    copy->setOpacity(getOpacity());
    copy->setColor(getColor());
    cloneSubNodes(this, copy, withTouch, deep);
    return copy;
}

// ---- engine steps

void RKSprite3D::onEnter() {
    doOnEnter();
    Sprite3D::onEnter();
}

void RKSprite3D::onExit() {
    doOnExit();
    Sprite3D::onExit();
}
