// What an icon puts into the room: pictures, the lamp, the pendant and the pillow, with their sparkle.
#include "game/scenes/mother/p003/P003.h"

#include "engine/actions/Actions.h"
#include "engine/core/Color.h"
#include "engine/nodes/ParticleSystemQuad.h"
#include "framework/layout/RKLayerJson.h"
#include "framework/layout/RKSkeletonAnimation.h"
#include "framework/nodes/RKSprite.h"
#include "framework/platform/RKLog.h"
#include "framework/platform/RKUtils.h"
#include "game/shell/LayoutParts.h"

using engine::Vec2;

namespace {

constexpr const char* kRoomPrefix = "houseItem_";
constexpr int kRoomSpriteCount = 7;
constexpr const char* kSuffixSeparator = "-";
constexpr const char* kLitSuffix = "l";
constexpr const char* kSparkleFile = "particles/huanzhuang1.plist";

// By variant, from 301.
constexpr const char* kPendantFiles[] = {
    "game/skeleton/p003/pendant/pendant6", "game/skeleton/p003/pendant/pendant5",
    "game/skeleton/p003/pendant/pendant4", "game/skeleton/p003/pendant/pendant3",
    "game/skeleton/p003/pendant/pendant2", "game/skeleton/p003/pendant/pendant1",
};
// Indexed like the pendants by variant - FIRST_VARIANT, while the file numbers run down: the first
// variant loads pillow006 and the sixth pillow001. changeHangingOrnament checks the variant range
// and not the array length, so a wider range needs more entries here.
constexpr const char* kPillowFiles[] = {
    "game/skeleton/p003/pillow/pillow006", "game/skeleton/p003/pillow/pillow005",
    "game/skeleton/p003/pillow/pillow004", "game/skeleton/p003/pillow/pillow003",
    "game/skeleton/p003/pillow/pillow002", "game/skeleton/p003/pillow/pillow001",
};

// Four quarter-second steps, one second in all, pass the rest size twice: 1.1, 1.0, 1.05, 1.0.
// ScaleTo sets absolute scales, so a picture ends at 1.0 whatever scale it started with.
engine::FiniteTimeAction* ornamentBounce() {
    return engine::Sequence::create(engine::EaseSineOut::create(engine::ScaleTo::create(0.25f, 1.1f)),
                                    engine::EaseSineOut::create(engine::ScaleTo::create(0.25f, 1.0f)),
                                    engine::EaseSineOut::create(engine::ScaleTo::create(0.25f, 1.05f)),
                                    engine::EaseSineIn::create(engine::ScaleTo::create(0.25f, 1.0f)));
}

void playOnce(engine::Node* node, const char* animation) {
    if (auto* skeleton = dynamic_cast<RKSkeletonAnimation*>(node)) {
        skeleton->playAnimation(animation, false, 0);
    }
}

} // namespace

// ---- set-up

void P003::initRoom() {
    // Pictures stay hidden until putPictureIntoRoom shows one. The key is built as in roomSprite,
    // so number and category mean the same thing.
    for (int number = 1; number <= kRoomSpriteCount; ++number) {
        setVisibleWithNode(LayoutParts::find(sceneJson, RKUtils::stringAddInt(kRoomPrefix, number, 2)), false);
    }
    RKSprite* lamp = roomSprite(LAMP_CATEGORY);
    if (!lamp) {
        return;
    }
    // The lamp changes by swapping textures on one sprite, so it needs its handlers once. Pendant
    // and pillow are new nodes after each change and get theirs in changeHangingOrnament.
    makeClickable(lamp, &P003::onHouseItemTouchAble, &P003::onHouseItemTouchEnded);
}

void P003::initMagicParticle() {
    _magicParticle = engine::ParticleSystemQuad::create(kSparkleFile);
    if (!_magicParticle) {
        RKLog::line("initMagicParticle", std::string("cannot read ") + kSparkleFile);
        return;
    }
    sceneJson->addChild(_magicParticle, SPARKLE_Z_ORDER);
    // Added once and silenced; showMagicParticle moves and restarts this same system for each
    // effect. If the file could not be read, the pointer stays null and the effect is sound alone.
    _magicParticle->stopSystem();
}

RKSprite* P003::roomSprite(int category) const {
    return LayoutParts::sprite(sceneJson, RKUtils::stringAddInt(kRoomPrefix, category, 2));
}

std::string P003::getCurrentLightFileName() { return m_currentLightFileName; }

// ---- icons

bool P003::onOrnamentItemTouchAble(engine::Node* node, RKTouchEvent*) {
    auto* icon = dynamic_cast<RKSprite*>(node);
    if (!_iconTouchAble || !icon) {
        return true;
    }
    // An icon carries two numbers: its user tag is ICON_USER_TAG_BASE plus the category, and its
    // plain tag is the variant used for pendant and pillow.
    const int category = icon->getUserTag() - ICON_USER_TAG_BASE;
    selectIcon(icon);
    if (category == PENDANT_CATEGORY) {
        changePendant(icon->getTag());
        Common::sound.play("P003:windbell");
    } else if (category == PILLOW_CATEGORY) {
        changePillow(icon->getTag());
    } else {
        putPictureIntoRoom(icon, category);
    }
    lightCategoryStar(category);
    hideTipFinger();
    return true;
}

