#pragma once

#include "engine/actions/ActionInterval.h"
#include "engine/core/Color.h"
#include "engine/core/Vec3.h"

#include <cstdint>

namespace engine {

// Changes the target's colour from its colour at the start to a colour.
class TintTo : public ActionInterval {
public:
    static TintTo* create(float duration, const Color3B& color);
    static TintTo* create(float duration, std::uint8_t red, std::uint8_t green, std::uint8_t blue);
    bool initWithDuration(float duration, const Color3B& color);
    TintTo* clone() const override;
    void startWithTarget(Node* target) override;
    void update(float t) override;

protected:
    TintTo() = default;

    Color3B _color;
    Vec3 _start;
    Vec3 _end;
};

} // namespace engine
