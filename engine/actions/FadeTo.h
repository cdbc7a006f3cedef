#pragma once

#include "engine/actions/ActionInterval.h"

#include <cstdint>

namespace engine {

// Changes the target's opacity from its value at the start to an opacity.
class FadeTo : public ActionInterval {
public:
    static FadeTo* create(float duration, std::uint8_t opacity);
    bool initWithDuration(float duration, std::uint8_t opacity);
    FadeTo* clone() const override;
    void startWithTarget(Node* target) override;
    void update(float t) override;

protected:
    FadeTo() = default;

    float _start = 0.0f;
    float _end = 0.0f;
};

} // namespace engine
