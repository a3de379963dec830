/*
 * Checks how the look-and-feel colours, letters and draws buttons, switches, labels and call-out
 * boxes. Colours, fonts and geometry are compared as values; the drawing methods are mostly called
 * directly on an image, so hover and press can be passed as arguments without a mouse. Pixels are
 * then sampled at fixed places known from the widget's size. Tests that attach the look to a
 * widget detach it at the end, and the one that needs real keyboard focus skips itself without a
 * display.
 */
#include "look/LookAndFeelGeometry.h"
#include "look/Palette.h"
#include "tests/look/QuillLookAndFeelTestKit.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace quill::testing;
namespace palette = quill::palette;

TEST(QuillLookAndFeel, SetsEveryColourIdFromThePalette)
{
    quill::QuillLookAndFeel lf;
    // Expected where a widget must let what lies behind it show through.
    const auto clear = juce::Colours::transparentBlack;
    const struct
    {
        const char* name;
        int id;
        juce::Colour colour;
    } table[] = {
        {"window background", juce::ResizableWindow::backgroundColourId, palette::background},
        {"label text", juce::Label::textColourId, palette::textPrimary},
        {"label background", juce::Label::backgroundColourId, clear},
        {"slider box text", juce::Slider::textBoxTextColourId, palette::textPrimary},
        {"slider box background", juce::Slider::textBoxBackgroundColourId, clear},
        {"slider box outline", juce::Slider::textBoxOutlineColourId, clear},
        {"slider box highlight", juce::Slider::textBoxHighlightColourId, juce::Colour(0x4c44d9e8)},
        {"combo background", juce::ComboBox::backgroundColourId, palette::field},
        {"combo text", juce::ComboBox::textColourId, palette::textPrimary},
        {"combo outline", juce::ComboBox::outlineColourId, palette::outline},
        {"combo arrow", juce::ComboBox::arrowColourId, palette::textDim},
        {"combo focused outline", juce::ComboBox::focusedOutlineColourId, palette::accent},
        {"menu background", juce::PopupMenu::backgroundColourId, palette::surface},
        {"menu text", juce::PopupMenu::textColourId, palette::textPrimary},
        {"menu header", juce::PopupMenu::headerTextColourId, palette::textMuted},
        {"menu highlight", juce::PopupMenu::highlightedBackgroundColourId,
         juce::Colour(0x3844d9e8)},
        {"menu highlighted text", juce::PopupMenu::highlightedTextColourId, palette::textPrimary},
        {"alert background", juce::AlertWindow::backgroundColourId, palette::surface},
        {"alert text", juce::AlertWindow::textColourId, palette::textPrimary},
        {"alert outline", juce::AlertWindow::outlineColourId, palette::outline},
        {"button", juce::TextButton::buttonColourId, palette::field},
        {"button on", juce::TextButton::buttonOnColourId, palette::accent},
        {"button text off", juce::TextButton::textColourOffId, palette::textPrimary},
        {"button text on", juce::TextButton::textColourOnId, palette::background},
        {"toggle text", juce::ToggleButton::textColourId, palette::textPrimary},
        {"toggle tick", juce::ToggleButton::tickColourId, palette::accent},
        {"toggle tick disabled", juce::ToggleButton::tickDisabledColourId, palette::controlOff},
        {"scroll bar thumb", juce::ScrollBar::thumbColourId, palette::outline},
        {"scroll bar track", juce::ScrollBar::trackColourId, clear},
        {"editor background", juce::TextEditor::backgroundColourId, palette::field},
        {"editor text", juce::TextEditor::textColourId, palette::textPrimary},
        {"editor outline", juce::TextEditor::outlineColourId, palette::outline},
        {"editor focused outline", juce::TextEditor::focusedOutlineColourId, palette::accent},
        {"editor highlight", juce::TextEditor::highlightColourId, juce::Colour(0x4c44d9e8)},
        {"caret", juce::CaretComponent::caretColourId, palette::accent},
    };
    // Asks the look itself, with no component whose own colours could take precedence. The ARGB
    // comparison includes alpha, which tells the clear entries from opaque black and pins the
    // translucent highlights: 0x4c is 76 of 255, about 30 %, and 0x38 about 22 %.
    for (const auto& row : table)
        EXPECT_EQ(lf.findColour(row.id).getARGB(), row.colour.getARGB()) << row.name;
}

