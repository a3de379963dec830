#pragma once

// What the pendulum's tests and benchmarks reach inside it: its timer, the phase it keeps and the
// pictures it would otherwise crop from the embedded artwork.

#include "hero/PendulumDisplay.h"

struct PendulumDisplayTestAccess
{
    static void tick(PendulumDisplay& pendulum) { pendulum.timerCallback(); }
    static double phaseStep(const PendulumDisplay& pendulum) { return pendulum.phaseStep; }
    static double lastPhase(const PendulumDisplay& pendulum) { return pendulum.lastPhase; }

    static void useImages(PendulumDisplay& pendulum, const juce::Image& pivot,
                          const juce::Image& rod, const juce::Image& bob)
    {
        pendulum.useImages(pivot, rod, bob);
    }
};
