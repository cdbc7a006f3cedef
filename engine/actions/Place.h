#pragma once

#include "engine/actions/ActionInstant.h"
#include "engine/core/Vec2.h"

namespace engine {

// Puts the target at a position.
class Place : public ActionInstant {
public:
    static Place* create(const Vec2& position);
    Place* clone() const override;
    void update(float t) override;

protected:
    Place() = default;

    Vec2 _position;
};

} // namespace engine