TEST(QuillLookAndFeel, HoldsTheSharedBackdropAndAnyKnobPictureThatDecodes)
{
    quill::QuillLookAndFeel lf;
    EXPECT_EQ(LookAndFeelAccess::heroPlate(lf), quill::sharedHeroPlate());

    int size = 0;
    // The knob picture is optional, so its presence in the binary decides which outcome is right.
    // If it is embedded it must also decode; if not, the look must hold an invalid image.
    const bool embedded = quill::findEmbeddedFile("knob-body.png", size) != nullptr;
    const auto knob = LookAndFeelAccess::knobImage(lf);
    EXPECT_EQ(knob.isValid(), embedded);
    if (knob.isValid())
    {
        EXPECT_EQ(knob.getBounds(), juce::Rectangle<int>(768, 768));
    }
}

namespace
{
// The draw call reads on and enabled from the button, while down and highlighted are handed to it
// as arguments.
struct ButtonState
{
    const char* name;
    bool on, down, highlighted, enabled;
};

// Writes both stored states before each drawing, so one button can serve case after case without
// carrying anything over.
juce::Image paintButton(quill::QuillLookAndFeel& lf, juce::TextButton& button, const ButtonState& s)
{
    button.setToggleState(s.on, juce::dontSendNotification);
    button.setEnabled(s.enabled);
    return paintInto(button.getWidth(), button.getHeight(),
                     [&](juce::Graphics& g) {
                         lf.drawButtonBackground(g, button, palette::field, s.highlighted, s.down);
                     });
}
} // namespace

TEST(QuillLookAndFeel, ButtonFacesFollowTheirState)
{
    quill::QuillLookAndFeel lf;
    juce::TextButton button;
    button.setSize(90, 26);
    // The middle column of the 90 px button, far from its rounded corners.
    const int mid = 45;

    // A button that is on is flat: the same colour at its top and its bottom.
    for (const auto& [state, face] :
         {std::pair{ButtonState{"on", true, false, false, true}, palette::accent},
          std::pair{ButtonState{"on, hovered", true, false, true, true},
                    palette::accent.brighter(0.07f)},
          std::pair{ButtonState{"on, pressed", true, true, true, true},
                    palette::accent.brighter(0.16f)},
          std::pair{ButtonState{"disabled", false, false, false, false}, palette::surface},
          std::pair{ButtonState{"disabled on", true, false, false, false}, palette::surface}})
    {
        SCOPED_TRACE(state.name);
        const auto image = paintButton(lf, button, state);
        // Rows 3 and 22 of 26 lie inside the outline, near the top and the bottom. An exact match
        // at both rules out a gradient.
        EXPECT_TRUE(pixelIs(image, mid, 3, face, 0));
        EXPECT_TRUE(pixelIs(image, mid, 22, face, 0));
        // Row 0 is the outline. It depends on enabled alone, so a disabled button that is on gets
        // the same muted edge as one that is off.
        EXPECT_TRUE(
            pixelIs(image, mid, 0, state.enabled ? palette::outline : palette::controlOff, 0));
    }

    // A button that is off is lit from above, fading into its panel face.
    for (const auto& state : {ButtonState{"off", false, false, false, true},
                              ButtonState{"off, pressed", false, true, true, true}})
    {
        SCOPED_TRACE(state.name);
        const auto image = paintButton(lf, button, state);
        // The fade is checked on the resting button alone; for the pressed one the face colour
        // near the bottom is enough.
        if (!state.down)
        {
            EXPECT_GT(image.getPixelAt(mid, 3).getBrightness(),
                      image.getPixelAt(mid, 22).getBrightness() + 0.02f);
        }
        // Pressing brightens the panel by 0.16, the same step as for a button that is on. The
        // tolerance of 4 leaves room for what remains of the fade at row 23.
        const auto face = state.down ? palette::panel.brighter(0.16f) : palette::panel;
        EXPECT_TRUE(pixelIs(image, mid, 23, face, 4));
    }
}

