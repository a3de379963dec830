/*
 * Exercises the header bar without its editor. A real processor stands behind it, and the tests
 * play the editor's part by passing hand-made analysis snapshots to update(), which is where the
 * shown tempo and the enabled state of Undo and Redo follow their sources. Clicks travel the other
 * way, from a button to the processor, and the header then reports through its callbacks; they
 * arrive by the message loop, hence the pumping. Layout, tempo text and glyphs are also checked
 * through static functions, and painting through the pixels of snapshots.
 */
#include "editor/HeaderBar.h"
#include "look/ComponentProperties.h"

#include "editor/StatusStrip.h"
#include "look/Palette.h"
#include "processor/ParameterIds.h"
#include "processor/QuillstreamProcessor.h"
#include "tests/editor/EditorParts.h"
#include "tests/support/gui/ComponentParts.h"
#include "tests/support/gui/GuiTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace
{

AnalysisSnapshot withHostTempo(double bpm)
{
    AnalysisSnapshot snapshot;
    snapshot.hostBpm = bpm;
    return snapshot;
}

using quill::testing::helpTextOf;

// The order of the members matters: the header is built from the processor, so the processor must
// be constructed first and destroyed last.
class HeaderBarTest : public testing::Test
{
protected:
    QuillstreamProcessor processor;
    quill::HeaderBar header{processor};
};

// The opaque pixels of a painted glyph all carry one colour; there is at least one.
void expectGlyphColour(const juce::Image& image, juce::Colour colour)
{
    // Only fully opaque pixels are compared, since antialiased edges are partly transparent. The
    // count keeps a blank picture from passing with nothing compared.
    int opaque = 0;
    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
            if (const auto p = image.getPixelAt(x, y); p.getAlpha() == 255)
            {
                ++opaque;
                EXPECT_EQ(p.getARGB(), colour.getARGB()) << "at " << x << ", " << y;
            }
    EXPECT_GT(opaque, 0);
}
} // namespace

TEST_F(HeaderBarTest, LaysOutTheDesignSize)
{
    header.setSize(1100, 46);
    EXPECT_EQ(editorParts::brand(header).getBounds(), juce::Rectangle<int>(0, 0, 250, 44));
    // The tempo readout is no child component, so its place is asked of the layout function
    // instead of a component's bounds.
    EXPECT_EQ(quill::HeaderBar::layout(header.getWidth(), header.getHeight()).tempo,
              juce::Rectangle<int>(274, 6, 120, 40));
    EXPECT_EQ(editorParts::undo(header).getBounds(), juce::Rectangle<int>(410, 12, 26, 22));
    EXPECT_EQ(editorParts::redo(header).getBounds(), juce::Rectangle<int>(442, 12, 26, 22));
    EXPECT_EQ(editorParts::presetBar(header).getBounds(), juce::Rectangle<int>(534, 8, 460, 30));
    EXPECT_EQ(editorParts::bypass(header).getBounds(), juce::Rectangle<int>(1002, 8, 90, 30));
}

