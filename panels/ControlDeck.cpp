/*
 * Paints the deck's panels and places the canvas and the pop-out button, using the fixed
 * rectangles below. resized() sets the bounds of the two children, paint() draws the background,
 * the panels and the canvas's frame and title behind them, and a click on the button is handed on
 * to `onOpenLarge`.
 */
#include "panels/ControlDeck.h"

#include "editor/Fonts.h"
#include "editor/Palette.h"
#include "editor/PanelDrawing.h"

namespace quill
{
namespace
{
// Deck coordinates at the design size.
const juce::Rectangle<int> motionPanel{16, 16, 588, 356};
// The panels fill 1100 units with 16 at both ends and 12 between them: 16 + 588 + 12 = 616, 616 +
// 244 + 12 = 872 and 872 + 212 + 16 = 1100.
const juce::Rectangle<int> soundPanel{616, 16, 244, 356};
const juce::Rectangle<int> outputPanel{872, 16, 212, 356};
const juce::Rectangle<int> canvasTitleArea{230, 74, 360, 18};
const juce::Rectangle<int> popOutArea{570, 74, 20, 18};
const juce::Rectangle<int> canvasArea{230, 98, 360, 226};

// A box with an arrow leaving it at the top right, in a unit square.
juce::Path popOutGlyph()
{
    juce::Path glyph;
    glyph.startNewSubPath(0.45f, 0.15f);
    glyph.lineTo(0.15f, 0.15f);
    glyph.lineTo(0.15f, 0.85f);
    glyph.lineTo(0.85f, 0.85f);
    glyph.lineTo(0.85f, 0.55f);
    glyph.startNewSubPath(0.55f, 0.15f);
    glyph.lineTo(0.85f, 0.15f);
    glyph.lineTo(0.85f, 0.45f);
    glyph.startNewSubPath(0.85f, 0.15f);
    glyph.lineTo(0.5f, 0.5f);
    juce::Path stroked;
    // A ShapeButton fills its path, so the lines are turned into the outline of a stroke 0.09
    // wide; filled as they stand they would close into solid areas.
    juce::PathStrokeType(0.09f).createStrokedPath(stroked, glyph);
    return stroked;
}
} // namespace

ControlDeck::ControlDeck(QuillstreamProcessor& processorToUse)
    : canvas(processorToUse), popOutButton("Open the drawing large", palette::textDim,
                                           palette::textPrimary, palette::accent)
{
    addAndMakeVisible(canvas);

    popOutButton.setShape(popOutGlyph(), false, true, false);
    popOutButton.setTitle("Open the drawing large");
    popOutButton.setDescription("Open the drawing in a large window");
    popOutButton.getProperties().set("helpText", "Open the drawing large: the same drawing in a "
                                                 "big window you can move and size.");
    popOutButton.onClick = [this]
    {
        if (onOpenLarge)
            onOpenLarge();
    };
    addAndMakeVisible(popOutButton);

    // Clicks beside the children fall through to what lies behind the deck; the canvas and the
    // button still get theirs.
    setInterceptsMouseClicks(false, true);
    refresh();
}

ControlDeck::~ControlDeck() = default;

void ControlDeck::refresh() {}

void ControlDeck::resized()
{
    canvas.setBounds(canvasArea);
    // Leaves a square of 16 x 16 for the square glyph.
    popOutButton.setBounds(popOutArea.reduced(2, 1));
}

void ControlDeck::paint(juce::Graphics& g)
{
    const auto h = static_cast<float>(getHeight());
    g.setGradientFill(
        juce::ColourGradient::vertical(palette::deckShadeBottom, 0.0f, palette::deckShadeTop, h));
    g.fillAll();

    drawModulePanel(g, motionPanel, "MOTION", "draw the motion");
    drawModulePanel(g, soundPanel, "SOUND", "time and pitch response");
    drawModulePanel(g, outputPanel, "OUTPUT", "blend and synchronization");

    const auto frame = canvasArea.toFloat();
    g.setColour(palette::hairline);
    // Half a unit down and one unit less in height keep the one-unit stroke of the top and bottom
    // edges inside the canvas's rectangle.
    g.drawRoundedRectangle(frame.getX(), frame.getY() + 0.5f, frame.getWidth(),
                           std::max(0.0f, frame.getHeight() - 1.0f), 4.0f, 1.0f);

    g.setColour(palette::frost);
    drawTrackedText(g, "DRAW YOUR MOTION", canvasTitleArea.toFloat(), TextStyle{12.0f, 2.3f, false},
                    juce::Justification::centredLeft);
}
} // namespace quill
