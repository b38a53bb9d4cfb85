#include "case/Datin.h"
#include "case/datct.h"
#include "ui/screens.h"

// One line per screen: its name and how it is made.
void registerScreens(Screens& screens) {
    screens.registerFactory("Datin", [](Screens& s) { return new Datin(s); });
    screens.registerFactory("datct", [](Screens& s) { return new datct(s); });
}
