#include "game/scenes/mother/p001/P001.h"

#include "game/shell/PBase.h"

void P001::showHeadset() { PBase::setVisibleWithNode(sceneNode("headset"), true); }

void P001::hideHeadset() { PBase::setVisibleWithNode(sceneNode("headset"), false); }
