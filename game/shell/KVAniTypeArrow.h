#pragma once

// The hint arrow's animations (ArrowTipAction::playTipAni). u is the arrow's own x axis after its
// rotation.
enum KVAniTypeArrow {
    KVAniTypeArrowNudge = 0,      // fades in, nudges 10 units back along u and forth three times, fades out
    KVAniTypeArrowPulse = 1,      // unrotated, fades in, pulses to 1.1 times its scale three times, fades out
    KVAniTypeArrowSlide = 2,      // three times slides 50 units along u while fading in and out, jumps back
    KVAniTypeArrowSwing = 3,      // three times swings by 45 degrees while fading in and out, swings back
    KVAniTypeArrowSlideBack = 4,  // as the slide, 20 units against u
};
