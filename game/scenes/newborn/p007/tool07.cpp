/*
 * Changes the look and state of one care tool and answers where the baby's slots and bones are.
 * Each call fetches its node afresh through a weak getter, so a node that has gone makes the call
 * do nothing or give an empty answer. Slot and bone names must be added first: the position, rect
 * and image methods turn away names that are not listed, and adding does not check them against
 * the skeleton.
 */
#include "game/scenes/newborn/p007/tool07.h"

#include "framework/layout/RKSkeletonAnimation.h"
#include "framework/nodes/RKSprite.h"

#include <algorithm>

void tool07::setShadowVisible(bool visible) {
    if (RKSprite* shadow = getShadow()) {
        shadow->setVisible(visible);
    }
}

void tool07::setEnable(bool enabled) {
    if (RKSprite* tool = getMainTool()) {
        tool->setEnabled(enabled, true);
    }
}

// The comparison gives a bool, so this goes to the other overload. Run over a list of tools, it
// leaves enabled just those whose main tool is onlyThis.
void tool07::setEnable(RKSprite* onlyThis) { setEnable(getMainTool() == onlyThis); }

void tool07::setToolHold(bool held) {
    RKSprite* tool = getMainTool();
    if (!tool) {
        return;
    }
    if (held) {
        // The z order before the hold is not saved here, so releasing goes back to whatever was
        // saved on the sprite earlier.
        tool->setLocalZOrder(getHoldZoder());
    } else {
        tool->restoreSavedZOrder();
    }
}

void tool07::showSucceedSprite(bool visible) {
    if (RKSprite* star = getSucceedSprite()) {
        star->setVisible(visible);
    }
}

// The result points into _targets, so adding another target can leave it dangling; look it up
// again instead of keeping it.
targetSprite* tool07::getTargetSpriteByName(const std::string& name) {
    auto found = std::find_if(_targets.begin(), _targets.end(), [&](const targetSprite& t) { return t.name == name; });
    return found == _targets.end() ? nullptr : &*found;
}

bool tool07::addTargetSpriteToVector(const targetSprite& target, bool bind) {
    if (!target.node || getTargetSpriteByName(target.name)) {
        return false;
    }
    _targets.push_back(target);
    // Without the baby the target is still stored and the answer is true, but nothing is bound,
    // and setting the skeleton later does not make up for it.
    if (RKSkeletonAnimation* baby = getModelSkeleton(); baby && bind) {
        baby->bindNodeToBone(target.node.get(), target.bone, target.offset, false, 0, false, 1);
    }
    return true;
}

bool tool07::addNormalSlotToVector(const std::string& name) { return appendUnique(_slotNames, name); }

bool tool07::addNormalBoneToVector(const std::string& name) { return appendUnique(_boneNames, name); }

engine::Vec2 tool07::getOneNormalSlotWorldPosition(const std::string& slot) const {
    RKSkeletonAnimation* baby = getModelSkeleton();
    return baby && lists(_slotNames, slot) ? baby->getSlotWorldPosition(slot) : engine::Vec2();
}

engine::Vec2 tool07::getOneNormalBoneWorldPosition(const std::string& bone) const {
    RKSkeletonAnimation* baby = getModelSkeleton();
    return baby && lists(_boneNames, bone) ? baby->getBoneWorldPosition(bone) : engine::Vec2();
}

engine::Rect tool07::getOneNormalSlotWorldRect(const std::string& slot, float size) const {
    // Checked here as well, because the (0, 0) the position method falls back to would give a real
    // square round the origin: size 40 would make (-20, -20, 40, 40).
    if (!getModelSkeleton() || !lists(_slotNames, slot)) {
        return {};
    }
    return squareAround(getOneNormalSlotWorldPosition(slot), size);
}

engine::Rect tool07::getOneNormalBoneWorldRect(const std::string& bone, float size) const {
    if (!getModelSkeleton() || !lists(_boneNames, bone)) {
        return {};
    }
    return squareAround(getOneNormalBoneWorldPosition(bone), size);
}

bool tool07::setOneNormalSlotImage(const std::string& slot, const std::string& image) {
    RKSkeletonAnimation* baby = getModelSkeleton();
    if (!baby || !lists(_slotNames, slot)) {
        return false;
    }
    baby->update(0);
    baby->setSlotTexture(slot, image, "RGBA8888", false);
    // True means the image was handed to a listed slot, not that it was found.
    return true;
}

bool tool07::appendUnique(std::vector<std::string>& names, const std::string& name) {
    if (lists(names, name)) {
        return false;
    }
    names.push_back(name);
    return true;
}

bool tool07::lists(const std::vector<std::string>& names, const std::string& name) {
    return std::find(names.begin(), names.end(), name) != names.end();
}

engine::Rect tool07::squareAround(const engine::Vec2& centre, float size) {
    // Centre (100, 50) with size 40 gives (80, 30, 40, 40).
    return {centre.x - size / 2, centre.y - size / 2, size, size};
}
