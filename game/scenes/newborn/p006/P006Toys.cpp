// The toy frame's items and the physics world: empty until the toys float.
#include "game/scenes/newborn/p006/P006.h"

void P006::initToyItems() {}

void P006::initPhysicWorld() {}
