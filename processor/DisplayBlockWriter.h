#pragma once

#include "engine/EngineSnapshots.h"
#include "processor/DisplayTelemetry.h"

// Rewrites the display block from the analysis of each block the engine rendered, with the two
// scales the displays draw against: the displacement's, which jumps up to a new peak and sinks
// slowly, never below half a millisecond, and the rate's, which jumps up at once and at each new
// cycle sinks halfway toward the peak of the cycle that ended, never below 2 %.
//
// [audio] Called once per block (prepareToPlay never overlaps one); allocates nothing, waits for
// nothing.
class DisplayBlockWriter
{
public:
    // `sampleRate` 0 (not prepared yet) works the scales out at 48 kHz.
    void write(const AnalysisSnapshot& analysis, double sampleRate,
               DisplayTelemetry& display) noexcept;

private:
    double offsetRange = 1.0;   // samples, the scale of the displayed displacement
    double rateRange = 0.02;    // the scale of the displayed rate deviation
    double cycleRatePeak = 0.0; // the rate deviation's peak in the running cycle
    int lastCycle = -1;         // the low 32 bits of the cycle count last written; -1 none yet
};