void P003::selectIcon(RKSprite* icon) {
    if (_selectedIcon) {
        _selectedIcon->setColor(engine::Color3B::WHITE);
    }
    icon->setColor(engine::Color3B::GRAY);
    _selectedIcon = icon;
}

void P003::putPictureIntoRoom(RKSprite* icon, int category) {
    RKSprite* room = roomSprite(category);
    if (!room) {
        return;
    }
    room->setVisible(true);
    // The room sprite first takes the icon's own file, because the next call works on the name now
    // loaded: it drops the suffix marked by the separator, leaving the picture for the room.
    room->loadSpriteTexture(icon->getSpriteFileName(), false, true);
    room->loadSpriteTextureRemoveSuffix(kSuffixSeparator, false);
    room->runAction(ornamentBounce());
    showMagicParticle(room->getPosition());
    if (room->getTag() == LAMP_TAG) {
        keepLampFileName(room);
    }
}

void P003::keepLampFileName(RKSprite* lamp) {
    // The suffix was just stripped, so a lamp placed while the light is on needs kLitSuffix put
    // back. The name is recorded afterwards and so matches the picture shown.
    if (_lampLit) {
        lamp->loadSpriteTextureAddSuffix(kSuffixSeparator, kLitSuffix, false);
    }
    m_currentLightFileName = lamp->getSpriteFileName();
    RKLog::line("keepLampFileName", "lightFileName == " + m_currentLightFileName);
}

// ---- pendant and pillow

void P003::changePendant(int variant) {
    static constexpr HangingOrnament kPendant{"pendantPos", "aniPendant", PENDANT_TAG, kPendantFiles};
    _pendant = changeHangingOrnament(kPendant, _pendant, variant);
}

void P003::changePillow(int variant) {
    static constexpr HangingOrnament kPillow{"pillowPos", "aniPillow", PILLOW_TAG, kPillowFiles};
    // Compared by address and not dereferenced, since the call below may already have removed this
    // skeleton.
    RKSkeletonAnimation* before = _pillow;
    _pillow = changeHangingOrnament(kPillow, _pillow, variant);
    if (_pillow && _pillow != before) {
        Common::sound.play("P003:pillow");
    }
}

// Answers the ornament now in the room: the current one for a variant without a file, else the new
// one, or null when it could not be made (the old one is gone either way, so no pointer outlives it).
RKSkeletonAnimation* P003::changeHangingOrnament(const HangingOrnament& ornament, RKSkeletonAnimation* current,
                                                 int variant) {
    // This check guards the array index below. Counting from 301, variant 303 reads files[2].
    if (variant < FIRST_VARIANT || variant > LAST_VARIANT) {
        return current;
    }
    // Looked up before anything is removed, so a layout without this position keeps its present
    // ornament.
    engine::Node* place = LayoutParts::find(sceneJson, ornament.positionKey);
    if (!place) {
        return current;
    }
    if (current) {
        current->removeFromParentAndCleanup(true);
    }
    const std::string file = ornament.files[variant - FIRST_VARIANT];
    RKSkeletonAnimation* skeleton = RKSkeletonAnimation::createWithFile(file, 1.0f);
    if (!skeleton) {
        RKLog::line("changeHangingOrnament", "cannot make " + file);
        return nullptr;
    }
    // The layout node supplies depth and position. Its position is copied without conversion, so
    // it must be in sceneJson's coordinates.
    sceneJson->addChild(skeleton, place->getLocalZOrder());
    skeleton->setPosition(place->getPosition());
    skeleton->setVisible(true);
    skeleton->setTag(ornament.tag);
    makeClickable(skeleton, &P003::onHouseItemTouchAble, &P003::onHouseItemTouchEnded);
    playOnce(skeleton, ornament.animation);
    showMagicParticle(skeleton->getPosition());
    return skeleton;
}

// ---- the room's own touches

bool P003::onHouseItemTouchAble(engine::Node* node, RKTouchEvent*) {
    switch (node->getTag()) {
    case PENDANT_TAG:
        playOnce(node, "aniPendant");
        Common::sound.play("P003:windbell");
        break;
    case PILLOW_TAG:
        playOnce(node, "aniPillow");
        break;
    case LAMP_TAG:
        switchLamp(dynamic_cast<RKSprite*>(node));
        break;
    default:
        break;
    }
    return true;
}

void P003::onHouseItemTouchEnded(engine::Node*, RKTouchEvent*) {}

void P003::switchLamp(RKSprite* lamp) {
    if (!lamp) {
        return;
    }
    // _lampLit still describes the old picture here, so it chooses the suffix change and is
    // flipped afterwards. keepLampFileName reads it when another lamp is placed.
    if (_lampLit) {
        lamp->loadSpriteTextureRemoveSuffix(kSuffixSeparator, false);
    } else {
        lamp->loadSpriteTextureAddSuffix(kSuffixSeparator, kLitSuffix, false);
    }
    _lampLit = !_lampLit;
    Common::sound.play("General:switch");
}

void P003::showMagicParticle(const Vec2& position) {
    // The system is a child of sceneJson, so the position must be in that node's space.
    // resetSystem restarts the burst, even if the last one is still running.
    if (_magicParticle) {
        _magicParticle->setPosition(position);
        _magicParticle->resetSystem();
    }
    // Stopping first keeps quick picks from layering the same sound.
    Common::sound.stop("Common:bling2");
    Common::sound.play("Common:bling2");
}
