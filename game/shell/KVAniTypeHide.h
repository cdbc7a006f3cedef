#pragma once

// Disappearance animations on a sprite (SpriteAnimation::hide).
enum KVAniTypeHide {
    KVAniTypeHideShrink = 0,  // shrinks to nothing, moving to the target unless it is (-9999, -9999)
    KVAniTypeHideFade = 1,    // fades out over 0.5 s
    KVAniTypeHideBurst = 2,   // grows to 1.5 times its saved scale while fading out
};
