#pragma once

class RKSprite;

// One of the four tabs of the diaper dialog: the closed flap the player pulls sideways, the picture of
// the open tab beside it and the hint that blinks over the flap until it opens. The sprites belong to
// the dialog's layout, which outlives the record (the scene drops the records when the dialog closes).
struct diaperCorner {
    RKSprite* opened = nullptr;
    RKSprite* flap = nullptr;
    RKSprite* hint = nullptr;
    bool done = false;
};
