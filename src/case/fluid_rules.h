#pragma once

// The fluids ticked on the input screen.
struct FluidTicks {
    bool oil = false;
    bool gas = false;
    bool water = false;
};
