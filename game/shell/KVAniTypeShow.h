#pragma once

// Appearance animations on a sprite (SpriteAnimation::show).
enum KVAniTypeShow {
    KVAniTypeShowPop = 0,     // from scale 0, past 1.1 times its saved scale
    KVAniTypeShowFade = 1,    // fades in over 0.3 s
    KVAniTypeShowShrink = 2,  // from 1.5 times its saved scale while fading in
    KVAniTypeShowFlash = 3,   // flashes between 204 and 76 before it stays opaque
};
