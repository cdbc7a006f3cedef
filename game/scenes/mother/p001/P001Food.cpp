#include "game/scenes/mother/p001/P001.h"

// The food wish and list come with the food task; until then the food item only refuses.
void P001::delayTimeShowPeopleWantEat() {}

void P001::showPeopleWantEatFood() {}

void P001::createAndShowFoodScroll() {}

void P001::hideFoodScrollAni() {}
