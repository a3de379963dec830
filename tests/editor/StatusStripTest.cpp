/*
 * Checks the text, colour, layout and painting of the strip along the bottom of the editor. Each
 * test makes its own strip, feeds it hand-made snapshots through update() and help through
 * setHelpText(), and reads the two labels back. The order of precedence runs through them: a
 * warning covers the help, and the help covers the status line. The strip has to remember what is
 * covered, since it comes back when the text above it goes. The later tests paint the strip into
 * an image and judge the pixels.
 */
#include "editor/StatusStrip.h"

#include "canvas/CanvasPaintTexts.h"
#include "look/Palette.h"
#include "tests/editor/EditorParts.h"
#include "tests/support/gui/GuiTestSupport.h"
#include "tests/support/gui/PixelChecks.h"

#include <gtest/gtest.h>

namespace
{

// The valid flag is taken as given and not worked out from the limits, so the caller has to keep
// them in step: with a tempo of 120, limits of 130 and 150 go with false.
AnalysisSnapshot fieldSnapshot(double slow, double fast, double tempo, bool valid, int steps = 16,
                               double rate = 1.0)
{
    AnalysisSnapshot s;
    s.slowLimitBpm = slow;
    s.fastLimitBpm = fast;
    s.tempoBpm = tempo;
    s.limitsValid = valid;
    s.stepCount = steps;
    s.playedRate = rate;
    return s;
}

juce::String textOf(const juce::Label& label)
{
    return label.getText();
}

juce::Colour colourOf(const juce::Label& label)
{
    return label.findColour(juce::Label::textColourId);
}

// Holds copies of both labels' text and colour, so a state taken before an update can still be
// compared after it.
struct Shown
{
    juce::String left;
    juce::Colour leftColour;
    juce::String right;
    juce::Colour rightColour;
};

Shown shown(const quill::StatusStrip& strip)
{
    const auto& message = editorParts::message(strip);
    const auto& detail = editorParts::detail(strip);
    return {textOf(message), colourOf(message), textOf(detail), colourOf(detail)};
}

// The image grows with the scale: a strip of 1100 x 24 at scale 2 gives 2200 x 48 pixels, and
// positions in the strip must be doubled to find them in it.
juce::Image paintStrip(quill::StatusStrip& strip, float scale = 1.0f)
{
    return strip.createComponentSnapshot(strip.getLocalBounds(), true, scale);
}
} // namespace

TEST(StatusStrip, ShowsTheFieldOrTheWarningWithItsRemedy)
{
    const auto enDash = juce::String::fromUTF8("\u2013");
    const juce::String warning120 =
        "NO EFFECT - slow limit must be BELOW 120.0 and fast limit ABOVE it";
    struct Case
    {
        AnalysisSnapshot snapshot;
        juce::String left;
        juce::Colour leftColour;
        juce::String right;
        juce::Colour rightColour;
    };
    // Tempos are rounded to one decimal and the rate to three: 101.26 shows as 101.3, 127.96 as
    // 128.0 and 1.23456 as 1.235. The remedy names the limit on the wrong side of the tempo: 130
    // is above 120, so lower the slow one; 110 is below it, so raise the fast one. A slow limit
    // equal to the tempo counts as too high.
    const Case cases[] = {
        {fieldSnapshot(90, 150, 120, true),
         "Field 90.0" + enDash + "150.0 BPM  |  Reference 120.0  |  16 steps/cycle",
         quill::palette::textDim, "1.000 x playback rate", quill::palette::textDim},
        {fieldSnapshot(101.26, 133.333, 127.96, true, 3, 1.23456),
         "Field 101.3" + enDash + "133.3 BPM  |  Reference 128.0  |  3 steps/cycle",
         quill::palette::textDim, "1.235 x playback rate", quill::palette::textDim},
        {fieldSnapshot(130, 150, 120, false), warning120, quill::palette::alert,
         "lower the slow limit", quill::palette::alert},
        {fieldSnapshot(100, 110, 120, false), warning120, quill::palette::alert,
         "raise the fast limit", quill::palette::alert},
        {fieldSnapshot(120, 150, 120, false), warning120, quill::palette::alert,
         "lower the slow limit", quill::palette::alert},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.left + " / " + c.right);
        quill::StatusStrip strip;
        strip.update(c.snapshot);
        const auto now = shown(strip);
        EXPECT_EQ(now.left, c.left);
        EXPECT_EQ(now.leftColour, c.leftColour);
        EXPECT_EQ(now.right, c.right);
        EXPECT_EQ(now.rightColour, c.rightColour);
    }
}

