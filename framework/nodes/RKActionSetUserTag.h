#pragma once

#include "engine/actions/ActionInstant.h"

// Sets the user tag of the target's RKBase; a target without RKBase is left as it is.
class RKActionSetUserTag : public engine::ActionInstant {
public:
    static RKActionSetUserTag* create(float tag);
    RKActionSetUserTag* clone() const override;
    void update(float t) override;

private:
    explicit RKActionSetUserTag(float tag) : _tag(tag) {}

    float _tag;
};
