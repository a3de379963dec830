// The whole of a long hover help: when it may show (the rest), and where it goes (the panel risen
// from the strip, clear of what the user looks at).

#include "editor/HelpPanel.h"
#include "editor/HelpRest.h"
#include "editor/StatusStrip.h"

#include "tests/support/gui/GuiTestSupport.h"

#include <gtest/gtest.h>

// Feeds one HelpRest a timeline of updates. Every row builds on the state the rows before it left,
// so rows can't be reordered or dropped on their own.
TEST(HelpRest, ShowsAHelpOnceThePointerHasRestedOnItForTheDelay)
{
    // The delay is in milliseconds. The help arrives at 1000, so 1649 is 649 ms later and still
    // too early, while 1650 is exactly 650 ms later and shows: the limit itself counts.
    quill::HelpRest rest(650);
    const juce::Point<float> here{400.0f, 300.0f};
    struct Step
    {
        const char* what;
        juce::String help;
        juce::Point<float> pointer;
        bool buttonDown;
        juce::uint32 nowMs;
        bool shows;
    };
    // Distance is measured from where the rest began, not from the last update. (8, 8) is about
    // 11.3 px away and stays within 12; (13, 0) is 13 px away and restarts the rest at 1750,
    // though it is only about 9.4 px from the previous position. The help is then due at 1750 +
    // 650 = 2400. A button press puts a help away until another one arrives: 950 ms after the
    // release it still doesn't show. The last two rows are 0x100 + 0x200 = 768 ms apart across the
    // 32-bit wrap, so elapsed time must be an unsigned difference.
    const Step steps[] = {
        {"a help arrives", "help", here, false, 1000, false},
        {"not yet", "help", here, false, 1649, false},
        {"the delay is over", "help", here, false, 1650, true},
        {"a drift within 12 px", "help", here + juce::Point<float>(8.0f, 8.0f), false, 1700, true},
        {"a move farther", "help", here + juce::Point<float>(13.0f, 0.0f), false, 1750, false},
        {"rests again from there", "help", here + juce::Point<float>(13.0f, 0.0f), false, 2400,
         true},
        {"another help", "other", here, false, 2450, false},
        {"no help never shows", "", here, false, 5000, false},
        {"a help again", "help", here, false, 5050, false},
        {"a button held", "help", here, true, 6000, false},
        {"released", "help", here, false, 6050, false},
        {"put away while the pointer stays on that help", "help", here, false, 7000, false},
        {"another help comes", "other", here, false, 7050, false},
        {"and shows after its rest", "other", here, false, 7700, true},
        {"across the counter's wrap", "wrap", here, false, 0xffffff00u, false},
        {"", "wrap", here, false, 0x00000200u, true},
    };
    for (const auto& s : steps)
        EXPECT_EQ(rest.update(s.help, s.pointer, s.buttonDown, s.nowMs), s.shows) << s.what;
}

// Lays the same long help out around different areas to keep clear, then shows and hides a real
// panel with it.
TEST(HelpPanel, RisesFromTheStripClearOfWhatTheUserLooksAt)
{
    const auto font = quill::StatusStrip::labelFont();
    const juce::Rectangle<int> content{0, 0, 1100, 892};
    const juce::Rectangle<int> strip{0, 868, 1100, 24};
    // The strip's text column, 824 px wide; the panel's text must start at x 13 and wrap within
    // it.
    const juce::Range<int> column{13, 837};
    // Long enough to need more than three lines, so the panel has to grow well above the 24 px
    // strip.
    juce::String help;
    for (int i = 0; i < 12; ++i)
        help << "A sentence of help that wraps over the strip's column, sentence " << i << ". ";

    struct Case
    {
        const char* what;
        juce::Rectangle<int> keepClear;
        int bottom; // where the panel ends; -1 checks only that it is clear
        bool clear = true;
    };
    // A panel at the strip ends at 890, 2 px above the content's bottom edge. When the area is in
    // the way, the panel ends 4 px above it: 820 - 4 = 816 and 578 - 4 = 574. The fourth area
    // leaves just 10 px above it but 182 px below. The last one spans the full width from 10 to
    // 880, so overlap is accepted.
    const Case cases[] = {
        {"risen from the strip, over its line", {500, 300, 24, 24}, 890},
        {"above the pointer in its way", {500, 820, 24, 24}, 816},
        {"above a focused control in its way", {230, 578, 360, 260}, 574},
        {"below a control too high for the panel above it", {100, 10, 300, 700}, -1},
        {"at the strip when nothing else fits", {0, 10, 1100, 870}, 890, false},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        const auto layout = quill::layoutHelpPanel(help, font, strip, column, c.keepClear, content);
        // The whole help, in the strip's column.
        int laidOut = 0;
        // Adding up the characters of the laid-out lines shows that no part of the help was cut
        // off.
        for (int i = 0; i < layout.text.getNumLines(); ++i)
            laidOut += layout.text.getLine(i).stringRange.getLength();
        EXPECT_EQ(laidOut, help.length());
        EXPECT_GT(layout.text.getNumLines(), 3);
        // The text area is relative to the panel, so the panel's x has to be added before
        // comparing with the column.
        EXPECT_EQ(layout.bounds.getX() + static_cast<int>(layout.textArea.getX()),
                  column.getStart());
        EXPECT_LE(layout.text.getWidth(), static_cast<float>(column.getLength()));
        EXPECT_LE(layout.textArea.getBottom(), static_cast<float>(layout.bounds.getHeight()));
        EXPECT_TRUE(content.contains(layout.bounds));
        EXPECT_EQ(layout.bounds.intersects(c.keepClear), !c.clear) << layout.bounds.toString();
        if (c.bottom >= 0)
        {
            EXPECT_EQ(layout.bounds.getBottom(), c.bottom);
        }
    }

    // Shown and hidden; it never takes a click.
    quill::HelpPanel panel;
    panel.showHelp(help, quill::layoutHelpPanel(help, font, strip, column, {}, content));
    EXPECT_TRUE(panel.isVisible());
    EXPECT_EQ(panel.getHelp(), help);
    // Both start as true, so the check passes only if the panel itself sets them to false.
    bool self = true, children = true;
    panel.getInterceptsMouseClicks(self, children);
    EXPECT_FALSE(self || children);
    EXPECT_TRUE(quill::testing::writeTestImage(
        panel.createComponentSnapshot(panel.getLocalBounds(), true, 2.0f), "help-panel.png"));
    // An empty help hides the panel, and its empty layout is never needed.
    panel.showHelp({}, {});
    EXPECT_FALSE(panel.isVisible());
}