// Takes the brightest pixel as a measure of the text colour, which avoids having to know where the
// letters fall. This works because the text is lighter than the button's face.
TEST(QuillLookAndFeel, DisabledButtonTextIsMuted)
{
    quill::QuillLookAndFeel lf;
    juce::TextButton button("QUILL");
    button.setSize(90, 26);
    button.setLookAndFeel(&lf);

    const auto brightestInk = [&](bool enabled)
    {
        button.setEnabled(enabled);
        const auto image = paintComponent(button);
        float brightest = 0.0f;
        // Stays 5 rows and 9 columns inside the edges, so the outline cannot count as ink.
        for (int y = 5; y < 21; ++y)
            for (int x = 9; x < 81; ++x)
                brightest = std::max(brightest, image.getPixelAt(x, y).getBrightness());
        return brightest;
    };
    // The first check proves that text is drawn at all, as a disabled face is palette::surface.
    // The second caps it at the muted colour, and the third requires enabled text to be clearly
    // brighter.
    EXPECT_GT(brightestInk(false), palette::surface.getBrightness() + 0.05f);
    EXPECT_LE(brightestInk(false), palette::textMuted.getBrightness() + 0.01f);
    EXPECT_GT(brightestInk(true), palette::textMuted.getBrightness() + 0.2f);
    button.setLookAndFeel(nullptr);
}

TEST(QuillLookAndFeel, ButtonTextTooLongEndsInAnEllipsisAtFullWidth)
{
    quill::QuillLookAndFeel lf;
    juce::TextButton button;
    // The button is passed for its properties; the font size follows from the height of 24.
    const auto font = lf.getTextButtonFont(button, 24);
    const juce::String text = "A FAR TOO LONG NAME FOR SUCH A SMALL BUTTON";

    auto fitted = quill::buttonTextGlyphs(font, text, 90, 24);
    ASSERT_GT(fitted.getNumGlyphs(), 3);
    // Start 0 and count -1 take in the whole arrangement, whitespace included. With insets of 8 px
    // on a width of 90, the text must lie between 8 and 82; the 0.01 absorbs float rounding.
    const auto bounds = fitted.getBoundingBox(0, -1, true);
    EXPECT_GE(bounds.getX(), 8.0f - 0.01f);
    EXPECT_LE(bounds.getRight(), 82.0f + 0.01f);
    // Accepts three dots as well as the single ellipsis character, U+2026.
    const auto last = fitted.getGlyph(fitted.getNumGlyphs() - 1).getCharacter();
    EXPECT_TRUE(last == '.' || last == 0x2026) << "ends in " << static_cast<int>(last);

    // Never squeezed: the first glyph keeps its natural width.
    juce::GlyphArrangement natural;
    // The same font laid out with no width limit, as a reference for an unsqueezed glyph.
    natural.addLineOfText(font, text, 0.0f, 0.0f);
    EXPECT_FLOAT_EQ(fitted.getGlyph(0).getBounds().getWidth(),
                    natural.getGlyph(0).getBounds().getWidth());

    // A short text is kept whole and centred in the button.
    auto shortText = quill::buttonTextGlyphs(font, "OK", 90, 24);
    EXPECT_EQ(shortText.getNumGlyphs(), 2);
    EXPECT_NEAR(shortText.getBoundingBox(0, -1, true).getCentreX(), 45.0f, 0.5f);
    // On 12 px the usual insets leave no room and insets of 3 px leave 6, too little for the text.
    // The result is then empty and not a stray dot.
    EXPECT_EQ(quill::buttonTextGlyphs(font, "OK", 12, 24).getNumGlyphs(), 0);
}