TEST_F(HeaderBarTest, GivesNarrowWidthsToTheSlotsInTheirOrderNeverBelowZero)
{
    struct Case
    {
        int width, height;
        juce::Rectangle<int> brand, tempo, undo, preset, bypass;
    };
    // The contents end 8 px before the right edge. At 400 wide that is 392, so the tempo gets 392
    // - 274 = 118 of its 120 and the slots after it are empty at 392. The history pair keeps its
    // size, 26 + 6 + 26 = 58, and is centred on its slot: 392 - 29 = 363. At width 0 the slots
    // collapse at 8, which puts Undo at 8 - 29 = -21.
    const Case cases[] = {
        {600,
         46,
         {0, 0, 250, 44},
         {274, 6, 120, 40},
         {410, 12, 26, 22},
         {484, 8, 10, 30},
         {502, 8, 90, 30}},
        {400,
         46,
         {0, 0, 250, 44},
         {274, 6, 118, 40},
         {363, 12, 26, 22},
         {392, 8, 0, 30},
         {392, 8, 0, 30}},
        {300,
         46,
         {0, 0, 250, 44},
         {274, 6, 18, 40},
         {263, 12, 26, 22},
         {292, 8, 0, 30},
         {292, 8, 0, 30}},
        {100,
         46,
         {0, 0, 100, 44},
         {92, 6, 0, 40},
         {63, 12, 26, 22},
         {92, 8, 0, 30},
         {92, 8, 0, 30}},
        {0, 46, {0, 0, 0, 44}, {8, 6, 0, 40}, {-21, 12, 26, 22}, {8, 8, 0, 30}, {8, 8, 0, 30}},
        // Below 22 high the history buttons sit at a negative y, rounded toward zero.
        {1100,
         15,
         {0, 0, 250, 13},
         {274, 6, 120, 9},
         {410, -3, 26, 22},
         {534, 8, 460, 0},
         {1002, 8, 90, 0}},
        {1100,
         1,
         {0, 0, 250, 0},
         {274, 6, 120, 0},
         {410, -10, 26, 22},
         {534, 8, 460, 0},
         {1002, 8, 90, 0}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.width << " x " << c.height);
        // One header goes through all the sizes, so a part that kept its bounds from the case
        // before would be noticed.
        header.setSize(c.width, c.height);
        EXPECT_EQ(editorParts::brand(header).getBounds(), c.brand);
        EXPECT_EQ(quill::HeaderBar::layout(header.getWidth(), header.getHeight()).tempo, c.tempo);
        // Undo is centred on the full height, (height - 22) / 2: 12 at 46, -3 at 15 and -10 at 1.
        EXPECT_EQ(editorParts::undo(header).getBounds(), c.undo);
        // Redo keeps its distance from Undo at each size, 26 px of button and a 6 px gap, even
        // where that takes it past the right edge.
        EXPECT_EQ(editorParts::redo(header).getBounds(), c.undo.translated(32, 0));
        EXPECT_EQ(editorParts::presetBar(header).getBounds(), c.preset);
        EXPECT_EQ(editorParts::bypass(header).getBounds(), c.bypass);
    }
}

TEST(HeaderBar, ShowsTheHostTempoWithTwoDecimalsOrDashes)
{
    struct Case
    {
        double bpm;
        const char* text;
    };
    // Rounding may carry into the whole number, as 99.999 does. NaN has a case of its own because
    // it compares false with everything, so a plain test for zero or less would let it through.
    for (const auto& c :
         {Case{128.0, "128.00"}, Case{0.0, "--"}, Case{-3.0, "--"}, Case{99.999, "100.00"},
          Case{120.004, "120.00"}, Case{std::nan(""), "--"}})
    {
        SCOPED_TRACE(c.bpm);
        EXPECT_EQ(quill::HeaderBar::tempoText(c.bpm), c.text);
    }
}

TEST_F(HeaderBarTest, ChangesTheShownTempoOnlyBeyondApproximateEquality)
{
    EXPECT_EQ(header.getShownTempo(), 0.0);
    header.update(withHostTempo(128.0));
    EXPECT_EQ(header.getShownTempo(), 128.0);

    // At 128 that unit is 2^-45, about 3e-14. The comparison below is exact, so it would fail if
    // the header took over even this change.
    header.update(withHostTempo(std::nextafter(128.0, 200.0))); // one unit in the last place
    EXPECT_EQ(header.getShownTempo(), 128.0);

    // A hundredth is the smallest step the two decimals can show, so it has to get through, and
    // the value is kept unrounded.
    header.update(withHostTempo(128.01));
    EXPECT_EQ(header.getShownTempo(), 128.01);

    header.update(withHostTempo(0.0)); // the host stopped reporting a tempo
    EXPECT_EQ(header.getShownTempo(), 0.0);
}

