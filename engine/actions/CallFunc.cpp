/*
 * Runs the stored function once per step of the instant action; an empty one is skipped, and
 * clones get their own copy.
 */
#include "engine/actions/CallFunc.h"

namespace engine {

CallFunc* CallFunc::create(std::function<void()> function) {
    auto* action = new CallFunc();
    action->_function = std::move(function);
    return finishCreate(action, true);
}

CallFunc* CallFunc::clone() const { return create(_function); }

void CallFunc::update(float) {
    if (_function) {
        _function();
    }
}

} // namespace engine
