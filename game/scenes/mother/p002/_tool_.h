#pragma once

#include <string>

class RKBase;
class RKSkeletonAnimation;
class RKSprite;

// One instrument of the prenatal check-up: its sprite, how many uses light its star, where on the
// mother it aims and how it looks while held. A plain record held by value in the scene's tool list;
// the list is filled once at set-up and never moves afterwards, so the scene's actions and hints keep
// pointers to records. The node pointers are weak: the scene layout owns the nodes. Main thread.
class _tool_ {
public:
    // Only 0 is used.
    enum _status_ { STATUS_IDLE = 0 };

    int getToolTag() const { return _toolTag; }
    void setToolTag(int tag) { _toolTag = tag; }
    RKSprite* getTool() const { return _tool; }
    void setTool(RKSprite* tool) { _tool = tool; }
    int getTargetTimes() const { return _targetTimes; }
    void setTargetTimes(int times) { _targetTimes = times; }
    int getCurrentTimes() const { return _currentTimes; }
    void setCurrentTimes(int times) { _currentTimes = times; }
    bool getNeedInfo() const { return _needInfo; }
    void setNeedInfo(bool need) { _needInfo = need; }
    float getWaitInfoTime() const { return _waitInfoTime; }
    void setWaitInfoTime(float seconds) { _waitInfoTime = seconds; }
    RKSprite* getSucceedInfoSprite() const { return _succeedInfoSprite; }
    void setSucceedInfoSprite(RKSprite* star) { _succeedInfoSprite = star; }
    bool getEnableStatus() const { return _enableStatus; }
    void setEnableStatus(bool status) { _enableStatus = status; }
    _status_ getToolStatus() const { return _toolStatus; }
    void setToolStatus(_status_ status) { _toolStatus = status; }
    RKBase* getTargetBase() const { return _targetBase; }
    void setTargetBase(RKBase* target) { _targetBase = target; }
    std::string getUseImageName() const { return _useImageName; }
    void setUseImageName(std::string file) { _useImageName = std::move(file); }
    std::string getUnUseImageName() const { return _unUseImageName; }
    void setUnUseImageName(std::string file) { _unUseImageName = std::move(file); }
    RKSkeletonAnimation* getTargetSkeletonAnimation() const { return _targetSkeletonAnimation; }
    void setTargetSkeletonAnimation(RKSkeletonAnimation* skeleton) { _targetSkeletonAnimation = skeleton; }
    std::string getTargetBoneName() const { return _targetBoneName; }
    void setTargetBoneName(std::string bone) { _targetBoneName = std::move(bone); }
    float getHalfRangeLength() const { return _halfRangeLength; }
    void setHalfRangeLength(float length) { _halfRangeLength = length; }
    RKSprite* getShadowSprite() const { return _shadowSprite; }
    void setShadowSprite(RKSprite* shadow) { _shadowSprite = shadow; }
    int getHoldZoder() const { return _holdZoder; }
    void setHoldZoder(int z) { _holdZoder = z; }

private:
    int _toolTag = 0;
    RKSprite* _tool = nullptr;
    int _targetTimes = 0;
    int _currentTimes = 0;
    bool _needInfo = true;
    float _waitInfoTime = 3.0f;
    RKSprite* _succeedInfoSprite = nullptr;
    bool _enableStatus = false;
    _status_ _toolStatus = STATUS_IDLE;
    RKBase* _targetBase = nullptr;
    std::string _useImageName;
    std::string _unUseImageName;
    RKSkeletonAnimation* _targetSkeletonAnimation = nullptr;
    std::string _targetBoneName;
    float _halfRangeLength = 50.0f;
    RKSprite* _shadowSprite = nullptr;
    int _holdZoder = 0;
};
