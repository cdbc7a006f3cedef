#pragma once

#include "engine/actions/ActionInterval.h"

namespace engine {

// Does nothing for its duration (a pause inside a sequence).
class DelayTime : public ActionInterval {
public:
    static DelayTime* create(float duration);
    DelayTime* clone() const override;
    void update(float t) override;

protected:
    DelayTime() = default;
};

} // namespace engine