TEST(StatusStrip, HelpReplacesTheStatusLineUntilItIsCleared)
{
    quill::StatusStrip strip;
    strip.update(fieldSnapshot(90, 150, 120, true));
    const auto status = shown(strip).left;

    strip.setHelpText("Bypass: hear the input untouched.");
    EXPECT_EQ(shown(strip).left, "Bypass: hear the input untouched.");
    EXPECT_EQ(shown(strip).leftColour, quill::palette::textPrimary);

    strip.update(fieldSnapshot(95, 150, 120, true)); // the help stays over a new status
    EXPECT_EQ(shown(strip).left, "Bypass: hear the input untouched.");

    strip.setHelpText({});
    // The line must be the one for 95, which arrived while the help covered it; the check after it
    // rules out a return to the line for 90.
    EXPECT_EQ(shown(strip).left,
              quill::StatusStrip::fieldStatusText(fieldSnapshot(95, 150, 120, true)));
    EXPECT_NE(shown(strip).left, status);
    EXPECT_EQ(shown(strip).leftColour, quill::palette::textDim);
}

TEST(StatusStrip, TheWarningStaysOverHelpUntilTheFieldIsValidAgain)
{
    quill::StatusStrip strip;
    strip.update(fieldSnapshot(130, 150, 120, false));
    // Set while the warning is up, this help cannot show yet but must not be lost: it appears once
    // a valid snapshot arrives, without being set again.
    strip.setHelpText("Undo (Ctrl+Z)");
    EXPECT_TRUE(shown(strip).left.startsWith("NO EFFECT"));
    EXPECT_EQ(shown(strip).leftColour, quill::palette::alert);

    strip.update(fieldSnapshot(90, 150, 120, true));
    EXPECT_EQ(shown(strip).left, "Undo (Ctrl+Z)");
    EXPECT_EQ(shown(strip).leftColour, quill::palette::textPrimary);
    EXPECT_EQ(shown(strip).right, "1.000 x playback rate");

    // Back to the last valid status line, not the warning, when the help goes.
    strip.setHelpText({});
    EXPECT_TRUE(shown(strip).left.startsWith("Field 90.0"));
}

