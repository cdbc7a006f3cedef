/*
 * Turns a plain curve function into an action class at compile time. The curve is a template
 * argument, so each alias below is a type of its own and no object stores which curve it uses.
 * Only functions of exactly one float fit the parameter: the elastic curves take a period as well,
 * and a default argument does not change a function's type.
 */
#pragma once

#include "engine/actions/EaseAction.h"
#include "engine/actions/Tween.h"

namespace engine {

// An easing action for one fixed curve of engine::tween.
template <float (*Curve)(float)>
class TweenEase : public EaseAction {
public:
    // Null when the action is null.
    static TweenEase* create(ActionInterval* action) {
        // The result of initWithAction goes through finishCreate, so a refused action ends as the
        // null that create promises.
        auto* ease = new TweenEase();
        return finishCreate(ease, ease->initWithAction(action));
    }
    // The inner action is cloned too, so that the copy and the original do not drive the same
    // object.
    TweenEase* clone() const override { return create(_inner->clone()); }
    // Neither t nor the result is clamped here.
    float ease(float t) const override { return Curve(t); }

protected:
    TweenEase() = default;
};

using EaseSineIn = TweenEase<tween::sineEaseIn>;
using EaseSineOut = TweenEase<tween::sineEaseOut>;
using EaseSineInOut = TweenEase<tween::sineEaseInOut>;
using EaseQuadraticActionIn = TweenEase<tween::quadEaseIn>;
using EaseQuadraticActionOut = TweenEase<tween::quadEaseOut>;
using EaseQuadraticActionInOut = TweenEase<tween::quadEaseInOut>;
using EaseCubicActionIn = TweenEase<tween::cubicEaseIn>;
using EaseCubicActionOut = TweenEase<tween::cubicEaseOut>;
using EaseCubicActionInOut = TweenEase<tween::cubicEaseInOut>;
using EaseQuarticActionIn = TweenEase<tween::quartEaseIn>;
using EaseQuarticActionOut = TweenEase<tween::quartEaseOut>;
using EaseQuarticActionInOut = TweenEase<tween::quartEaseInOut>;
using EaseQuinticActionIn = TweenEase<tween::quintEaseIn>;
using EaseQuinticActionOut = TweenEase<tween::quintEaseOut>;
using EaseQuinticActionInOut = TweenEase<tween::quintEaseInOut>;
using EaseExponentialIn = TweenEase<tween::expoEaseIn>;
using EaseExponentialOut = TweenEase<tween::expoEaseOut>;
using EaseExponentialInOut = TweenEase<tween::expoEaseInOut>;
using EaseCircleActionIn = TweenEase<tween::circEaseIn>;
using EaseCircleActionOut = TweenEase<tween::circEaseOut>;
using EaseCircleActionInOut = TweenEase<tween::circEaseInOut>;
using EaseBackIn = TweenEase<tween::backEaseIn>;
using EaseBackOut = TweenEase<tween::backEaseOut>;
using EaseBackInOut = TweenEase<tween::backEaseInOut>;
using EaseBounceIn = TweenEase<tween::bounceEaseIn>;
using EaseBounceOut = TweenEase<tween::bounceEaseOut>;
using EaseBounceInOut = TweenEase<tween::bounceEaseInOut>;

} // namespace engine
