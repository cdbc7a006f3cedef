#pragma once

// Movement animations of a node (SpriteAnimation::moveTo).
enum KVAniTypeMove {
    KVAniTypeMoveQuick = 0,    // after the delay, 0.2 s
    KVAniTypeMoveSlow = 1,     // after the delay, 0.5 s
    KVAniTypeMoveSnap = 2,     // 0.1 s
    KVAniTypeMoveTimed = 3,    // over the given duration (0.5 s for 0)
    KVAniTypeMoveBounce = 4,   // drops 50 units below the target and bounces to rest on it
};