TEST(StatusStrip, CutsALongHelpAfterAWholeWordAndEndsTheLineWithTheSignOfMore)
{
    const auto font = quill::StatusStrip::labelFont();
    const auto ellipsis = juce::String::fromUTF8("\u2026");
    const juce::String words = "Drag a step up for faster playback or down for slower playback.";
    const float whole = quill::textWidth(font, words);
    struct Case
    {
        juce::String help;
        float width;
        bool cut;
    };
    // The first three widths test the boundary: a text exactly as wide as the room still fits, and
    // one unit less cuts it.
    const Case cases[] = {
        {words, whole + 1.0f, false},
        {words, whole, false},
        {words, whole - 1.0f, true},
        {words, 120.0f, true},
        {"Supercalifragilisticexpialidocious", 80.0f, true}, // one word: cut inside it
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.width);
        const auto line = quill::StatusStrip::helpLine(c.help, font, c.width);
        EXPECT_EQ(line.cut, c.cut);
        if (!c.cut)
        {
            EXPECT_EQ(line.text, c.help);
            continue;
        }
        ASSERT_TRUE(line.text.endsWith(ellipsis));
        // The ellipsis is a single character, so dropping one leaves just the part taken from the
        // help.
        const auto kept = line.text.dropLastCharacters(1);
        EXPECT_TRUE(c.help.startsWith(kept));
        EXPECT_FALSE(kept.endsWithChar(' '));
        // Room for the sign after the line.
        EXPECT_LE(quill::textWidth(font, line.text) + quill::StatusStrip::moreSignWidth, c.width);
        if (c.help.containsChar(' '))
        {
            // The first character left out is a space, so the cut fell at the end of a word. A
            // help of one word has no such place and is not checked for it.
            EXPECT_EQ(c.help[kept.length()], ' ') << line.text; // a whole word
        }
    }

    // In the strip: the cut line, then an accent chevron after its end.
    quill::StatusStrip strip;
    strip.setSize(1100, 24);
    strip.update(fieldSnapshot(90, 150, 120, true));
    const juce::String longHelp = words + " " + words + " " + words + " " + words + " " + words;
    strip.setHelpText(longHelp);
    EXPECT_TRUE(strip.isHelpCut());
    const auto text = shown(strip).left;
    EXPECT_TRUE(text.endsWith(ellipsis));
    const auto image = paintStrip(strip, 2.0f);
    EXPECT_TRUE(quill::testing::writeTestImage(image, "status-strip-help-cut.png"));
    // In the strip's own units: where the text column starts, plus the width of the cut line, plus
    // 9 to land on the sign. The loops below double it for the image and search 6 pixels to either
    // side, in the middle third of its 48 rows.
    const float signX = static_cast<float>(strip.messageTextColumn().getStart()) +
                        quill::textWidth(font, text) + 9.0f;
    bool accent = false;
    for (int y = 16; y < 32; ++y)
        for (int x = static_cast<int>(2.0f * signX) - 6; x < static_cast<int>(2.0f * signX) + 6;
             ++x)
        {
            // Counts a pixel as accent when it is strongly blue and low in red, which leaves out
            // grey and white text.
            const auto pixel = image.getPixelAt(x, y);
            accent = accent || (pixel.getBlue() > 150 && pixel.getRed() < 120);
        }
    EXPECT_TRUE(accent);

    // A help that fits has no sign; neither has the warning.
    strip.setHelpText(words);
    EXPECT_FALSE(strip.isHelpCut());
    EXPECT_EQ(shown(strip).left, words);
    strip.setHelpText(longHelp);
    // The long help is still set, but the warning covers it, so nothing that shows is cut.
    strip.update(fieldSnapshot(130, 150, 120, false));
    EXPECT_FALSE(strip.isHelpCut());
}

TEST(StatusStrip, LaysItsLabelsOutWithinTheMargins)
{
    struct Case
    {
        int width, height;
        juce::Rectangle<int> message, detail;
    };
    // The margins take 8 on the left and 22 on the right, leaving 1070 of 1100: 834 for the
    // message, a gap of 12 and 224 for the detail. When it gets tight the message gives way first:
    // 35 leaves 5, of which the detail gets 1 and the gap 4. From 29 down nothing is left, and the
    // widths stop at 0 instead of going negative.
    for (const auto& c :
         {Case{1100, 24, {8, 0, 834, 24}, {854, 0, 224, 24}},
          Case{60, 24, {8, 0, 8, 24}, {28, 0, 10, 24}}, Case{35, 10, {8, 0, 0, 10}, {12, 0, 1, 10}},
          Case{29, 24, {8, 0, 0, 24}, {8, 0, 0, 24}}, Case{0, 0, {8, 0, 0, 0}, {8, 0, 0, 0}}})
    {
        SCOPED_TRACE(c.width);
        quill::StatusStrip strip;
        strip.setSize(c.width, c.height);
        strip.resized(); // also for the size it was made with
        EXPECT_EQ(editorParts::message(strip).getBounds(), c.message);
        EXPECT_EQ(editorParts::detail(strip).getBounds(), c.detail);
    }
}

