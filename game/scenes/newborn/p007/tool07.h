#pragma once

#include "game/scenes/newborn/p007/targetSprite.h"

#include "engine/core/Rect.h"
#include "engine/core/Vec2.h"
#include "engine/core/WeakPtr.h"
#include "framework/layout/RKSkeletonAnimation.h"
#include "framework/nodes/RKSprite.h"

#include <string>
#include <vector>

namespace engine {
class Node;
}

// The record of one care tool of the nursery: the tool sprite and its shadow, what moves or plays in
// its place while it is held, the star it earned, the baby it works on with the targets, slots and
// bones it aims at, and its hint arrow. The scene keeps the records by value in storage that does not
// move. Every node is held weakly: they belong to the scene's layout or to the baby. Main thread.
class tool07 {
public:
    tool07() = default;
    // Copied whole into the scene's list.
    tool07(const tool07&) = default;
    tool07& operator=(const tool07&) = default;
    virtual ~tool07() = default;

    // ---- fields
    virtual RKSprite* getMainTool() const { return _mainTool.get(); }
    virtual void setMainTool(RKSprite* sprite) { _mainTool = sprite; }
    virtual std::string getUseImageName() const { return _useImageName; }
    virtual void setUseImageName(std::string name) { _useImageName = std::move(name); }
    virtual std::string getUnUseImageName() const { return _unUseImageName; }
    virtual void setUnUseImageName(std::string name) { _unUseImageName = std::move(name); }
    virtual RKSprite* getShadow() const { return _shadow.get(); }
    virtual void setShadow(RKSprite* sprite) { _shadow = sprite; }
    virtual int getHoldZoder() const { return _holdZOrder; }
    virtual void setHoldZoder(int z) { _holdZOrder = z; }
    virtual RKSprite* getReallyTool() const { return _reallyTool.get(); }
    virtual void setReallyTool(RKSprite* sprite) { _reallyTool = sprite; }
    virtual int getTargetTimes() const { return _targetTimes; }
    virtual void setTargetTimes(int times) { _targetTimes = times; }
    virtual int getCurrentTimes() const { return _currentTimes; }
    virtual void setCurrentTimes(int times) { _currentTimes = times; }
    virtual float getWaitHintTime() const { return _waitHintTime; }
    virtual void setWaitHintTime(float seconds) { _waitHintTime = seconds; }
    virtual RKSprite* getSucceedSprite() const { return _succeedSprite.get(); }
    virtual void setSucceedSprite(RKSprite* star) { _succeedSprite = star; }
    virtual RKSkeletonAnimation* getModelSkeleton() const { return _modelSkeleton.get(); }
    virtual void setModelSkeleton(RKSkeletonAnimation* skeleton) { _modelSkeleton = skeleton; }
    virtual float getNormalWaitInfoTime() const { return _normalWaitInfoTime; }
    virtual void setNormalWaitInfoTime(float seconds) { _normalWaitInfoTime = seconds; }
    virtual RKSprite* getNormalWaitInfoSprite() const { return _normalWaitInfoSprite.get(); }
    virtual void setNormalWaitInfoSprite(RKSprite* sprite) { _normalWaitInfoSprite = sprite; }
    virtual engine::Node* getRecordNode1() const { return _recordNode1.get(); }
    virtual void setRecordNode1(engine::Node* node) { _recordNode1 = node; }
    virtual RKSkeletonAnimation* getReallyToolSkeleton() const { return _reallyToolSkeleton.get(); }
    virtual void setReallyToolSkeleton(RKSkeletonAnimation* skeleton) { _reallyToolSkeleton = skeleton; }

    // ---- the tool's look and state
    void setShadowVisible(bool visible);
    // The main tool's enabled flag, down its framework children.
    void setEnable(bool enabled);
    // Enabled exactly when the main tool is that sprite.
    void setEnable(RKSprite* onlyThis);
    // True: the hold z order; false: the saved z order.
    void setToolHold(bool held);
    void showSucceedSprite(bool visible);
    void clearRecordNode1() { _recordNode1 = nullptr; }

    // ---- targets, slots and bones on the baby
    std::vector<targetSprite>& getTargets() { return _targets; }
    targetSprite* getTargetSpriteByName(const std::string& name);
    // A copy of the target; refused without node or for a name listed already. With bind, its node
    // follows its bone (position only).
    bool addTargetSpriteToVector(const targetSprite& target, bool bind);
    bool addNormalSlotToVector(const std::string& name);
    bool addNormalBoneToVector(const std::string& name);
    // (0, 0) for a name not listed or without the baby.
    engine::Vec2 getOneNormalSlotWorldPosition(const std::string& slot) const;
    engine::Vec2 getOneNormalBoneWorldPosition(const std::string& bone) const;
    // The square of that side round the position; all zeros for a name not listed or without the baby.
    engine::Rect getOneNormalSlotWorldRect(const std::string& slot, float size) const;
    engine::Rect getOneNormalBoneWorldRect(const std::string& bone, float size) const;
    // False for a slot not listed or without the baby.
    bool setOneNormalSlotImage(const std::string& slot, const std::string& image);

private:
    static bool appendUnique(std::vector<std::string>& names, const std::string& name);
    static bool lists(const std::vector<std::string>& names, const std::string& name);
    static engine::Rect squareAround(const engine::Vec2& centre, float size);

    engine::WeakPtr<RKSprite> _mainTool;
    std::string _useImageName;
    std::string _unUseImageName;
    engine::WeakPtr<RKSprite> _shadow;
    int _holdZOrder = 0;
    engine::WeakPtr<RKSprite> _reallyTool;
    int _targetTimes = -1;
    int _currentTimes = 0;
    float _waitHintTime = 3.0f;
    engine::WeakPtr<RKSprite> _succeedSprite;
    engine::WeakPtr<RKSkeletonAnimation> _modelSkeleton;
    float _normalWaitInfoTime = 0;
    engine::WeakPtr<RKSprite> _normalWaitInfoSprite;
    engine::WeakPtr<engine::Node> _recordNode1;
    engine::WeakPtr<RKSkeletonAnimation> _reallyToolSkeleton;
    std::vector<targetSprite> _targets;
    std::vector<std::string> _slotNames;
    std::vector<std::string> _boneNames;
};
