#pragma once

#include "engine/timeline/Frame.h"

#include <string>

namespace engine {

// Shows an image on a sprite: the sprite frame of that name when the sprite-frame cache has one,
// otherwise the image file of that path. A node that is not a sprite is left alone.
class TextureFrame : public Frame {
public:
    static TextureFrame* create();

    const std::string& getTextureName() const { return _textureName; }
    void setTextureName(const std::string& name) { _textureName = name; }

    void onEnter(Frame* nextFrame, int currentFrameIndex) override;
    Frame* clone() const override;

private:
    std::string _textureName;
};

} // namespace engine
