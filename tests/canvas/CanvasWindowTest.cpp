/*
 * Exercises the large drawing window in two ways: placement and layout are checked as pure
 * arithmetic on static functions, and the rest runs on a live window inside a plain content
 * component. Both timers are stopped, so state that follows a timer changes only when a test calls
 * tick. Pointer, key and button handlers are called directly with events given in content
 * coordinates, and the results are read from the window's bounds, the processor's undo stack and
 * the bounds text in its state. That text is the shared thread through most tests: open() places
 * the window from it and writes it, and a finished drag or a close writes it again.
 */
#include "canvas/CanvasWindow.h"

#include "look/ComponentProperties.h"
#include "look/Palette.h"
#include "look/QuillLookAndFeel.h"
#include "processor/ParameterIds.h"
#include "tests/canvas/CanvasTestKit.h"
#include "tests/canvas/CanvasWidgets.h"
#include "tests/canvas/PaintCanvasTestAccess.h"
#include "tests/support/gui/PixelChecks.h"

#include <gtest/gtest.h>

#include <array>
#include <atomic>
#include <functional>
#include <memory>
#include <thread>

namespace quill
{
// The window's private parts, for its tests.
struct CanvasWindowTestAccess
{
    // These hand out references to the window's own members, so a result must not outlive the
    // window it came from.
    static juce::TextButton& undo(CanvasWindow& w) { return w.undoButton; }
    static juce::TextButton& redo(CanvasWindow& w) { return w.redoButton; }
    static juce::TextButton& clear(CanvasWindow& w) { return w.clearButton; }
    static CloseCrossButton& close(CanvasWindow& w) { return w.closeButton; }
    static juce::ResizableCornerComponent& corner(CanvasWindow& w) { return w.resizer; }
    static juce::ComponentBoundsConstrainer& constrainer(CanvasWindow& w) { return w.constrainer; }
    static bool dragging(const CanvasWindow& w) { return w.dragging; }
    // Runs one timer step at once on the calling thread. With the timer stopped, a test can look
    // at the state both before and after the step.
    static void tick(CanvasWindow& w) { w.timerCallback(); }
    static void stopTimer(CanvasWindow& w) { w.stopTimer(); }
};
} // namespace quill

using namespace canvaskit;
using WindowAccess = quill::CanvasWindowTestAccess;
using CanvasAccess = PaintCanvasTestAccess;
using Rect = juce::Rectangle<int>;

namespace
{
// Gives the raw "x y width height" text, not a parsed rectangle, so that the tests also pin its
// format. A property that was never set reads as an empty string.
juce::String storedBounds(const QuillstreamProcessor& processor)
{
    return processor.apvts.state.getProperty(canvasWindowBoundsKey).toString();
}

// The editor's content component, collapsed (1100 x 504) unless told, with the window made as the
// editor makes it: a hidden child, then placed on the whole content and shown. The tests drive
// the window's timer and its canvas's themselves.
struct WindowFixture : ::testing::Test
{
    // The stops come straight after construction, before a test body runs, so no timer callback
    // can slip in between a test's steps. The content has its bounds before anything is placed,
    // because open() takes its area from them.
    WindowFixture()
    {
        content.setLookAndFeel(&lookAndFeel);
        content.setBounds(0, 0, 1100, 504);
        content.addChildComponent(window);
        WindowAccess::stopTimer(window);
        window.canvas.stopTimer();
        // Counts the calls rather than setting a flag, so a close that reports twice fails the
        // tests that expect exactly 1.
        window.onClose = [this] { ++closes; };
    }
    // Takes the look-and-feel off the content while both still exist. JUCE expects no component to
    // be using a look-and-feel when that object is destroyed.
    ~WindowFixture() override { content.setLookAndFeel(nullptr); }

    // Placing comes before showing, so the window is already at its final bounds when it becomes
    // visible. Tests call this again after changing the content's size or the stored text, to have
    // the window placed anew.
    void open()
    {
        window.placeWithin(content.getLocalBounds());
        window.setVisible(true);
    }