TEST(StatusStrip, TakesNoMouseClicks)
{
    quill::StatusStrip strip;
    // Both start as true, so a false can come from nothing but the call. With both off, JUCE
    // passes the mouse through to whatever lies beneath the strip.
    bool self = true, children = true;
    strip.getInterceptsMouseClicks(self, children);
    EXPECT_FALSE(self);
    EXPECT_FALSE(children);
}

TEST(StatusStrip, FramesTheWarningInRed)
{
    quill::StatusStrip strip;
    strip.setSize(1100, 24);
    strip.update(fieldSnapshot(90, 150, 120, true));
    const auto valid = paintStrip(strip);
    strip.update(fieldSnapshot(130, 150, 120, false));
    const auto warning = paintStrip(strip);

    // The left edge (frame) and the margin left of the labels (fill); no text reaches either.
    for (const auto& at : {juce::Point<int>(0, 12), juce::Point<int>(4, 12)})
    {
        SCOPED_TRACE(at.toString());
        const auto calm = valid.getPixelAt(at.x, at.y);
        const auto red = warning.getPixelAt(at.x, at.y);
        // Red and green nearly equal means no red tint. Comparing the channels with each other
        // tests the hue without tying the test to exact colours.
        EXPECT_LT(std::abs(calm.getRed() - calm.getGreen()), 8);
        EXPECT_GT(red.getRed() - red.getGreen(), 20);
    }
    // The frame is stronger than the fill inside it.
    EXPECT_GT(warning.getPixelAt(0, 12).getRed(), warning.getPixelAt(4, 12).getRed());
}

// The three states in pictures, each checked where it can go wrong: the strip paints all of its
// area; only the warning is in the alert colour (its glyphs, within 24 levels); the help changes
// the strip's line and nothing else of it.
TEST(StatusStrip, WritesPicturesOfItsStates)
{
    using quill::testing::channelDifference;
    using quill::testing::countPixels;
    const auto inAlertColour = [](juce::Colour c)
    { return channelDifference(c, quill::palette::alert) <= 24; };

    quill::StatusStrip strip;
    strip.setSize(1100, 24);
    strip.update(fieldSnapshot(90, 150, 120, true));
    const auto valid = paintStrip(strip, 2.0f);
    EXPECT_TRUE(quill::testing::writeTestImage(valid, "status-strip-valid.png"));
    EXPECT_EQ(quill::testing::translucentPixels(valid), 0);
    // None of the valid strip's pixels may come near the alert colour; otherwise the count for the
    // warning below would say nothing about its text.
    EXPECT_EQ(countPixels(valid, valid.getBounds(), inAlertColour), 0);

    strip.setHelpText("Undo (Ctrl+Z): steps back through your edits.");
    const auto help = paintStrip(strip, 2.0f);
    EXPECT_TRUE(quill::testing::writeTestImage(help, "status-strip-help.png"));
    EXPECT_GT(quill::testing::changedPixels(valid, help, valid.getBounds(), 8), 100)
        << "the help did not show";
    EXPECT_EQ(countPixels(help, help.getBounds(), inAlertColour), 0);

    // The help is still set at this point, so the picture also shows the warning taking precedence
    // over it.
    strip.update(fieldSnapshot(130, 150, 120, false));
    const auto warning = paintStrip(strip, 2.0f);
    EXPECT_TRUE(quill::testing::writeTestImage(warning, "status-strip-warning.png"));
    EXPECT_EQ(quill::testing::translucentPixels(warning), 0);
    EXPECT_GT(countPixels(warning, warning.getBounds(), inAlertColour), 40)
        << "the warning is not in the alert colour";
}
