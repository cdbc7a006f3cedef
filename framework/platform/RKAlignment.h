#pragma once

// How a design x or y becomes a screen pixel coordinate, with s the GL view's scale on that axis and v
// the viewport's origin on that axis: RKAlignmentOrigin gives s·d + v, RKAlignmentNone s·d and
// RKAlignmentDoubleOrigin s·d + 2v. Any other value behaves as RKAlignmentOrigin.
enum RKAlignment : int {
    RKAlignmentOrigin = 0,
    RKAlignmentNone = 1,
    RKAlignmentDoubleOrigin = 2,
};
