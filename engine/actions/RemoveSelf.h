#pragma once

#include "engine/actions/ActionInstant.h"

namespace engine {

// Removes the target from its parent, by default with cleanup (which stops its actions and timers;
// the rest of the running step still completes).
class RemoveSelf : public ActionInstant {
public:
    static RemoveSelf* create(bool cleanup = true);
    RemoveSelf* clone() const override;
    void update(float t) override;

protected:
    RemoveSelf() = default;

    bool _cleanup = true;
};

} // namespace engine
