#pragma once

// The show and close animations of KVModalDialog. Other numbers run no animation there; a derived
// dialog may give them meanings of its own.
enum class KVModalDialogAnimationType : int {
    // The content scales to 1.2, 0.8 and back to its saved scale.
    Pop = 1,
    // The content grows to its saved scale with an overshoot.
    EaseBack = 2,
};
