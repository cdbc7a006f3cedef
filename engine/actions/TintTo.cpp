/*
 * Interpolates red, green and blue of the target's colour as floats. The end points are set at
 * each start from the target's colour and _color, and update converts the mixed channels back.
 */
#include "engine/actions/TintTo.h"

#include "engine/nodes/Node.h"

namespace engine {

namespace {

Vec3 channels(const Color3B& color) {
    // Floats keep the fractions on the way: halfway from 0 to 255 is 127.5 until toChannel
    // converts it.
    return {static_cast<float>(color.r), static_cast<float>(color.g), static_cast<float>(color.b)};
}

} // namespace

TintTo* TintTo::create(float duration, const Color3B& color) {
    auto* action = new TintTo();
    return finishCreate(action, action->initWithDuration(duration, color));
}

TintTo* TintTo::create(float duration, std::uint8_t red, std::uint8_t green, std::uint8_t blue) {
    return create(duration, Color3B{red, green, blue});
}

bool TintTo::initWithDuration(float duration, const Color3B& color) {
    _color = color;
    return ActionInterval::initWithDuration(duration);
}

TintTo* TintTo::clone() const { return create(getDuration(), _color); }

void TintTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    _start = channels(target->getColor());
    _end = channels(_color);
}

void TintTo::update(float t) {
    const Vec3 color = lerp(_start, _end, t);
    _target->setColor(Color3B{toChannel(color.x), toChannel(color.y), toChannel(color.z)});
}

} // namespace engine
