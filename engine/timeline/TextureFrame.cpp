/*
 * Swaps a sprite's image on entry; it keeps the base class's empty tween step, so the image stays
 * until another frame is entered.
 */
#include "engine/timeline/TextureFrame.h"

#include "engine/nodes/Sprite.h"
#include "engine/render/SpriteFrameCache.h"

namespace engine {

TextureFrame* TextureFrame::create() {
    auto* frame = new TextureFrame();
    frame->autorelease();
    return frame;
}

void TextureFrame::onEnter(Frame* /*nextFrame*/, int /*currentFrameIndex*/) {
    auto* sprite = dynamic_cast<Sprite*>(getNode());
    // The cast yields null for an unbound track too, and an empty name keeps the current image.
    if (!sprite || _textureName.empty()) {
        return;
    }
    if (SpriteFrame* spriteFrame = SpriteFrameCache::getInstance()->getSpriteFrameByName(_textureName)) {
        sprite->setSpriteFrame(spriteFrame);
    } else {
        sprite->setTexture(_textureName);
    }
}

Frame* TextureFrame::clone() const {
    TextureFrame* copy = create();
    copyFramePropertiesTo(copy);
    copy->_textureName = _textureName;
    return copy;
}

} // namespace engine
