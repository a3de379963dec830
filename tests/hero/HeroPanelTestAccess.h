#pragma once

// What the hero panel's tests and benchmarks reach inside it: its children, its backdrop cache
// and the plate it would otherwise share with the rest of the editor.

#include "hero/HeroPanel.h"

#include <memory>

namespace quill
{
struct HeroPanelTestAccess
{
    static juce::Label& dragTitle(HeroPanel& p) { return p.dragTitle; }
    static juce::Label& dragCaption(HeroPanel& p) { return p.dragCaption; }
    static juce::Label& rushTitle(HeroPanel& p) { return p.rushTitle; }
    static juce::Label& rushCaption(HeroPanel& p) { return p.rushCaption; }
    static juce::Label& morphReadout(HeroPanel& p) { return p.morphReadout; }
    static juce::Slider& slowKnob(HeroPanel& p) { return p.slowKnob; }
    static juce::Slider& fastKnob(HeroPanel& p) { return p.fastKnob; }
    static juce::Slider& morphSlider(HeroPanel& p) { return p.morphSlider; }
    static PendulumDisplay& pendulum(HeroPanel& p) { return p.pendulum; }
    static HeroAtmosphere& atmosphere(HeroPanel& p) { return p.atmosphere; }
    static const juce::Image& backdropCache(const HeroPanel& p)
    {
        return p.backdropCache.getImage();
    }

    // Forgets the resampled backdrop: the next paint makes it again.
    static void clearBackdropCache(HeroPanel& p) { p.backdropCache.clear(); }

    // Gives the panel a plate of its own holding `image` (a null image for none).
    static void usePlate(HeroPanel& p, const juce::Image& image)
    {
        auto plate = std::make_shared<HeroPlate>();
        plate->image = image;
        p.plate = std::move(plate);
        p.useBackdrop();
    }
};
} // namespace quill
