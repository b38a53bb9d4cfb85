#include "case/screens/Datin.h"
#include "case/screens/Form1.h"
#include "case/screens/datct.h"
#include "case/screens/inp.h"
#include "deconv/screens/Deconvolution.h"
#include "model/screens/ModelAnalysis.h"
#include "pvt/screens/Corch.h"
#include "pvt/screens/mox.h"
#include "review/screens/inpsho.h"
#include "semilog/screens/zn1.h"
#include "skin/screens/skin.h"
#include "typecurve/screens/zn2.h"
#include "ui/screens.h"

// One line per screen; the class declares its name (kScreenName).
void registerScreens(Screens& screens) {
    screens.registerScreen<Form1>();
    screens.registerScreen<inp>();
    screens.registerScreen<skin>();
    screens.registerScreen<Datin>();
    screens.registerScreen<datct>();
    screens.registerScreen<inpsho>();
    screens.registerScreen<mox>();
    screens.registerScreen<Corch>();
    screens.registerScreen<zn1>();
    screens.registerScreen<zn2>();
    screens.registerScreen<ModelAnalysis>();
    screens.registerScreen<Deconvolution>();
}