TEST_F(HeaderBarTest, EnablesUndoAndRedoByTheHistoriesAtEachUpdate)
{
    // Both histories are emptied first, so that the edit below is the only thing that can enable a
    // button.
    processor.undoStack.clear();
    processor.redoStack.clear();
    header.update({});
    EXPECT_FALSE(editorParts::undo(header).isEnabled());
    EXPECT_FALSE(editorParts::redo(header).isEnabled());

    processor.setParameterValue(paramIds::amount, 0.4f);
    EXPECT_FALSE(editorParts::undo(header).isEnabled()); // not before the next tick
    header.update({});
    EXPECT_TRUE(editorParts::undo(header).isEnabled());
    EXPECT_FALSE(editorParts::redo(header).isEnabled());
}

TEST_F(HeaderBarTest, UndoAndRedoClicksStepTheHistoryAndTellTheEditor)
{
    processor.undoStack.clear();
    processor.redoStack.clear();
    const float before = processor.amountValue->load();
    processor.setParameterValue(paramIds::amount, 0.25f);
    // A JUCE button ignores a triggered click while it is disabled, so the header must be updated
    // after the edit before Undo can be clicked. The update after the undo does the same for Redo.
    header.update({});

    int told = 0;
    header.onHistoryChanged = [&] { ++told; };
    editorParts::undo(header).triggerClick();
    ASSERT_TRUE(quill::testing::pumpUntil([&] { return told == 1; }));
    // The value is read as soon as the callback has been counted, so the history step must be
    // complete by the time the editor is told.
    EXPECT_FLOAT_EQ(processor.amountValue->load(), before);
    header.update({});
    EXPECT_FALSE(editorParts::undo(header).isEnabled());
    EXPECT_TRUE(editorParts::redo(header).isEnabled());

    editorParts::redo(header).triggerClick();
    ASSERT_TRUE(quill::testing::pumpUntil([&] { return told == 2; }));
    EXPECT_FLOAT_EQ(processor.amountValue->load(), 0.25f);
}

TEST_F(HeaderBarTest, ForwardsALoadedPresetToTheEditor)
{
    int told = 0;
    // No editor callback is set yet, so the header has to cope with a load that nobody listens to.
    // This call adds nothing to the count, which is why one is expected at the end.
    editorParts::presetBar(header).onPresetLoaded(); // what the preset row runs after a load
    header.onPresetChanged = [&] { ++told; };
    editorParts::presetBar(header).onPresetLoaded();
    EXPECT_EQ(told, 1);
}

TEST_F(HeaderBarTest, BypassTogglesTheParameterBothWays)
{
    auto& bypass = editorParts::bypass(header);
    EXPECT_EQ(bypass.getButtonText(), "Bypass");
    EXPECT_EQ(bypass.findColour(juce::ToggleButton::tickColourId), quill::palette::amber);

    // The synchronous notification lets the parameter be read on the next line. The way back, from
    // parameter to button, is waited for instead.
    bypass.setToggleState(true, juce::sendNotificationSync);
    EXPECT_EQ(processor.bypassValue->load(), 1.0f);

    processor.setParameterValue(paramIds::bypass, 0.0f);
    ASSERT_TRUE(quill::testing::pumpUntil([&] { return !bypass.getToggleState(); }));
}

