#pragma once

// What the backdrop's tests and benchmarks reach inside it: its timer, the pulses and the trail it
// keeps, and its textures, layer and mask.

#include "hero/HeroAtmosphere.h"
#include "pixels/PremultipliedPixels.h"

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
    static const juce::Rectangle<int>& maskArea(const HeroAtmosphere& a) { return a.maskArea; }

    // The glow's layer for its clock as JUCE draws it: both textures' coverage filled in their
    // colours at their opacities onto a clear layer through Graphics, then each pixel scaled by
    // the mask.
    static juce::Image layerAsJuceDraws(const HeroAtmosphere& a)
    {
        juce::Image drawn(juce::Image::ARGB, a.layer.getWidth(), a.layer.getHeight(), true,
                          juce::SoftwareImageType());
        {
            juce::Graphics g(drawn);
            for (const auto& placement : a.texturePlacements())
            {
                g.setColour(placement.colour);
                g.setOpacity(placement.opacity);
                g.drawImageTransformed(*placement.image, placement.toLayer, true);
            }
        }
        const juce::Image::BitmapData pixels(drawn, juce::Image::BitmapData::readWrite);
        const juce::Image::BitmapData weights(a.mask, juce::Image::BitmapData::readOnly);
        for (int y = 0; y < drawn.getHeight(); ++y)
        {
            auto* row = reinterpret_cast<juce::uint32*>(pixels.getLinePointer(y));
            for (int x = 0; x < drawn.getWidth(); ++x)
                row[x] = quill::pixels::scaled(row[x], *weights.getPixelPointer(x, y));
        }
        return drawn;
    }

    // The stretched layer as it would be painted at a display scale, and where it lies (device
    // pixels from the origin); made afresh.
    static const juce::Image& glowAt(HeroAtmosphere& a, float scale)
    {
        a.glowTime = -2.0;
        a.updateGlow(scale);
        return a.glow;
    }
    static juce::Rectangle<int> glowPixels(const HeroAtmosphere& a) { return a.glowPixels; }

    // The composed picture each paint copies, and where it lies (device pixels from the origin).
    static const juce::Image& picture(const HeroAtmosphere& a) { return a.frame.image(); }
    static juce::Rectangle<int> picturePixels(const HeroAtmosphere& a)
    {
        return a.frame.image().getBounds();
    }

    // The backdrop drawn item by item straight onto `g`, without the picture.
    static void drawDirect(HeroAtmosphere& a, juce::Graphics& g, float scale)
    {
        a.drawDirect(g, scale);
    }
};
} // namespace quill
