#include "support/recording_canvas.h"
