#pragma once

// Attention animations on a sprite (SpriteAnimation::playAnimation). Kind k runs under the action tag
// 100000 - k; KVAniTypeTipAll stops every kind that runs.
enum KVAniTypeTip {
    KVAniTypeTipAll = 0,
    KVAniTypeTipPulse = 1,      // scales to 1.1 times its saved scale and back, three times
    KVAniTypeTipGlow = 2,       // opacity between 76 and 204 three times, then transparent
    KVAniTypeTipBlink = 3,      // swaps to its "_blink" image and back, three times
    KVAniTypeTipBreathe = 4,    // fades between 0 and 204 for ever
    KVAniTypeTipPop = 5,        // one quick pop to 1.3 times its saved scale
    KVAniTypeTipBurst = 6,      // grows to 1.5 times its saved scale while fading out
};
