/*
 * Key frame for a node's colour, stored together with the colour it fades to.
 */
#pragma once

#include "engine/core/Color.h"
#include "engine/timeline/Frame.h"

namespace engine {

class ColorFrame : public Frame {
public:
    static ColorFrame* create();

    const Color3B& getColor() const { return _color; }
    void setColor(const Color3B& color) { _color = color; }

    void onEnter(Frame* nextFrame, int currentFrameIndex) override;
    Frame* clone() const override;

protected:
    void onApply(float tweenedPercent) override;

private:
    Color3B _color = Color3B::WHITE;
    // Equals the own colour after entry when no colour frame follows.
    Color3B _target = Color3B::WHITE;
};

} // namespace engine
