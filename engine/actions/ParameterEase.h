#pragma once

#include "engine/actions/EaseAction.h"
#include "engine/actions/Tween.h"

namespace engine {

// The parameter an ease takes by default, as a type: not every compiler takes a float template argument.
struct DefaultRate {
    static constexpr float value = 2.0f;
};

struct DefaultElasticPeriod {
    static constexpr float value = tween::kDefaultElasticPeriod;
};

// An easing action for a curve of engine::tween that takes one parameter (a rate or a period);
// Default::value is the parameter when none is given.
template <float (*Curve)(float, float), typename Default>
class ParameterEase : public EaseAction {
public:
    // Null when the action is null.
    static ParameterEase* create(ActionInterval* action, float parameter = Default::value) {
        auto* ease = new ParameterEase();
        ease->_parameter = parameter;
        return finishCreate(ease, ease->initWithAction(action));
    }
    ParameterEase* clone() const override { return create(_inner->clone(), _parameter); }
    float ease(float t) const override { return Curve(t, _parameter); }
    float getParameter() const { return _parameter; }

protected:
    ParameterEase() = default;

    float _parameter = Default::value;
};

// Rate eases: t to the power of the rate, of its inverse, and both halves.
using EaseIn = ParameterEase<tween::easeIn, DefaultRate>;
using EaseOut = ParameterEase<tween::easeOut, DefaultRate>;
using EaseInOut = ParameterEase<tween::easeInOut, DefaultRate>;
// Elastic eases with their period.
using EaseElasticIn = ParameterEase<tween::elasticEaseIn, DefaultElasticPeriod>;
using EaseElasticOut = ParameterEase<tween::elasticEaseOut, DefaultElasticPeriod>;
using EaseElasticInOut = ParameterEase<tween::elasticEaseInOut, DefaultElasticPeriod>;

} // namespace engine
