// The measuring machine and the card.
#include "game/scenes/newborn/p005/P005.h"

bool P005::putMachine(RKSprite* /*machine*/) { return false; }
