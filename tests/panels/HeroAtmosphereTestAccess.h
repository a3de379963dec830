#pragma once

// What the backdrop's tests and benchmarks reach inside it: its timer, the pulses and the trail it
// keeps, and its textures, layer and mask.

#include "panels/HeroAtmosphere.h"

namespace quill
{
struct HeroAtmosphereTestAccess
{
    static void tick(HeroAtmosphere& atmosphere) { atmosphere.timerCallback(); }
    static const std::vector<float>& pulses(const HeroAtmosphere& a) { return a.pulses; }
    static const std::vector<HeroAtmosphere::TrailPoint>& trail(const HeroAtmosphere& a)
    {
        return a.trail;
    }
    static const std::vector<HeroAtmosphere::Mote>& motes(const HeroAtmosphere& a)
    {
        return a.motes;
    }
    static const juce::Image& layer(const HeroAtmosphere& a) { return a.layer; }
    static const juce::Image& mask(const HeroAtmosphere& a) { return a.mask; }
    static const juce::Image& textureA(const HeroAtmosphere& a) { return a.textureA; }
    static double layerTime(const HeroAtmosphere& a) { return a.layerTime; }
};
} // namespace quill
