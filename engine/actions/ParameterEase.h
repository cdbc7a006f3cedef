#pragma once

#include "engine/actions/EaseAction.h"
#include "engine/actions/Tween.h"

namespace engine {

// An easing action for a curve of engine::tween that takes one parameter (a rate or a period).
template <float (*Curve)(float, float), float DefaultParameter>
class ParameterEase : public EaseAction {
public:
    // Null when the action is null.
    static ParameterEase* create(ActionInterval* action, float parameter = DefaultParameter) {
        auto* ease = new ParameterEase();
        ease->_parameter = parameter;
        return finishCreate(ease, ease->initWithAction(action));
    }
    ParameterEase* clone() const override { return create(_inner->clone(), _parameter); }
    float ease(float t) const override { return Curve(t, _parameter); }
    float getParameter() const { return _parameter; }

protected:
    ParameterEase() = default;

    float _parameter = DefaultParameter;
};

// Rate eases: t to the power of the rate, of its inverse, and both halves.
using EaseIn = ParameterEase<tween::easeIn, 2.0f>;
using EaseOut = ParameterEase<tween::easeOut, 2.0f>;
using EaseInOut = ParameterEase<tween::easeInOut, 2.0f>;
// Elastic eases with their period.
using EaseElasticIn = ParameterEase<tween::elasticEaseIn, tween::kDefaultElasticPeriod>;
using EaseElasticOut = ParameterEase<tween::elasticEaseOut, tween::kDefaultElasticPeriod>;
using EaseElasticInOut = ParameterEase<tween::elasticEaseInOut, tween::kDefaultElasticPeriod>;

} // namespace engine