    // A pointer event on `target` at a point of the content (converted to the target's own
    // coordinates as they are now), pressed at `downAt`.
    juce::MouseEvent contentEvent(juce::Component& target, juce::Point<int> at,
                                  juce::Point<int> downAt, juce::ModifierKeys mods = {})
    {
        // Both points pass through the same conversion, so their difference stays the dragged
        // distance even after the target has moved. With the window at (121, 29), the content
        // point (300, 40) becomes (179, 11) on the window.
        const auto position = target.getLocalPoint(&content, at).toFloat();
        const auto down = target.getLocalPoint(&content, downAt).toFloat();
        const auto now = juce::Time::getCurrentTime();
        return juce::MouseEvent(
            juce::Desktop::getInstance().getMainMouseSource(), position,
            mods.withFlags(juce::ModifierKeys::leftButtonModifier),
            juce::MouseInputSource::defaultPressure, juce::MouseInputSource::defaultOrientation,
            juce::MouseInputSource::defaultRotation, juce::MouseInputSource::defaultTiltX,
            juce::MouseInputSource::defaultTiltY, &target, &target, now, down, now, 1, false);
    }

    // Presses at a point of the content, drags by `by`, releases: on the window itself, or on
    // the sizing corner.
    void dragWindow(juce::Point<int> from, juce::Point<int> by)
    {
        // Each event is built just before its call, not all three up front. The drag moves the
        // window, so the release at the same content point has other local coordinates than the
        // drag had.
        window.mouseDown(contentEvent(window, from, from));
        window.mouseDrag(contentEvent(window, from + by, from));
        window.mouseUp(contentEvent(window, from + by, from));
    }
    void dragCorner(juce::Point<int> by)
    {
        // Through Component, where the corner's handlers are public.
        juce::Component& corner = WindowAccess::corner(window);
        // The corner's bounds are relative to the window, so the window's position is added to get
        // a content point. For the default placement the centre is (851, 439) + (121, 29) = (972,
        // 468). It is worked out on each call, since an earlier drag moves the corner.
        const auto from = corner.getBounds().getCentre() + window.getPosition();
        corner.mouseDown(contentEvent(corner, from, from));
        corner.mouseDrag(contentEvent(corner, from + by, from));
        corner.mouseUp(contentEvent(corner, from + by, from));
    }

    // Returns whether the window used the key. JUCE offers a key that returns false here to the
    // parent component next.
    bool press(int keyCode, juce::ModifierKeys mods = {})
    {
        return window.keyPressed(juce::KeyPress(keyCode, mods, 0));
    }

    // The order matters for destruction, which runs from the bottom up: the window goes before the
    // content that holds it, and before the processor it was built on. The look-and-feel goes
    // last.
    quill::QuillLookAndFeel lookAndFeel;
    QuillstreamProcessor processor;
    juce::Component content;
    quill::CanvasWindow window{processor};
    int closes = 0;
};
} // namespace

//==================================================================================================
// Placing

