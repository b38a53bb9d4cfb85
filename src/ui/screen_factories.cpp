#include "case/screens/Datin.h"
#include "case/screens/Form1.h"
#include "case/screens/datct.h"
#include "case/screens/inp.h"
#include "pvt/screens/Corch.h"
#include "pvt/screens/mox.h"
#include "review/screens/inpsho.h"
#include "skin/screens/skin.h"
#include "ui/screens.h"

// One line per screen: its name and how it is made.
void registerScreens(Screens& screens) {
    screens.registerFactory("Form1", [](Screens& s) { return new Form1(s); });
    screens.registerFactory("inp", [](Screens& s) { return new inp(s); });
    screens.registerFactory("skin", [](Screens& s) { return new skin(s); });
    screens.registerFactory("Datin", [](Screens& s) { return new Datin(s); });
    screens.registerFactory("datct", [](Screens& s) { return new datct(s); });
    screens.registerFactory("inpsho", [](Screens& s) { return new inpsho(s); });
    screens.registerFactory("mox", [](Screens& s) { return new mox(s); });
    screens.registerFactory("Corch", [](Screens& s) { return new Corch(s); });
}