TEST(QuillLookAndFeel, AShortLabelOnANarrowButtonNarrowsItsInsetsRatherThanBeingCut)
{
    quill::QuillLookAndFeel lf;
    juce::TextButton button;
    const auto font = lf.getTextButtonFont(button, 20);
    const juce::String label = "DRAW";
    // The button widths below are derived from the measured text, so the test holds whatever the
    // font's exact metrics are.
    const float natural = font.getStringWidthFloat(label);

    // Wider than the 8 px insets leave, narrower than 3 px insets leave: whole and centred.
    const int narrow = static_cast<int>(std::ceil(natural)) + 10;
    // If the text were 30.4 px wide, the button would be 31 + 10 = 41. Insets of 8 leave 25, too
    // little, but insets of 3 leave 35, so the label fits whole.
    auto whole = quill::buttonTextGlyphs(font, label, narrow, 20);
    // ASSERT, because the next line reads the fourth glyph. Finding W there shows that the last
    // letter was not replaced by an ellipsis.
    ASSERT_EQ(whole.getNumGlyphs(), label.length());
    EXPECT_EQ(whole.getGlyph(3).getCharacter(), 'W');
    const auto ink = whole.getBoundingBox(0, -1, true);
    EXPECT_GE(ink.getX(), 3.0f - 0.01f);
    EXPECT_NEAR(ink.getCentreX(), static_cast<float>(narrow) / 2.0f, 0.5f);

    // Narrower still, the label is cut inside the usual insets as before.
    const int tooNarrow = static_cast<int>(std::floor(natural)) + 5;
    // With the same 30.4 px the button is 30 + 5 = 35, and even insets of 3 leave just 29. Since
    // the label has to be cut anyway, the insets return to 8.
    auto cut = quill::buttonTextGlyphs(font, label, tooNarrow, 20);
    ASSERT_GT(cut.getNumGlyphs(), 0);
    const auto last = cut.getGlyph(cut.getNumGlyphs() - 1).getCharacter();
    EXPECT_TRUE(last == '.' || last == 0x2026) << "ends in " << static_cast<int>(last);
    EXPECT_GE(cut.getBoundingBox(0, -1, true).getX(), 8.0f - 0.01f);
}

TEST(QuillLookAndFeel, TextButtonFontsFollowTheDeckAndTheHeight)
{
    quill::QuillLookAndFeel lf;
    juce::TextButton plain, deck;
    // On the deck the size is fixed, whatever the height. A plain button gets 12 at height 20,
    // which is 0.6 of it; at 40 that would make 24, but the result must stop at 16.
    deck.getProperties().set(quill::properties::deckControl, true);
    EXPECT_FLOAT_EQ(lf.getTextButtonFont(deck, 40).getHeight(), 11.5f);
    EXPECT_FLOAT_EQ(lf.getTextButtonFont(plain, 20).getHeight(), 12.0f);
    EXPECT_FLOAT_EQ(lf.getTextButtonFont(plain, 40).getHeight(), 16.0f);
}

// Up to a height of 20 the switch shrinks with it: at 10 the track is 14.5 x 8, half of 29 x 16.
// Above that it keeps its size and is centred, so at 40 it moves down by 10 px. The indicator
// stays 2 px high at the smaller size too, so it does not thin out to one row.
TEST(QuillLookAndFeel, SwitchGeometryScalesWithItsHeight)
{
    const struct
    {
        float height;
        juce::Rectangle<float> track, thumbOff, thumbOn, indicator;
    } table[] = {
        {20.0f, {1, 2, 29, 16}, {4, 5, 9, 10}, {18, 5, 9, 10}, {6, 9, 6, 2}},
        {10.0f, {1, 1, 14.5f, 8}, {2.5f, 2.5f, 4.5f, 5}, {9.5f, 2.5f, 4.5f, 5}, {3.5f, 4, 3, 2}},
        {40.0f, {1, 12, 29, 16}, {4, 15, 9, 10}, {18, 15, 9, 10}, {6, 19, 6, 2}},
    };
    for (const auto& row : table)
    {
        SCOPED_TRACE(row.height);
        const auto off = quill::switchGeometry(row.height, false);
        const auto on = quill::switchGeometry(row.height, true);
        // Track and indicator must not depend on the state; the thumb alone moves, by 14 px at
        // full size (4 to 18) and by 7 at half size.
        EXPECT_EQ(off.track, row.track);
        EXPECT_EQ(on.track, row.track);
        EXPECT_EQ(off.thumb, row.thumbOff);
        EXPECT_EQ(on.thumb, row.thumbOn);
        EXPECT_EQ(off.indicator, row.indicator);
        EXPECT_EQ(on.indicator, row.indicator);
    }
    // The label starts 9 px right of the track, which ends at 1 + 29 = 30.
    EXPECT_EQ(quill::switchGeometry(20.0f, false).textLeft, 39);
}

