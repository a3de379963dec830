#pragma once

// What the look-and-feel's tests share: stand-ins for the knob picture and the hero backdrop,
// widgets painted into images, pixel comparisons, and a window to give widgets keyboard focus.

#include "look/QuillLookAndFeel.h"
#include "tests/support/gui/GuiTestSupport.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

namespace quill
{
struct QuillLookAndFeelTestAccess
{
    static juce::Image knobImage(const QuillLookAndFeel& lf) { return lf.knobBody.picture(); }
    static const std::shared_ptr<HeroPlate>& heroPlate(const QuillLookAndFeel& lf)
    {
        return lf.heroPlate;
    }

    // Draw knobs over this picture (a null image selects the drawing without it).
    static void useKnobPicture(QuillLookAndFeel& lf, juce::Image picture)
    {
        lf.knobBody.usePicture(std::move(picture));
    }

    // Pretend the hero backdrop is this picture, without touching the shared plate.
    static void useHeroBackdrop(QuillLookAndFeel& lf, juce::Image backdrop)
    {
        auto plate = std::make_shared<HeroPlate>();
        plate->image = std::move(backdrop);
        lf.heroPlate = std::move(plate);
    }
};
} // namespace quill

namespace quill::testing
{
using LookAndFeelAccess = QuillLookAndFeelTestAccess;

// An opaque picture of one colour, standing in for a real one.
inline juce::Image solidPicture(int width, int height, juce::Colour colour)
{
    juce::Image image(juce::Image::ARGB, width, height, false);
    image.clear(image.getBounds(), colour);
    return image;
}

// The component and its children as they paint themselves, on a clear background.
inline juce::Image paintComponent(juce::Component& component)
{
    juce::Image image(juce::Image::ARGB, std::max(1, component.getWidth()),
                      std::max(1, component.getHeight()), true);
    juce::Graphics g(image);
    component.paintEntireComponent(g, false);
    return image;
}

// Paints through `draw` into a clear image of that size.
template <typename Draw> juce::Image paintInto(int width, int height, Draw&& draw)
{
    juce::Image image(juce::Image::ARGB, width, height, true);
    juce::Graphics g(image);
    draw(g);
    return image;
}

// Whether every channel of the two colours (alpha included) differs by at most `tolerance`.
inline bool closeTo(juce::Colour actual, juce::Colour expected, int tolerance = 2)
{
    const auto near = [tolerance](int a, int b) { return std::abs(a - b) <= tolerance; };
    return near(actual.getAlpha(), expected.getAlpha()) &&
           near(actual.getRed(), expected.getRed()) &&
           near(actual.getGreen(), expected.getGreen()) &&
           near(actual.getBlue(), expected.getBlue());
}

inline ::testing::AssertionResult pixelIs(const juce::Image& image, int x, int y,
                                          juce::Colour expected, int tolerance = 2)
{
    const auto actual = image.getPixelAt(x, y);
    if (closeTo(actual, expected, tolerance))
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << "pixel (" << x << ", " << y << ") is " << actual.toDisplayString(true)
           << ", expected " << expected.toDisplayString(true);
}

// The widget's own label (a combo box's text, a slider's value box), or nullptr.
inline juce::Label* childLabel(juce::Component& widget)
{
    for (auto* child : widget.getChildren())
        if (auto* label = dynamic_cast<juce::Label*>(child))
            return label;
    return nullptr;
}

inline bool isClear(const juce::Image& image, int x, int y)
{
    return image.getPixelAt(x, y).getAlpha() == 0;
}

// Whether the pixel leans to the cyan accent (green and blue well above red).
inline bool looksAccent(juce::Colour c)
{
    return c.getAlpha() > 0 && c.getGreen() > c.getRed() + 40 && c.getBlue() > c.getRed() + 40;
}

// Whether the pixel leans to amber (red well above blue).
inline bool looksAmber(juce::Colour c)
{
    return c.getAlpha() > 0 && c.getRed() > c.getBlue() + 60;
}

// A window on the display for widgets that must hold the keyboard focus to show it. Tests that
// need it skip without a display.
class FocusWindow
{
public:
    explicit FocusWindow(int width = 400, int height = 300)
    {
        host.setBounds(40, 40, width, height);
        host.setOpaque(true);
        host.addToDesktop(0);
        host.setVisible(true);
        pumpUntil([this] { return host.isShowing(); });
    }
    ~FocusWindow() { host.removeFromDesktop(); }

    void add(juce::Component& widget) { host.addAndMakeVisible(widget); }

    // Gives the widget the keyboard focus; false when the display would not hand it over.
    bool focus(juce::Component& widget)
    {
        widget.setWantsKeyboardFocus(true);
        return pumpUntil(
            [&widget]
            {
                widget.grabKeyboardFocus();
                return widget.hasKeyboardFocus(true);
            },
            1000);
    }

private:
    struct Host : juce::Component
    {
        void paint(juce::Graphics& g) override { g.fillAll(juce::Colours::black); }
    } host;
};
} // namespace quill::testing