TEST_F(HeaderBarTest, NamesDescribesAndStacksItsControls)
{
    // JUCE expects a plain char literal to be ASCII, so the dash goes through fromUTF8.
    const auto emDash = juce::String::fromUTF8("\u2014");
    struct Case
    {
        juce::Component* control;
        juce::String name, title, tooltip, help;
    };
    auto& brand = editorParts::brand(header);
    // The brand's row takes its tooltip and help from the button itself, so it pins only the name
    // and the title; the loop further down checks those two texts for their key words.
    const Case cases[] = {
        {&editorParts::undo(header), "Undo", "Undo", "Undo (Ctrl+Z)",
         "Undo (Ctrl+Z): steps back through your edits " + emDash +
             " knob moves, drawings, slots and preset loads."},
        {&editorParts::redo(header), "Redo", "Redo", "Redo (Ctrl+Y)",
         "Redo (Ctrl+Y): steps forward again through anything you have undone."},
        {&brand, "Menu", "QUILLSTREAM menu", brand.getTooltip(), helpTextOf(brand)},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.control->getName(), c.name);
        EXPECT_EQ(c.control->getTitle(), c.title);
        // The tooltip interface is a base separate from juce::Component, so this is a cast across
        // the hierarchy. It relies on each control listed being a juce::Button, which has both
        // bases.
        EXPECT_EQ(dynamic_cast<juce::SettableTooltipClient*>(c.control)->getTooltip(), c.tooltip);
        EXPECT_EQ(helpTextOf(*c.control), c.help);
    }
    // The brand button's texts say what the menu is for.
    for (const auto& text : {brand.getTooltip(), helpTextOf(brand)})
    {
        EXPECT_TRUE(text.containsIgnoreCase("version")) << text;
        EXPECT_TRUE(text.containsIgnoreCase("support")) << text;
    }
    EXPECT_EQ(brand.getMouseCursor(), juce::MouseCursor(juce::MouseCursor::PointingHandCursor));

    // Bottom to top: Undo, Redo, brand, preset row, Bypass; empty parts take no clicks.
    const juce::Component* order[] = {&editorParts::undo(header), &editorParts::redo(header),
                                      &brand, &editorParts::presetBar(header),
                                      &editorParts::bypass(header)};
    // JUCE orders children from back to front, so index 0 is the lowest. The count is asserted
    // first because an index past the end returns a null pointer.
    ASSERT_EQ(header.getNumChildComponents(), 5);
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(header.getChildComponent(i), order[i]) << i;
    // Both flags start as the opposite of what is expected, so the checks pass only if the call
    // writes them.
    bool self = true, children = false;
    header.getInterceptsMouseClicks(self, children);
    EXPECT_FALSE(self);
    EXPECT_TRUE(children);
}

TEST(HeaderBarHistoryButton, ColoursTheGlyphByState)
{
    using quill::HeaderBar;
    struct Case
    {
        bool enabled, downOrFocused, over;
        juce::Colour colour;
    };
    // The rows run in order of precedence: disabled beats everything, then down or focused beats
    // the pointer, and the dim colour is left when no flag applies.
    for (const auto& c : {Case{false, true, true, quill::palette::steelMid},
                          Case{true, true, true, quill::palette::hot},
                          Case{true, false, true, quill::palette::textPrimary},
                          Case{true, false, false, quill::palette::textDim}})
        EXPECT_EQ(HeaderBar::HistoryButton::glyphColour(c.enabled, c.downOrFocused, c.over),
                  c.colour);
}

TEST(HeaderBarHistoryButton, PointsUndoLeftAndRedoRightAndDimsWhenDisabled)
{
    using quill::HeaderBar;
    // Mirror images about the button's middle: Undo's arc runs round the left side, Redo's round
    // the right, both ending in the head at the bottom.
    const auto undo = HeaderBar::HistoryButton::glyph(26, 22, false);
    const auto redo = HeaderBar::HistoryButton::glyph(26, 22, true);
    const auto undoArc = undo.arc.getBounds();
    const auto redoArc = redo.arc.getBounds();
    EXPECT_LT(undoArc.getCentreX(), 13.0f);
    EXPECT_GT(redoArc.getCentreX(), 13.0f);
    // Mirrored about x = 13, a left edge at x becomes a right edge at 26 - x, so the two add up to
    // the width. The heads' centres add up in the same way.
    EXPECT_NEAR(undoArc.getX() + redoArc.getRight(), 26.0f, 1e-3f);
    EXPECT_NEAR(undo.head.getBounds().getCentreX() + redo.head.getBounds().getCentreX(), 26.0f,
                1e-3f);
    // y grows downwards, so a greater value means that the head lies in the lower half of the arc.
    EXPECT_GT(undo.head.getBounds().getY(), undoArc.getCentreY());

    // A button smaller than its margins draws a point-sized glyph, not a broken one.
    const auto tiny = HeaderBar::HistoryButton::glyph(4, 4, false);
    EXPECT_TRUE(tiny.arc.getBounds().isFinite());

    HeaderBar::HistoryButton button("Undo", false);
    button.setSize(26, 22);
    button.setState(juce::Button::buttonOver);
    expectGlyphColour(button.createComponentSnapshot(button.getLocalBounds()),
                      quill::palette::textPrimary);
    button.setEnabled(false);
    // JUCE's button works out its state afresh when its enablement changes, so the hover has to be
    // set again after disabling.
    button.setState(juce::Button::buttonOver); // disabled wins over the pointer
    expectGlyphColour(button.createComponentSnapshot(button.getLocalBounds()),
                      quill::palette::steelMid);
}

