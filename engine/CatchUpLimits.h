#pragma once

// The six catch-up settings of one block. The render loop computes them per block, the warp
// table carries them to the editor, and the offline simulation and the offset limits read them.
// Kept on its own so that the snapshots and the limit functions need not include each other.
struct CatchUpLimits
{
    double rushWindow = 0.0;  // samples the offset may run ahead of the beat
    double dragWindow = 0.0;  // samples the offset may fall behind
    double maxSlowdown = 0.0; // largest per-sample slow-down the bounds plan with
    double maxSpeedup = 0.0;  // highest rate - 1
    double recovery = 0.9;    // share of the remaining speed budget the bounds may plan with
    double highestRate = 4.0; // max(1.02, maxSpeedRatio)
};
