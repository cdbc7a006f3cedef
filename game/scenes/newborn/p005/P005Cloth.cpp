// The swaddling cloth.
#include "game/scenes/newborn/p005/P005.h"

bool P005::putCloth(RKSprite* /*cloth*/) { return false; }
