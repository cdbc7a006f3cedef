#pragma once

#include "engine/3d/AABB.h"
#include "engine/3d/Camera.h"
#include "engine/3d/Sprite3D.h"
#include "engine/core/RefPtr.h"
#include "framework/nodes/RKBase.h"

#include <string>

namespace engine {
class Action;
}

class DrawNode3D;

// A 3D model with the framework's touch protocol. Its hit test casts a ray from the touch through a
// camera (its own, or the running scene's default one) and tests it against the touch box carried
// into the world: the box of the visible meshes, or a box the caller gives. With debug drawing on, a
// child line node shows the touch box in green, redrawn every frame. It retains its camera; the
// per-frame update stays scheduled once debug drawing has been on. The texture operations of RKBase
// do nothing: a model keeps its texture. Main thread only.
class RKSprite3D : public engine::Sprite3D, public RKBase {
public:
    // Null when the model cannot be loaded. The content size is the bounding box's size.
    static RKSprite3D* create(const std::string& modelFile, engine::Camera* camera);
    // The texture file, when it can be loaded, replaces the model's own.
    static RKSprite3D* create(const std::string& modelFile, const std::string& textureFile, engine::Camera* camera);

    virtual bool initWithFile(const std::string& modelFile, engine::Camera* camera);
    using engine::Sprite3D::initWithFile;

    // ---- camera
    virtual engine::Camera* getCamera3d() const { return _camera.get(); }
    virtual void setCamera3d(engine::Camera* camera);

    // ---- animations: the model's default one, or a named one of an animation file (the model file
    // when the file is empty), from a time for a duration; repeated for ever below 1, else that many
    // times. Null, with nothing run, when the animation cannot be loaded.
    virtual engine::Action* playAnimation(float from, float duration, int repeatCount, bool stopOthers);
    virtual engine::Action* playAnimation(const std::string& animationFile, const std::string& animationName,
                                          float from, float duration, int repeatCount, bool stopOthers);

    const std::string& getModelFileName() const { return _modelFileName; }
    const std::string& getModelTextureFileName() const { return _textureFileName; }

    // ---- touch box
    void setCustomizeTouchAABB(const engine::AABB& box);
    void cancelCustomizeTouchAABB() { _useCustomTouchAABB = false; }
    const engine::AABB& getTouchAABB();

    void setDebugDrawEnabled(bool on);
    bool isDebugDrawEnabled() const { return _debugDraw; }
    DrawNode3D* getDebugNode() const { return _debugNode; }

    // ---- RKBase
    bool containsTouchLocation(engine::Touch* touch) override;
    void loadSpriteTexture(bool /*async*/) override {}
    void unloadSpriteTexture() override {}
    void loadSpriteTextureAddSuffix(const std::string&, const std::string&, bool) override {}
    void loadSpriteTextureRemoveSuffix(const std::string&, bool) override {}
    engine::Size getContentScaleSize() override { return getBoundingBox().size; }
    engine::Rect getContentRectInWorld() override;
    engine::Rect getContentRectInNode() override;
    // Without a camera; null when the model cannot be loaded.
    RKBase* clone(bool withTouch, bool deep) override;

    // ---- engine steps
    void onEnter() override;
    void onExit() override;
    void update(float dt) override;

protected:
    RKSprite3D() = default;
    int instanceType() const override { return INSTANCE_SPRITE3D; }

private:
    // The touch ray in world space; false when it cannot be made.
    bool touchRay(engine::Touch* touch, engine::Camera* camera, engine::Vec3& origin, engine::Vec3& direction) const;

    std::string _modelFileName;
    std::string _textureFileName;
    bool _debugDraw = false;
    DrawNode3D* _debugNode = nullptr; // a child while debug drawing is on
    engine::AABB _touchAABB;
    engine::AABB _customTouchAABB;
    bool _useCustomTouchAABB = false;
    engine::RefPtr<engine::Camera> _camera;
};
