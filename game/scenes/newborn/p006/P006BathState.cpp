// What the tools change on the baby: hair, soap targets, blots and drops, all following its bones.
#include "game/scenes/newborn/p006/P006.h"

#include "framework/layout/RKLayerJson.h"
#include "framework/layout/RKSkeletonAnimation.h"
#include "framework/nodes/RKSprite.h"
#include "framework/platform/RKLog.h"
#include "framework/platform/RKUtils.h"
#include "game/shell/LayoutParts.h"
#include "game/shell/MZUtil.h"

namespace {

// Prepares what the bath acts on and ties it to bones of the baby skeleton, which must already
// exist. A user tag of 0 marks soap targets and drops as untouched; the soap and the shower later
// set it to 1, and the towel sets a dried drop back to 0. Blots go into two lists, one that the
// soap searches and one that the star rules test. A part the layout lacks is skipped.
constexpr int kHairSlotCount = 3;
constexpr int kBlotCount = 3;
constexpr int kSoapTargetZOrder = 140;
constexpr int kDropZOrder = 69;
constexpr const char* kDropFile = "game/P006/drop.png";

std::string numbered(const char* prefix, int number) { return RKUtils::stringAddInt(prefix, number, 2); }

} // namespace

void P006::initBathState() {
    initHair();
    initSoapTargets();
    initDrops();
}

void P006::bindToBaby(engine::Node* node, const std::string& bone) {
    if (!_baby->bindNodeToBone(node, bone, engine::Vec2(0, 0), true, 0, false, 1)) {
        // A missing bone is only logged, and the callers still put the node in their lists.
        RKLog::line("bindToBaby", "no bone " + bone + " for " + node->getName());
    }
}

void P006::initHair() {
    _hair = LayoutParts::sprite(sceneJson, "hair");
    if (_hair) {
        MZUtil::addRKChildToAnotherParent(_hair, _baby);
        bindToBaby(_hair, "rbl02");
        _hair->setOpacity(0);
        // combHair ignores disabled hair, so combing stays locked until judgeTowelStar enables it.
        _hair->setEnabled(false);
    }
    for (int number = 1; number <= kHairSlotCount; ++number) {
        // Number 1 gives "babyhair01", a slot that dryWithTowel fades in and combHair fades out
        // again.
        const std::string slot = numbered("babyhair", number);
        _baby->setSlotTexture(slot, numbered("game/P006/babyhair", number) + ".png", "RGBA8888", false);
        _baby->slotFadeOut(slot, 0.1f);
    }
}

// The point markers first, then the blots, in that order.
void P006::initSoapTargets() {
    for (engine::Bone* bone : findBonesOfSkeleton(_baby, "point", 2)) {
        RKSprite* target = RKSprite::create(RKSprite::PLACEHOLDER_FILE);
        if (!target) {
            continue;
        }
        sceneJson->addChild(target, kSoapTargetZOrder);
        target->setUserTag(0);
        bindToBaby(target, bone->getData().name);
        _soapTargets.push_back(target);
    }
    initBlots();
}

void P006::initBlots() {
    for (int number = 1; number <= kBlotCount; ++number) {
        RKSprite* blot = LayoutParts::sprite(sceneJson, numbered("blot_", number));
        if (!blot) {
            continue;
        }
        MZUtil::addRKChildToAnotherParent(blot, _baby);
        blot->setUserTag(0);
        bindToBaby(blot, numbered("stains", number));
        _blots.push_back(blot);
        // Soap can land on a blot as on a point marker, but isEveryBlotSoaped reads _blots alone,
        // so a missed marker holds back no star.
        _soapTargets.push_back(blot);
    }
}

void P006::initDrops() {
    for (engine::Bone* bone : findBonesOfSkeleton(_baby, "drip", 2)) {
        RKSprite* drop = RKSprite::create(kDropFile);
        if (!drop) {
            RKLog::line("initDrops", std::string("cannot load ") + kDropFile);
            // The drops share one picture, so after one failed load the loop gives up.
            return;
        }
        sceneJson->addChild(drop, kDropZOrder);
        drop->setOpacity(0);
        drop->setUserTag(0);
        bindToBaby(drop, bone->getData().name);
        _drops.push_back(drop);
    }
}