TEST(QuillLookAndFeel, SwitchShowsItsStateInThumbAndIndicator)
{
    quill::QuillLookAndFeel lf;
    juce::ToggleButton toggle;
    toggle.setSize(60, 20);
    toggle.setLookAndFeel(&lf);
    // Sets the state on the toggle but passes the hover as an argument. Every call returns a new
    // image, so results for different states can be compared side by side.
    const auto paint = [&](bool on, bool enabled, bool highlighted = false)
    {
        toggle.setToggleState(on, juce::dontSendNotification);
        toggle.setEnabled(enabled);
        return paintInto(
            60, 20, [&](juce::Graphics& g) { lf.drawToggleButton(g, toggle, highlighted, false); });
    };

    // Thumb at x 4..13 when off, 18..27 when on; the indicator at x 6..12, rows 9 and 10.
    const auto off = paint(false, true);
    const auto on = paint(true, true);
    // Column 22 lies under the thumb when on and column 8 when off. Row 12 is inside the thumb but
    // below the indicator. The bare side must match the groove exactly, the covered side must
    // differ from it by more than 8.
    EXPECT_TRUE(pixelIs(off, 22, 12, palette::groove, 0));
    EXPECT_FALSE(pixelIs(on, 22, 12, palette::groove, 8));
    EXPECT_FALSE(pixelIs(off, 8, 12, palette::groove, 8));
    EXPECT_TRUE(pixelIs(on, 8, 12, palette::groove, 0));

    // The off thumb covers this spot as well, so finding plain steel shows that the indicator is
    // drawn on top of it.
    EXPECT_TRUE(pixelIs(off, 8, 9, palette::steel, 0));
    EXPECT_TRUE(pixelIs(on, 8, 9, palette::accent, 0));
    // Disabled, the state colour is gone: a switch that is on shows steel at alpha 0x66, 40 %,
    // over the surface colour.
    EXPECT_TRUE(
        pixelIs(paint(true, false), 8, 9,
                palette::surface.overlaidWith(palette::steel.withAlpha(juce::uint8(0x66)))));

    // Hovering lights the track's outline with a frost ring.
    const auto hovered = paint(false, true, true);
    EXPECT_GT(hovered.getPixelAt(15, 1).getBrightness(),
              off.getPixelAt(15, 1).getBrightness() + 0.1f);
    // A disabled switch must not respond to the pointer, so the same outline pixel is equal with
    // and without hover.
    EXPECT_EQ(paint(false, false, true).getPixelAt(15, 1),
              paint(false, false, false).getPixelAt(15, 1));
    toggle.setLookAndFeel(nullptr);
}

TEST(QuillLookAndFeelOnScreen, FocusedWidgetsWearAnAccentOutline)
{
    if (!hasDisplay())
        GTEST_SKIP() << "needs a display to hold the keyboard focus";
    // The look comes first and the widgets last, so if an ASSERT leaves early the widgets are
    // still destroyed before the window and the look.
    quill::QuillLookAndFeel lf;
    FocusWindow window;
    juce::ToggleButton toggle;
    juce::TextButton button;
    toggle.setBounds(0, 0, 60, 20);
    button.setBounds(0, 30, 90, 26);
    // The casts give the list one element type; pointers to two different classes could not be
    // deduced together.
    for (juce::Component* c :
         {static_cast<juce::Component*>(&toggle), static_cast<juce::Component*>(&button)})
    {
        c->setLookAndFeel(&lf);
        window.add(*c);
    }

    // Real focus is needed because the drawing methods take no argument for it; hover and press
    // are passed as false to keep them out of the result.
    ASSERT_TRUE(window.focus(toggle));
    const auto focusedToggle =
        paintInto(60, 20, [&](juce::Graphics& g) { lf.drawToggleButton(g, toggle, false, false); });
    EXPECT_TRUE(looksAccent(focusedToggle.getPixelAt(15, 1)));

    ASSERT_TRUE(window.focus(button));
    const auto focusedButton = paintInto(
        90, 26, [&](juce::Graphics& g) { lf.drawButtonBackground(g, button, {}, false, false); });
    // Row 0 is the outline, which ButtonFacesFollowTheirState finds in palette::outline when the
    // button has no focus.
    EXPECT_TRUE(pixelIs(focusedButton, 45, 0, palette::accent, 0));

    toggle.setLookAndFeel(nullptr);
    button.setLookAndFeel(nullptr);
}

