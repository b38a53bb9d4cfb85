#include "ui/screens.h"

// One line per screen: its name and how it is made.
void registerScreens(Screens& screens) {
    (void)screens;
}
