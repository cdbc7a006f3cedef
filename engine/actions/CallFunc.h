/*
 * Holds the callback by value, so whatever it captured by value lives at least as long as the
 * action.
 */
#pragma once

#include "engine/actions/ActionInstant.h"

#include <functional>

namespace engine {

// Calls a function.
class CallFunc : public ActionInstant {
public:
    static CallFunc* create(std::function<void()> function);
    CallFunc* clone() const override;
    void update(float t) override;

protected:
    CallFunc() = default;

    std::function<void()> _function;
};

} // namespace engine
