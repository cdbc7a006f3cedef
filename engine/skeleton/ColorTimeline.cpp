/*
 * Tints a slot in two mixes: first between the keys by the eased progress, then from the slot's
 * present colour towards that result by alpha. Key colours are absolute and are not combined with
 * a setup colour.
 */
#include "engine/skeleton/ColorTimeline.h"

#include "engine/skeleton/Skeleton.h"

namespace engine {

ColorTimeline::ColorTimeline(int slotIndex, int keyCount)
    : CurveTimeline(keyCount), _slotIndex(slotIndex), _colors(static_cast<std::size_t>(keyCount)) {}

void ColorTimeline::setKey(int key, float time, const Color4F& color) {
    setKeyTime(key, time);
    _colors[static_cast<std::size_t>(key)] = color;
}

void ColorTimeline::apply(Skeleton& skeleton, float time, float alpha) const {
    Span span;
    if (!locate(time, span)) {
        // Before the first key the slot's colour is left alone.
        return;
    }
    const Color4F& from = _colors[static_cast<std::size_t>(span.key)];
    const Color4F& to = _colors[static_cast<std::size_t>(span.next)];
    auto mix = [](float a, float b, float t) { return a + (b - a) * t; };
    Color4F target{mix(from.r, to.r, span.percent), mix(from.g, to.g, span.percent), mix(from.b, to.b, span.percent),
                   mix(from.a, to.a, span.percent)};
    Color4F& color = skeleton.getSlots()[static_cast<std::size_t>(_slotIndex)].getColor();
    // For a channel keyed 0 then 1, halfway gives 0.5; a slot at 1 with alpha 0.5 ends at 0.75.
    color = Color4F{mix(color.r, target.r, alpha), mix(color.g, target.g, alpha), mix(color.b, target.b, alpha),
                    mix(color.a, target.a, alpha)};
}

} // namespace engine
