#pragma once

namespace engine::tween {

// Easing curves over progress t (0..1 in, 0..1 out at the ends; values outside are accepted and
// extrapolate the curve). Shared by the easing actions and the editor timeline.
float sineEaseIn(float t);
float sineEaseOut(float t);
float sineEaseInOut(float t);
float quadEaseIn(float t);
float quadEaseOut(float t);
float quadEaseInOut(float t);
float cubicEaseIn(float t);
float cubicEaseOut(float t);
float cubicEaseInOut(float t);
float quartEaseIn(float t);
float quartEaseOut(float t);
float quartEaseInOut(float t);
float quintEaseIn(float t);
float quintEaseOut(float t);
float quintEaseInOut(float t);
float expoEaseIn(float t);
float expoEaseOut(float t);
float expoEaseInOut(float t);
float circEaseIn(float t);
float circEaseOut(float t);
float circEaseInOut(float t);

constexpr float kDefaultElasticPeriod = 0.3f;
float elasticEaseIn(float t, float period = kDefaultElasticPeriod);
float elasticEaseOut(float t, float period = kDefaultElasticPeriod);
float elasticEaseInOut(float t, float period = kDefaultElasticPeriod);

float backEaseIn(float t);
float backEaseOut(float t);
float backEaseInOut(float t);
float bounceEaseIn(float t);
float bounceEaseOut(float t);
float bounceEaseInOut(float t);

// t to the power of rate (in), of 1 / rate (out), and the two halves joined (in-out).
float easeIn(float t, float rate);
float easeOut(float t, float rate);
float easeInOut(float t, float rate);

} // namespace engine::tween
