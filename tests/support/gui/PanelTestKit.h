#pragma once

// What the hero displays' tests share: synthetic mouse events, pixel checks and a listener that
// counts a parameter's gestures.

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <algorithm>
#include <cstdlib>

namespace quill::testing
{
// A mouse event at `position` in `component`'s coordinates, as JUCE would deliver it there.
inline juce::MouseEvent mouseAt(juce::Component& component, juce::Point<float> position,
                                bool dragged = false)
{
    const auto now = juce::Time::getCurrentTime();
    return juce::MouseEvent(
        juce::Desktop::getInstance().getMainMouseSource(), position, {},
        juce::MouseInputSource::defaultPressure, juce::MouseInputSource::defaultOrientation,
        juce::MouseInputSource::defaultRotation, juce::MouseInputSource::defaultTiltX,
        juce::MouseInputSource::defaultTiltY, &component, &component, now, position, now, 1,
        dragged);
}

// The most opaque pixel within `radius` pixels of a point: thin antialiased lines cover their
// centre pixel only partly.
inline juce::Colour strongestPixelNear(const juce::Image& image, juce::Point<float> at,
                                       int radius = 1)
{
    juce::Colour best = juce::Colours::transparentBlack;
    const auto centre = at.roundToInt();
    for (int y = centre.y - radius; y <= centre.y + radius; ++y)
        for (int x = centre.x - radius; x <= centre.x + radius; ++x)
        {
            const auto pixel = image.getPixelAt(x, y);
            if (pixel.getAlpha() > best.getAlpha())
                best = pixel;
        }
    return best;
}

// Whether some pixel within `radius` pixels of a point passes the test.
template <typename Test>
bool anyPixelNear(const juce::Image& image, juce::Point<float> at, Test test, int radius = 1)
{
    const auto centre = at.roundToInt();
    for (int y = centre.y - radius; y <= centre.y + radius; ++y)
        for (int x = centre.x - radius; x <= centre.x + radius; ++x)
            if (test(image.getPixelAt(x, y)))
                return true;
    return false;
}

// The colours agree in red, green and blue within `tolerance` (alpha is not compared).
inline bool sameRgb(juce::Colour a, juce::Colour b, int tolerance = 3)
{
    return std::abs(a.getRed() - b.getRed()) <= tolerance &&
           std::abs(a.getGreen() - b.getGreen()) <= tolerance &&
           std::abs(a.getBlue() - b.getBlue()) <= tolerance;
}

// Counts what a parameter hears: gesture starts and ends, and value changes.
class GestureCounter : private juce::AudioProcessorParameter::Listener
{
public:
    explicit GestureCounter(juce::AudioProcessorParameter& watched) : parameter(watched)
    {
        parameter.addListener(this);
    }
    ~GestureCounter() override { parameter.removeListener(this); }

    int begins = 0;
    int ends = 0;
    int changes = 0;

private:
    void parameterValueChanged(int, float) override { ++changes; }
    void parameterGestureChanged(int, bool starting) override { ++(starting ? begins : ends); }

    juce::AudioProcessorParameter& parameter;
};
} // namespace quill::testing
