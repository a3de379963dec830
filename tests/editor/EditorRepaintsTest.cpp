// What the window shows while the editor animates, at the widths a host may size it to: the
// partial repaints its timers ask for leave the pixels that a fresh editor in the same state
// shows painted whole, and no seam of the pictures the displays keep shows across the backdrop.

#include "tests/editor/AnimatedEditor.h"

#include "tests/support/gui/GuiTestSupport.h"
#include "tests/support/gui/PixelChecks.h"
#include "tests/support/gui/RepaintRecorder.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
// Where only the hero's backdrop shows, in the hero's units: between the DRAG panel and the arc,
// and along the top between that panel and the playback readout.
const juce::Rectangle<int> besideTheArc{205, 10, 40, 270};
const juce::Rectangle<int> aboveTheArc{205, 4, 205, 36};

// The widths a host may size the editor to, the design scales' and those between. Under
// AddressSanitizer, whose paints run ten times slower, the smallest, one between and the largest:
// the plain build holds the pixels, a sanitizer build the memory's safety.
#if defined(__SANITIZE_ADDRESS__)
const std::vector<int> widths{880, 1375, 2200};
#else
const std::vector<int> widths{880, 990, 1100, 1210, 1375, 1540, 1650, 1760, 1925, 2200};
#endif
} // namespace

// Played for a second and a half with the host's tempo moving, the window painted as the displays'
// timers ask, part by part, shows what a fresh editor painted whole shows: within the two levels
// that rounding along the edge of a clip may leave, and the level and a half the atmosphere lets
// its glow drift before it composes it again. The backdrop has no row or column darker than both
// its neighbours (the tiles of a picture copied off whole device pixels leave such rows, 16 apart).
// The drawing canvas is left out: it keeps its own frame rules, tested in its own suite.
TEST(EditorRepaints, ShowWhatAWholePaintShowsAtEveryWidth)
{
    for (const bool expanded : {false, true})
        for (const int width : widths)
        {
            SCOPED_TRACE(juce::String(width) + (expanded ? " expanded" : " collapsed"));
            quill::testing::AnimatedEditor animated({.expanded = expanded,
                                                     .width = width,
                                                     .playing = true,
                                                     .preset = 17,
                                                     .editors = 2,
                                                     .keepScreen = true});
            for (const double bpm : {120.0, 97.0, 143.5})
            {
                animated.playHead.bpm = bpm;
                animated.run(500.0);
            }
            animated.settle();
            auto& editor = *animated.painted().editor;
            const auto& shown = animated.painted().screen;
            auto& fresh = animated.window(1);
            fresh.paintWhole();
            const auto& whole = fresh.screen;

            juce::RectangleList<int> animatedAreas;
            if (expanded)
            {
                auto& canvas = editorParts::deck(editor).canvas;
                animatedAreas.add(
                    editor.getLocalArea(&canvas, canvas.getLocalBounds()).expanded(1));
            }
            const auto difference =
                quill::testing::differencesOutside(whole, shown, 1.0f, animatedAreas, 3);
            EXPECT_EQ(difference.outside, 0) << "at " << difference.firstOutside.toString()
                                             << " by " << difference.largestOutside;

            auto& hero = editorParts::hero(editor);
            for (const auto& area : {besideTheArc, aboveTheArc})
            {
                const auto pixels = editor.getLocalArea(&hero, area);
                for (const auto* picture : {&shown, &whole})
                {
                    const auto rows = quill::testing::darkerLines(*picture, pixels, 1.5f);
                    const auto columns = quill::testing::darkerLines(*picture, pixels, 1.5f, false);
                    EXPECT_TRUE(rows.empty()) << rows.size() << " rows in " << pixels.toString()
                                              << " from " << rows.front();
                    EXPECT_TRUE(columns.empty())
                        << columns.size() << " columns in " << pixels.toString() << " from "
                        << columns.front();
                }
            }
            if (width == 1375 && expanded)
                quill::testing::writeTestImage(shown, "EditorRepaints-1375-expanded.png");
        }
}