TEST(HeaderBarBrandMark, IsLightWithADarkRightHalf)
{
    // The image starts cleared, so an alpha of 0 below means that the mark left the pixel
    // untouched.
    juce::Image image(juce::Image::ARGB, 200, 64, true);
    {
        juce::Graphics g(image);
        quill::drawBrandMark(g, {0.0f, 0.0f, 200.0f, 64.0f});
    }
    // The two painted points are each other's half-turn about the centre (100, 32): 200 - 30 = 170
    // and 64 - 11 = 53.
    EXPECT_EQ(image.getPixelAt(30, 11).getARGB(), 0xffecebe6u);  // the band's left run
    EXPECT_EQ(image.getPixelAt(170, 53).getARGB(), 0xff08090au); // its right run
    EXPECT_EQ(image.getPixelAt(30, 40).getAlpha(), 0);           // below the left run
    EXPECT_EQ(image.getPixelAt(170, 20).getAlpha(), 0);          // above the right run
}

TEST_F(HeaderBarTest, WritesAPicture)
{
    header.setSize(1100, 46);
    header.update(withHostTempo(128.0));
    auto picture = header.createComponentSnapshot(header.getLocalBounds(), true, 2.0f);
    EXPECT_TRUE(quill::testing::writeTestImage(picture, "header-bar.png"));
    // Close-ups of the brand and the history glyphs.
    EXPECT_TRUE(quill::testing::writeTestImage(
        header.createComponentSnapshot({0, 0, 260, 46}, true, 4.0f), "header-bar-brand.png"));
    EXPECT_TRUE(quill::testing::writeTestImage(
        header.createComponentSnapshot({400, 6, 80, 34}, true, 6.0f), "header-bar-history.png"));

    // The readout's value row: light text with a tempo, a dim "--" without one.
    header.update(withHostTempo(0.0));
    // Taken at scale 1, so that the pixels match the layout's units in the measurement below; the
    // pictures above are enlarged for viewing.
    auto dashes = header.createComponentSnapshot(header.getLocalBounds());
    EXPECT_TRUE(quill::testing::writeTestImage(dashes, "header-bar-no-tempo.png"));
    // Looks at the full width of the tempo slot, 274 to 394, but only at rows 6 to 27 of its 6 to
    // 45, where the value stands.
    auto brightest = [](const juce::Image& image)
    {
        float best = 0.0f;
        for (int y = 6; y < 28; ++y)
            for (int x = 274; x < 394; ++x)
                best = std::max(best, image.getPixelAt(x, y).getBrightness());
        return best;
    };
    // The gap between 0.5 and 0.8 keeps the two looks clearly apart. The same header is measured
    // before and after a tempo returns, so it must also leave the dashes again.
    EXPECT_LT(brightest(dashes), 0.5f);
    header.update(withHostTempo(128.0));
    EXPECT_GT(brightest(header.createComponentSnapshot(header.getLocalBounds())), 0.8f);
}