TEST(QuillLookAndFeel, DisabledLabelsFadeMoreOutsideTheDeck)
{
    quill::QuillLookAndFeel lf;
    juce::Label label({}, "HH");
    label.setSize(80, 44);
    label.setFont(juce::Font(34.0f));
    label.setColour(juce::Label::textColourId, juce::Colours::white);

    // White text on a clear image: the highest alpha is the opacity the label was drawn with,
    // provided the letters cover some pixel completely. The large font sees to that, and the first
    // check, 255, confirms it.
    const auto strongestAlpha = [&]
    {
        const auto image = paintInto(80, 44, [&](juce::Graphics& g) { lf.drawLabel(g, label); });
        int strongest = 0;
        for (int y = 0; y < 44; ++y)
            for (int x = 0; x < 80; ++x)
                strongest =
                    std::max(strongest, static_cast<int>(image.getPixelAt(x, y).getAlpha()));
        return strongest;
    };
    EXPECT_EQ(strongestAlpha(), 255);
    label.setEnabled(false);
    // 0.45 x 255 is 114.75, and 0.65 x 255 is 165.75; the tolerance of 1 covers either way of
    // rounding.
    EXPECT_NEAR(strongestAlpha(), 115, 1); // 0.45
    label.getProperties().set(quill::properties::deckControl, true);
    EXPECT_NEAR(strongestAlpha(), 166, 1); // 0.65
}

TEST(QuillLookAndFeel, LabelsDrawNothingWhileEdited)
{
    quill::QuillLookAndFeel lf;
    juce::Label label({}, "HH");
    label.setSize(80, 30);
    // An opaque background, so that a label drawn by mistake would show across its area and not
    // just in its letters.
    label.setColour(juce::Label::backgroundColourId, juce::Colours::white);
    label.showEditor();
    // Without an open editor the label would be drawn normally and the clear image would prove
    // nothing.
    ASSERT_TRUE(label.isBeingEdited());
    // Calls the label's drawing alone, so the editor, a child component, does not appear in the
    // image.
    const auto image = paintInto(80, 30, [&](juce::Graphics& g) { lf.drawLabel(g, label); });
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 80; ++x)
            ASSERT_TRUE(isClear(image, x, y)) << x << ", " << y;
    // True discards the edited text.
    label.hideEditor(true);
}

TEST(QuillLookAndFeel, AlertAndLabelFontsComeFromTheBank)
{
    quill::QuillLookAndFeel lf;
    EXPECT_EQ(lf.getAlertWindowTitleFont(), quill::fonts::semiBold(17.0f));
    EXPECT_EQ(lf.getAlertWindowMessageFont(), quill::fonts::regular(14.0f));
    juce::Label label;
    // The size set on the label must survive while the typeface is replaced by the bank's.
    label.setFont(juce::Font(21.0f));
    EXPECT_EQ(lf.getLabelFont(label), quill::fonts::regular(21.0f));
}

TEST(QuillLookAndFeel, CallOutBoxesAreSolidPanelsOverASoftShadow)
{
    quill::QuillLookAndFeel lf;
    // Declared before the box, which refers to both and so has to be destroyed first.
    juce::Component parent, content;
    parent.setSize(400, 300);
    content.setSize(120, 60);
    juce::CallOutBox box(content, {180, 20, 40, 20}, &parent);
    EXPECT_EQ(lf.getCallOutBoxBorderSize(box), 8);
    EXPECT_FLOAT_EQ(lf.getCallOutBoxCornerSize(box), 6.0f);

    juce::Path outline;
    // A path of the test's own in place of the box's real outline, so the panel is known to cover
    // x 20 to 120 and y 20 to 70.
    outline.addRoundedRectangle(20.0f, 20.0f, 100.0f, 50.0f, 6.0f);
    juce::Image shadow;
    const auto image = paintInto(
        200, 150, [&](juce::Graphics& g) { lf.drawCallOutBoxBackground(box, g, outline, shadow); });
    // The image went in empty and was passed by reference; the drawing must have filled it with
    // the shadow.
    ASSERT_TRUE(shadow.isValid());
    EXPECT_TRUE(pixelIs(image, 70, 45, palette::surface, 0));
    // 3 px below the panel's lower edge the shadow must be visible and dark. At row 95, 25 px
    // below it, the shadow must have faded out completely.
    const auto below = image.getPixelAt(70, 73);
    EXPECT_GT(below.getAlpha(), 20);
    EXPECT_LT(below.getBrightness(), 0.1f);
    EXPECT_TRUE(isClear(image, 70, 95));
}
