#pragma once

#include "engine/actions/ActionInstant.h"

// Switches the enabled flag of the target's RKBase (and, recursively, of its framework descendants); a
// target without RKBase is left as it is.
class RKActionSetEnabled : public engine::ActionInstant {
public:
    static RKActionSetEnabled* create(bool enabled, bool recursive);
    RKActionSetEnabled* clone() const override;
    void update(float t) override;

private:
    RKActionSetEnabled(bool enabled, bool recursive) : _enabled(enabled), _recursive(recursive) {}

    bool _enabled;
    bool _recursive;
};