TEST(CanvasWindow, PlacesTheStoredBoundsInsideTheAreaOrACentredDefault)
{
    // An empty `stored` stands for a state without remembered bounds.
    struct Case
    {
        const char* what;
        Rect area;
        Rect stored;
        Rect placed;
    };
    // The default is centred: (1100 - 858) / 2 = 121 and (504 - 446) / 2 = 29. Stored bounds under
    // 580 wide or 300 high are dropped whole, while usable ones keep their size and are only
    // shifted: 900 becomes 1100 - 700 = 400, and 400 becomes 504 - 350 = 154. In the taller area
    // 892 - 350 = 542 leaves room, so y stays 400. Bounds larger than the area are cut to it, and
    // an area under the minimum size is filled completely.
    const Case cases[] = {
        {"first open, collapsed", {0, 0, 1100, 504}, {}, {121, 29, 858, 446}},
        {"first open, expanded", {0, 0, 1100, 892}, {}, {121, 223, 858, 446}},
        {"too narrow: the default", {0, 0, 1100, 504}, {10, 10, 500, 400}, {121, 29, 858, 446}},
        {"too low: the default", {0, 0, 1100, 504}, {10, 10, 700, 299}, {121, 29, 858, 446}},
        {"pulled inside", {0, 0, 1100, 504}, {900, 400, 700, 350}, {400, 154, 700, 350}},
        {"kept in a taller area", {0, 0, 1100, 892}, {900, 400, 700, 350}, {400, 400, 700, 350}},
        {"left and above", {0, 0, 1100, 504}, {-50, -20, 700, 350}, {0, 0, 700, 350}},
        {"larger than the area", {0, 0, 1100, 504}, {30, 30, 1200, 600}, {0, 0, 1100, 504}},
        {"an area below 580 x 300", {0, 0, 500, 250}, {}, {0, 0, 500, 250}},
        {"an area away from the origin", {10, 20, 1100, 504}, {}, {131, 49, 858, 446}},
        {"a short wide area", {0, 0, 1100, 320}, {}, {121, 10, 858, 300}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(quill::CanvasWindow::placementFor(c.area, c.stored), c.placed) << c.what;
}

TEST_F(WindowFixture, OpensWhereTheStateSaysAndStoresWhereItIs)
{
    EXPECT_FALSE(window.isVisible()); // made hidden
    open();
    EXPECT_EQ(window.getBounds(), (Rect{121, 29, 858, 446}));
    EXPECT_EQ(storedBounds(processor), "121 29 858 446");
    EXPECT_TRUE(processor.undoStack.empty()); // no undo step for a window's place

    // Stored bounds from an earlier session; unusable ones give the default and are rewritten.
    for (const auto& [stored, placed] :
         {std::pair<juce::String, Rect>{"900 400 700 350", {400, 154, 700, 350}},
          {"10 10 500 400", {121, 29, 858, 446}},
          {"not bounds", {121, 29, 858, 446}}})
    {
        SCOPED_TRACE(stored);
        // Moves the window away first, so a match afterwards shows that open() placed it and not
        // that it was still there. The setting is written after the move, which makes it the text
        // open() reads.
        window.setBounds(0, 0, 600, 320);
        processor.setEditorSetting(canvasWindowBoundsKey, stored);
        open();
        EXPECT_EQ(window.getBounds(), placed);
    }
    EXPECT_EQ(storedBounds(processor), "121 29 858 446");

    // The editor expands: placed again in the taller content from what is stored.
    window.setBounds(0, 0, 600, 320);
    // Has to be set again, because the open() calls above replaced the text. The same text gave y
    // = 154 in the 504 high content and gives 400 in this one.
    processor.setEditorSetting(canvasWindowBoundsKey, "900 400 700 350");
    content.setSize(1100, 892);
    open();
    EXPECT_EQ(window.getBounds(), (Rect{400, 400, 700, 350}));
}

TEST_F(WindowFixture, TheSizeLimitsFollowTheArea)
{
    open();
    // Held by reference over the second open(), so the later checks read the same constrainer
    // after it was updated.
    auto& limits = WindowAccess::constrainer(window);
    EXPECT_EQ(limits.getMinimumWidth(), 580);
    EXPECT_EQ(limits.getMinimumHeight(), 300);
    EXPECT_EQ(limits.getMaximumWidth(), 1100);
    EXPECT_EQ(limits.getMaximumHeight(), 504);

    // Both minimums drop to the area's size here. Left at 580 x 300, they would exceed the
    // maximums of 500 x 250.
    content.setSize(500, 250);
    open();
    EXPECT_EQ(window.getBounds(), (Rect{0, 0, 500, 250}));
    EXPECT_EQ(limits.getMinimumWidth(), 500);
    EXPECT_EQ(limits.getMinimumHeight(), 250);
    EXPECT_EQ(limits.getMaximumWidth(), 500);
    // Too small to remember: the last usable bounds stay.
    EXPECT_EQ(storedBounds(processor), "121 29 858 446");
}

// One thread rewrites the bounds text while another serialises the state. The width is 858 in
// every text written, so any other width read back means that a text was seen half changed.
TEST_F(WindowFixture, AHostSavingOnItsOwnThreadWhileTheWindowMovesSeesWholeBounds)
{
    // Opening stores "121 29 858 446" before the host thread starts, so the first save already
    // finds a width of 858.
    open();
    std::atomic<bool> stop{false};
    // The counters are atomic because the host thread adds to them while this thread reads
    // `saves`. The only expectation is made after the join.
    std::atomic<int> saves{0};
    std::atomic<int> torn{0};
    std::thread host(
        [&]
        {
            while (!stop.load())
            {
                juce::MemoryBlock chunk;
                processor.getStateInformation(chunk);
                const auto xml = juce::AudioProcessor::getXmlFromBinary(
                    chunk.getData(), static_cast<int>(chunk.getSize()));
                // A save without the attribute gives an empty text, which is not counted as torn.
                // Only text that is there but parses to another width counts.
                const auto text =
                    xml != nullptr ? xml->getStringAttribute("canvasWindowBounds") : "";
                const auto bounds = juce::Rectangle<int>::fromString(text);
                torn.fetch_add(text.isNotEmpty() && bounds.getWidth() != 858 ? 1 : 0);
                saves.fetch_add(1);
            }
        });
    // Runs for at least 2000 moves and then goes on until the host has saved 20 times, so a slow
    // host thread still overlaps with the writes. The positions run over 0 to 199 and 0 to 49, so
    // the text's length changes as well, from "0 0 858 446" to "199 49 858 446".
    for (int move = 0; move < 2000 || saves.load() < 20; ++move)
    {
        window.setBounds(move % 200, move % 50, 858, 446);
        window.saveBounds();
    }
    // The flag must be set before the join, since the host loop has no other way to end.
    stop.store(true);
    host.join();
    EXPECT_EQ(torn.load(), 0);
}

//==================================================================================================
// Layout and painting

TEST(CanvasWindow, LaysOutItsTitleBarCanvasAndCorner)
{
    struct Case
    {
        int w, h;
        Rect close, clear, undo, redo, canvas, corner;
    };
    // At 858 x 446 the close button ends 4 from the right edge (834 + 20), Clear ends 7 before it
    // (769 + 58 = 827), and the canvas loses 8 on each side, 34 above and 14 below: 842 x 398. At
    // 120 x 20 Clear starts at 31 and Undo must end 5 before it, so Undo is 26 - 8 = 18 wide. Redo
    // starts 4 further on, at 30, with no width left. The corner keeps its 14 x 14 at any size,
    // which puts it at (-14, -14) for an empty window.
    const Case cases[] = {
        {858,
         446,
         {834, 4, 20, 20},
         {769, 5, 58, 18},
         {8, 5, 44, 18},
         {56, 5, 44, 18},
         {8, 34, 842, 398},
         {844, 432, 14, 14}},
        {580,
         300,
         {556, 4, 20, 20},
         {491, 5, 58, 18},
         {8, 5, 44, 18},
         {56, 5, 44, 18},
         {8, 34, 564, 252},
         {566, 286, 14, 14}},
        // Too small: the slots shrink from the right, sizes stop at 0.
        {120,
         20,
         {96, 4, 20, 20},
         {31, 5, 58, 10},
         {8, 5, 18, 10},
         {30, 5, 0, 10},
         {8, 34, 104, 0},
         {106, 6, 14, 14}},
        {0,
         0,
         {4, 4, 0, 0},
         {3, 5, 0, 0},
         {2, 5, 0, 0},
         {2, 5, 0, 0},
         {8, 34, 0, 0},
         {-14, -14, 14, 14}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(juce::String(c.w) + " x " + juce::String(c.h));
        const auto layout = quill::CanvasWindow::layoutFor(c.w, c.h);
        EXPECT_EQ(layout.close, c.close);
        EXPECT_EQ(layout.clear, c.clear);
        EXPECT_EQ(layout.undo, c.undo);
        EXPECT_EQ(layout.redo, c.redo);
        EXPECT_EQ(layout.canvas, c.canvas);
        EXPECT_EQ(layout.corner, c.corner);
    }
}

TEST_F(WindowFixture, ItsCanvasHasTheFullToolsetAndTheCornerStaysOnTop)
{
    open();
    const auto layout = quill::CanvasWindow::layoutFor(858, 446);
    EXPECT_EQ(window.canvas.getBounds(), layout.canvas);
    EXPECT_EQ(WindowAccess::undo(window).getBounds(), layout.undo);
    EXPECT_EQ(WindowAccess::close(window).getBounds(), layout.close);
    // The last child is the topmost one in JUCE, so nothing else in the window can cover the
    // corner or take its presses.
    EXPECT_EQ(window.getChildren().getLast(), &WindowAccess::corner(window));

    // The mode row and the cycling button exclude each other: the canvas still owns the cycling
    // one, but hidden.
    EXPECT_TRUE(canvaswidgets::modeButton(window.canvas, 0).isVisible()); // the mode row
    EXPECT_FALSE(canvaswidgets::cycleModeButton(window.canvas).isVisible());
    EXPECT_TRUE(canvaswidgets::gridCombo(window.canvas).isVisible());
    EXPECT_FALSE(window.canvas.lowerStripBounds().isEmpty());

    EXPECT_EQ(window.getTitle(), "The drawing, large");
    EXPECT_EQ(WindowAccess::close(window).getTitle(), "Close the large drawing");
    EXPECT_EQ(WindowAccess::close(window).getProperties()[quill::properties::helpText].toString(),
              "Close the large drawing (Esc).");
    EXPECT_EQ(WindowAccess::undo(window).getTooltip(), "Undo the last edit (Ctrl+Z).");
    EXPECT_EQ(WindowAccess::redo(window).getTooltip(), "Redo the last edit (Ctrl+Shift+Z).");
    EXPECT_EQ(WindowAccess::clear(window).getTitle(), "Clear the drawing");
}

TEST_F(WindowFixture, PaintsItsTitleBarBodyAndBorder)
{
    open();
    const auto image = snapshot(window);
    // Redo ends at x = 56 + 44 = 100, so x = 104 lies just right of it, and y = 14 is the middle
    // of the buttons (5 + 18 / 2). The last check takes the same column at y = 30, still above the
    // canvas at 34, where only the background may show.
    EXPECT_EQ(image.getPixelAt(104, 14).getARGB(), 0xff54575fu); // outline brightened by 0.25
    EXPECT_EQ(image.getPixelAt(400, 440).getARGB(), quill::palette::background.getARGB());
    EXPECT_EQ(image.getPixelAt(0, 200).getARGB(), quill::palette::hairline.getARGB());
    EXPECT_EQ(image.getPixelAt(104, 30).getARGB(), quill::palette::background.getARGB());
}

//==================================================================================================
// Moving and sizing

TEST_F(WindowFixture, TheTitleBarMovesTheWindowOnlyInsideTheContent)
{
    open();
    // The window stands at (121, 29), so this press lands 11 below its top edge, in the title bar.
    // The drag asks for far more than the room there is, and the window stops at the content's
    // corner.
    dragWindow({300, 40}, {-500, -500});
    EXPECT_EQ(window.getBounds(), (Rect{0, 0, 858, 446}));
    EXPECT_EQ(storedBounds(processor), "0 0 858 446");
    EXPECT_FALSE(WindowAccess::dragging(window));

    // The furthest position is 1100 - 858 = 242 across and 504 - 446 = 58 down.
    dragWindow({300, 10}, {1000, 1000});
    EXPECT_EQ(window.getBounds(), (Rect{242, 58, 858, 446}));
    EXPECT_EQ(storedBounds(processor), "242 58 858 446");

    // The press is at (158, 62) in the window, where the canvas lies. It is handed to the window
    // itself, so it tests the window's own check of where a drag may start.
    dragWindow({400, 120}, {-100, -30}); // below the title bar: no move
    EXPECT_EQ(window.getPosition(), (juce::Point<int>{242, 58}));
}

TEST_F(WindowFixture, TheCornerSizesWithinTheLimitsAndTheContent)
{
    open();
    // Sizing keeps the top left corner at (121, 29) and stops at the minimum of 580 x 300. The
    // canvas follows at once: 580 - 16 = 564 wide and 300 - 48 = 252 high.
    dragCorner({-1000, -1000});
    EXPECT_EQ(window.getBounds(), (Rect{121, 29, 580, 300}));
    EXPECT_EQ(storedBounds(processor), "121 29 580 300");
    EXPECT_EQ(window.canvas.getBounds(), (Rect{8, 34, 564, 252}));

    // Growth is bounded by the room right of and below the fixed corner, not by the maximum size
    // alone: 1100 - 121 = 979 and 504 - 29 = 475.
    dragCorner({1000, 1000});
    EXPECT_EQ(window.getBounds(), (Rect{121, 29, 979, 475}));
    EXPECT_EQ(storedBounds(processor), "121 29 979 475");
}

//==================================================================================================
// Keys and buttons

TEST_F(WindowFixture, EscCancelsWhatRunsOnTheCanvasBeforeItClosesTheWindow)
{
    drawSteps(processor, {0.5f, 0.5f, 0, -0.4f, 0, 0, 0, 0});
    processor.writeDrawingToState();
    // A committed step gives the undo stack a known size, against which the count at the end is
    // compared.
    processor.commitUndoStep();
    const auto before = processor.undoStack.size();
    Pointer pointer{window.canvas};
    auto& canvas = window.canvas;
    open();

    // `used` is what keyPressed returns and `closes` is whether that press hides the window. One
    // press of Esc undoes one layer only: a block drag ends with the block still selected, and it
    // takes an Esc with no drag running to drop the block.
    struct Case
    {
        const char* what;
        std::function<void()> setUp;
        juce::ModifierKeys mods;
        bool used;
        bool closes;
        bool blockAfter = false;
    };
    const Case cases[] = {
        {"a stroke",
         [&] {
             pointer.down({300, 100});
         },
         none, true, false},
        {"a block drag",
         [&]
         {
             canvas.selectAll();
             pointer.down(canvas.moveGripBounds().getCentre());
         },
         none, true, false, true}, // the block stays where it was
        {"a selection rectangle",
         [&] {
             pointer.down({300, 100}, ctrl);
         },
         none, true, false},
        {"a block", [&] { canvas.selectAll(); }, none, true, false},
        {"nothing", [] {}, none, true, true},
        {"nothing, Shift+Esc", [] {}, shift, false, false},
        {"nothing, Ctrl+Esc", [] {}, ctrl, false, false},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        // The case that closes the window leaves it hidden, so each case shows it again and starts
        // its count from 0.
        window.setVisible(true);
        closes = 0;
        c.setUp();
        EXPECT_EQ(press(juce::KeyPress::escapeKey, c.mods), c.used);
        EXPECT_FALSE(canvas.interactionState().strokeActive);
        EXPECT_EQ(canvas.interactionState().blockDragKind, 0);
        EXPECT_FALSE(canvas.blockEditor().isSelecting());
        EXPECT_EQ(canvas.hasValidBlock(), c.blockAfter);
        EXPECT_EQ(window.isVisible(), !c.closes);
        EXPECT_EQ(closes, c.closes ? 1 : 0);
        // Ends the press that the case may have started and drops a block that survived, so the
        // next case starts from rest. The release after a cancelled stroke is also part of the
        // test: the undo count below would show it if it stored anything.
        pointer.up({300, 100});
        canvas.clearSelection();
    }
    EXPECT_EQ(processor.undoStack.size(), before); // nothing was stored

    // Keys the window does not use travel on to the editor.
    EXPECT_FALSE(press('Z', ctrl));
    EXPECT_FALSE(press('Q'));
}

TEST_F(WindowFixture, UndoAndRedoAreOffWhileAStrokeRunsAndFollowAClickAtOnce)
{
    open();
    auto& undo = WindowAccess::undo(window);
    auto& redo = WindowAccess::redo(window);
    EXPECT_FALSE(undo.isEnabled());
    EXPECT_FALSE(redo.isEnabled());

    Pointer pointer{window.canvas};
    // The first of two edits. The press and release at (500, 250) further down make the second,
    // which is why it takes two undo clicks to empty the history.
    pointer.stroke({200, 100}, {{400, 200}});
    EXPECT_FALSE(undo.isEnabled()); // until the next tick
    WindowAccess::tick(window);
    EXPECT_TRUE(undo.isEnabled());

    pointer.down({500, 250});
    WindowAccess::tick(window);
    EXPECT_FALSE(undo.isEnabled()); // off mid-stroke, with history
    pointer.up({500, 250});
    WindowAccess::tick(window);
    EXPECT_TRUE(undo.isEnabled());

    // A click updates both at once.
    undo.onClick();
    EXPECT_TRUE(undo.isEnabled());
    EXPECT_TRUE(redo.isEnabled());
    undo.onClick();
    EXPECT_FALSE(undo.isEnabled());
    EXPECT_TRUE(redo.isEnabled());
    // Two undos must bring back the blank drawing exactly. The assertion stops at the first wrong
    // cell instead of reporting each one.
    for (int i = 0; i < drawingCellCount; ++i)
        ASSERT_EQ(processor.getPaintCell(i), 0.0f) << i;
    redo.onClick();
    EXPECT_TRUE(undo.isEnabled());
}

TEST_F(WindowFixture, ClearIsOneUndoStepAndCloseOnlyHides)
{
    drawSteps(processor, {0.5f, 0.5f, 0, -0.4f, 0, 0, 0, 0});
    processor.writeDrawingToState();
    processor.commitUndoStep();
    open();
    const auto before = processor.undoStack.size();

    WindowAccess::clear(window).onClick();
    EXPECT_EQ(processor.undoStack.size(), before + 1);
    EXPECT_FALSE(processor.paintNotEmpty.load());
    // A single undo restores the whole drawing, which shows that Clear was stored as one step and
    // not cell by cell.
    processor.undo();
    EXPECT_EQ(processor.getPaintCell(0), 0.5f);

    // From (121, 29) this leads to (81, 9), a place that differs from the default. The reopened
    // window can therefore only get there from the stored text.
    dragWindow({300, 40}, {-40, -20});
    auto* canvas = &window.canvas;
    WindowAccess::close(window).onClick();
    EXPECT_FALSE(window.isVisible());
    EXPECT_EQ(closes, 1);
    EXPECT_EQ(storedBounds(processor), "81 9 858 446");
    EXPECT_EQ(window.canvas.getParentComponent(), &window);

    // Opened again: where it was, the same canvas, the drawing as it was.
    open();
    EXPECT_EQ(window.getBounds(), (Rect{81, 9, 858, 446}));
    EXPECT_EQ(&window.canvas, canvas);
    EXPECT_EQ(processor.getPaintCell(0), 0.5f);
}

TEST_F(WindowFixture, WritesTheWindowOverAnEditorSizedContent)
{
    struct Backdrop : juce::Component
    {
        void paint(juce::Graphics& g) override
        {
            g.fillAll(quill::palette::panel);
            g.setColour(quill::palette::outline);
            for (int x = 0; x < getWidth(); x += 50)
                g.drawVerticalLine(x, 0.0f, static_cast<float>(getHeight()));
        }
    } backdrop;
    // Adding a child puts it in front, so the backdrop is then sent behind the window. It is a
    // local of this test and so is destroyed before the fixture's content, which JUCE lets a child
    // do at any time by removing itself from its parent.
    backdrop.setBounds(content.getLocalBounds());
    content.addAndMakeVisible(backdrop);
    backdrop.toBack();

    drawCells(processor,
              [](int i)
              {
                  // Each run of 48 cells shares one level: cells 0 to 47 take 0.6 and cells 96 to
                  // 143 take 0.3. The table has 16 entries, so the index must stay below 768.
                  const int step = i / 48;
                  return std::array{
                      0.6f, 0.6f, 0.3f, 0.0f, -0.4f, -0.4f, -0.7f, 0.2f,
                      0.8f, 0.5f, 0.0f, 0.0f, -0.3f, -0.5f, 0.1f,  0.4f}[static_cast<size_t>(step)];
              });
    setPlain(processor, paramIds::grid, 5.0f);
    open();
    window.canvas.selectRange({300, 0, 120, 0});
    CanvasAccess::tick(window.canvas);
    const auto inEditor = snapshot(content);
    EXPECT_TRUE(quill::testing::writeTestImage(inEditor, "canvas-window-in-editor.png"));
    {
        // The window covers the editor where it stands and nothing else: the backdrop's lines
        // show beside it (within 8 levels) and not through it (under a tenth of a line's pixels).
        const auto scale = inEditor.getWidth() / content.getWidth();
        // Gives the share, from 0 to 1, of one pixel column that has the line colour within the
        // given rows. The count is cast to double before dividing, as whole-number division would
        // round nearly every share down to 0.
        const auto lineShare = [&](int x, juce::Range<int> rows)
        {
            const auto onLine = quill::testing::countPixels(
                inEditor, {x * scale, rows.getStart() * scale, 1, rows.getLength() * scale},
                [](juce::Colour c)
                { return quill::testing::channelDifference(c, quill::palette::outline) <= 8; });
            return static_cast<double>(onLine) / (rows.getLength() * scale);
        };
        const auto bounds = window.getBoundsInParent();
        const auto rows = bounds.getVerticalRange();
        for (int x = 50; x < content.getWidth(); x += 50)
        {
            SCOPED_TRACE(x);
            // With the window spanning 121 to 979, the lines at 50, 100, 1000 and 1050 are beside
            // it and those from 150 to 950 are inside. A line within about 2 units of an edge
            // would be neither, because the border is drawn there.
            const bool beside = x < bounds.getX() || x >= bounds.getRight();
            const bool inside = x > bounds.getX() + 2 && x < bounds.getRight() - 2;
            if (beside)
            {
                EXPECT_GT(lineShare(x, rows), 0.9) << "the backdrop is covered beside the window";
            }
            else if (inside)
            {
                EXPECT_LT(lineShare(x, rows), 0.1) << "the backdrop shows through the window";
            }
        }
    }

    // The window filling the expanded editor.
    content.setSize(1100, 892);
    processor.setEditorSetting(canvasWindowBoundsKey, "0 0 1100 892");
    open();
    const auto large = snapshot(window);
    EXPECT_TRUE(quill::testing::writeTestImage(large, "canvas-window-large.png"));
    // Painted whole inside its rounded corners.
    EXPECT_EQ(quill::testing::countPixels(large, large.getBounds().reduced(8),
                                          [](juce::Colour c) { return c.getAlpha() < 255; }),
              0)
        << "the window leaves parts unpainted";
}
