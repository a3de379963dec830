// The editor window without a display: sizes, limits, layout, expand and collapse, the drawing
// window, the hover relays, keys and teardown.

#include "editor/QuillstreamEditor.h"

#include "look/Palette.h"
#include "presets/PresetBrowser.h"
#include "processor/ParameterIds.h"
#include "processor/QuillstreamProcessor.h"
#include "tests/deck/DeckParts.h"
#include "tests/editor/EditorParts.h"
#include "tests/editor/QuillstreamEditorTestAccess.h"
#include "tests/support/gui/GuiTestSupport.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <vector>

namespace
{
using Access = QuillstreamEditorTestAccess;
using juce::Rectangle;

// Counts the size changes of a component and the property writes of a tree.
struct ChangeCounter : juce::ComponentListener, juce::ValueTree::Listener
{
    // The tree member is a handle to the same shared data as the caller's tree, and JUCE keeps
    // listeners with the handle they were added to, so this copy has to live for as long as
    // changes are to be heard. The component is held by reference and must outlive the counter.
    ChangeCounter(juce::Component& c, juce::ValueTree t) : component(c), tree(std::move(t))
    {
        component.addComponentListener(this);
        tree.addListener(this);
    }
    // Touches the component again, which is why the tests put the counter in an inner scope that
    // ends before they reset the editor.
    ~ChangeCounter() override
    {
        component.removeComponentListener(this);
        tree.removeListener(this);
    }

    // Moves without a size change are passed over. The bottom right corner stands for the size,
    // which holds for a component whose top left is at 0, 0: bounds of 0, 0, 1100, 504 are
    // recorded as the point 1100, 504.
    void componentMovedOrResized(juce::Component&, bool, bool wasResized) override
    {
        if (wasResized)
            sizes.push_back(component.getBounds().getBottomRight());
    }
    // JUCE calls this when a value really changes, so setting a property to the value it already
    // holds adds no entry. The key is kept by name, in the order of the changes, and a repeated
    // key is listed again.
    void valueTreePropertyChanged(juce::ValueTree&, const juce::Identifier& key) override
    {
        writes.add(key.toString());
    }

    juce::Component& component;
    juce::ValueTree tree;
    std::vector<juce::Point<int>> sizes;
    juce::StringArray writes;
};

// The place in the stacking order: JUCE paints children from index 0 upwards, so a higher index
// lies nearer the front. The child must already have a parent, as the pointer is used unchecked.
int indexInParent(juce::Component& child)
{
    return child.getParentComponent()->getIndexOfChildComponent(&child);
}

// Where a block lies in the editor's window pixels.
Rectangle<int> inWindow(QuillstreamEditor& editor, juce::Component& block)
{
    // Goes through the transforms between the block and the editor, unlike getBounds(), which
    // gives the block's place in its parent's own units. In a window 1650 wide the tab's 16, 446,
    // 150, 26 comes out as 24, 669, 225, 39.
    return editor.getLocalArea(&block, block.getLocalBounds());
}

class QuillstreamEditorTest : public testing::Test
{
protected:
    // Has to run before open() to decide the state the editor starts in. An empty optional is
    // passed on as a void var, which stands for a session that has stored nothing under the key.
    void setExpandedInState(std::optional<bool> expanded)
    {
        processor.setEditorSetting(editorExpandedKey,
                                   expanded.has_value() ? juce::var(*expanded) : juce::var());
    }

    // The new editor is built before the assignment destroys an old one, so two would exist for a
    // moment if one were still held. Loops therefore reset the pointer at the end of each round.
    QuillstreamEditor& open()
    {
        editor = std::make_unique<QuillstreamEditor>(processor);
        return *editor;
    }

    // One undo step (MORPH moved), and one redo step when asked for.
    void makeHistory(bool withRedo)
    {
        // Clearing both stacks drops what an earlier case left. Two values are then written so
        // that the one before the last step is known: undo takes MORPH from 0.6 to 0.3, and with
        // withRedo it already stands at 0.3 with 0.6 waiting to be redone.
        processor.undoStack.clear();
        processor.redoStack.clear();
        processor.setParameterValue(paramIds::amount, 0.3f);
        processor.setParameterValue(paramIds::amount, 0.6f);
        if (withRedo)
            processor.undo();
    }

    // Declared before the editor, so it is destroyed after it; the editor is built on a reference
    // to this processor.
    QuillstreamProcessor processor;
    std::unique_ptr<QuillstreamEditor> editor;
};
} // namespace

// Widths are 1100 x 0.8 = 880 and 1100 x 2 = 2200. Minimum heights drop the fraction: 504 x 0.8 =
// 403.2 gives 403 and 892 x 0.8 = 713.6 gives 713. That keeps the 714 which expanding gives at
// width 880 within the limits.
TEST(QuillstreamEditorGeometry, LimitsEachStateToItsDesignSizeTimesPointEightToTwo)
{
    const auto collapsed = quill::editorSizeLimits(false);
    EXPECT_EQ(collapsed.minimumWidth, 880);
    EXPECT_EQ(collapsed.minimumHeight, 403);
    EXPECT_EQ(collapsed.maximumWidth, 2200);
    EXPECT_EQ(collapsed.maximumHeight, 1008);
    EXPECT_DOUBLE_EQ(collapsed.aspectRatio, 1100.0 / 504.0);

    const auto expanded = quill::editorSizeLimits(true);
    EXPECT_EQ(expanded.minimumWidth, 880);
    EXPECT_EQ(expanded.minimumHeight, 713);
    EXPECT_EQ(expanded.maximumWidth, 2200);
    EXPECT_EQ(expanded.maximumHeight, 1784);
    EXPECT_DOUBLE_EQ(expanded.aspectRatio, 1100.0 / 892.0);
}

TEST(QuillstreamEditorGeometry, StacksTheBlocksAndGivesShortHeightsToHeaderAndStripFirst)
{
    struct Case
    {
        // In design units, where the width is fixed at 1100; the scale of the window plays no part
        // in this function.
        int height;
        bool expanded;
        Rectangle<int> header, hero, deck, status, tab;
    };
    // At 504 the hero gets 504 - 46 - 24 = 434, and at 892 the deck gets the remaining 388. The
    // tab hangs from the hero's bottom edge, 34 above it: 480 - 34 = 446. With no hero left at
    // height 300 that edge is 46, so the tab sits at 12, and at height 30 it goes to -4, partly
    // out of view.
    const Case cases[] = {
        {504,
         false,
         {0, 0, 1100, 46},
         {0, 46, 1100, 434},
         {},
         {0, 480, 1100, 24},
         {16, 446, 150, 26}},
        {892,
         true,
         {0, 0, 1100, 46},
         {0, 46, 1100, 434},
         {0, 480, 1100, 388},
         {0, 868, 1100, 24},
         {16, 446, 150, 26}},
        // Too short for the deck: it takes what is left after header and strip, the hero none.
        {300,
         true,
         {0, 0, 1100, 46},
         {0, 46, 1100, 0},
         {0, 46, 1100, 230},
         {0, 276, 1100, 24},
         {16, 12, 150, 26}},
        {60, false, {0, 0, 1100, 46}, {0, 46, 1100, 0}, {}, {0, 46, 1100, 14}, {16, 12, 150, 26}},
        {30,
         true,
         {0, 0, 1100, 30},
         {0, 30, 1100, 0},
         {0, 30, 1100, 0},
         {0, 30, 1100, 0},
         {16, -4, 150, 26}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(juce::String(c.height) + (c.expanded ? " expanded" : " collapsed"));
        const auto blocks = quill::layoutEditorBlocks(c.height, c.expanded);
        EXPECT_EQ(blocks.header, c.header);
        EXPECT_EQ(blocks.hero, c.hero);
        EXPECT_EQ(blocks.deck, c.deck);
        EXPECT_EQ(blocks.status, c.status);
        EXPECT_EQ(blocks.expandTab, c.tab);
    }
}

TEST(QuillstreamEditorGeometry, ReadsTheKeysOfUndoRedoAndTab)
{
    using Action = quill::EditorKeyAction;
    // JUCE's command modifier is Ctrl on Windows and Linux and Cmd on macOS, so the same table
    // serves each platform.
    const auto ctrl = juce::ModifierKeys::commandModifier;
    const auto shift = juce::ModifierKeys::shiftModifier;
    const auto alt = juce::ModifierKeys::altModifier;
    struct Case
    {
        int code;
        int modifiers;
        Action action;
    };
    // Letters count in either case. With the command key, Shift turns Z from undo into redo but
    // makes no difference to Y, and Alt is ignored. Without the command key neither letter does
    // anything, while Tab is recognised with or without modifiers.
    const Case cases[] = {
        {'Z', ctrl, Action::undo},
        {'z', ctrl, Action::undo},
        {'Z', ctrl | alt, Action::undo},
        {'Z', ctrl | shift, Action::redo},
        {'Y', ctrl, Action::redo},
        {'y', ctrl | shift, Action::redo},
        {'Z', 0, Action::none},
        {'Y', shift, Action::none},
        {'Z', alt, Action::none},
        {'X', ctrl, Action::none},
        {juce::KeyPress::tabKey, 0, Action::helpFollowsFocus},
        {juce::KeyPress::tabKey, shift | ctrl, Action::helpFollowsFocus},
        {juce::KeyPress::escapeKey, 0, Action::none},
    };
    for (const auto& c : cases)
    {
        // The text character is left at 0, so the action has to come from the key code and the
        // modifiers alone.
        const juce::KeyPress key(c.code, juce::ModifierKeys(c.modifiers), 0);
        EXPECT_EQ(quill::editorKeyAction(key), c.action) << key.getTextDescription();
    }
}

TEST_F(QuillstreamEditorTest, OpensAtScaleOneInTheStateItRemembers)
{
    struct Case
    {
        std::optional<bool> stored;
        juce::Point<int> size;
        bool deckShown;
        const char* tabText;
    };
    // A missing setting must look the same as a stored false: collapsed, 1100 x 504. The
    // difference shows in the state afterwards, where the property has to be still missing, since
    // merely opening the editor must not alter a session.
    const Case cases[] = {
        {std::nullopt, {1100, 504}, false, "EDIT MOTION"},
        {false, {1100, 504}, false, "EDIT MOTION"},
        {true, {1100, 892}, true, "CLOSE EDITOR"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.stored.has_value() ? (*c.stored ? "true" : "false") : "absent");
        setExpandedInState(c.stored);
        auto& e = open();
        EXPECT_EQ(e.getBounds().getBottomRight(), c.size);
        EXPECT_EQ(editorParts::deck(e).isVisible(), c.deckShown);
        EXPECT_EQ(editorParts::expandTab(e).getToggleState(), c.deckShown);
        EXPECT_EQ(editorParts::expandTab(e).getButtonText(), c.tabText);
        // Read, never written back.
        EXPECT_EQ(processor.apvts.state.hasProperty(editorExpandedKey), c.stored.has_value());

        const auto limits = quill::editorSizeLimits(c.deckShown);
        const auto* constrainer = e.getConstrainer();
        // Stops the test here on null, because the lines below dereference the constrainer.
        ASSERT_NE(constrainer, nullptr);
        EXPECT_EQ(constrainer->getMinimumWidth(), limits.minimumWidth);
        EXPECT_EQ(constrainer->getMinimumHeight(), limits.minimumHeight);
        EXPECT_EQ(constrainer->getMaximumWidth(), limits.maximumWidth);
        EXPECT_EQ(constrainer->getMaximumHeight(), limits.maximumHeight);
        EXPECT_DOUBLE_EQ(constrainer->getFixedAspectRatio(), limits.aspectRatio);
        EXPECT_TRUE(e.isResizable());
        EXPECT_TRUE(e.getWantsKeyboardFocus());
        editor.reset();
    }
}

TEST_F(QuillstreamEditorTest, LaysTheBlocksOutInTheContentAndTheTabLast)
{
    setExpandedInState(true);
    auto& e = open();
    auto& content = editorParts::content(e);
    EXPECT_EQ(content.getBounds(), Rectangle<int>(0, 0, 1100, 892));
    EXPECT_EQ(editorParts::header(e).getBounds(), Rectangle<int>(0, 0, 1100, 46));
    EXPECT_EQ(editorParts::hero(e).getBounds(), Rectangle<int>(0, 46, 1100, 434));
    EXPECT_EQ(editorParts::deck(e).getBounds(), Rectangle<int>(0, 480, 1100, 388));
    EXPECT_EQ(editorParts::status(e).getBounds(), Rectangle<int>(0, 868, 1100, 24));
    EXPECT_EQ(editorParts::expandTab(e).getBounds(), Rectangle<int>(16, 446, 150, 26));
    // The tab's rectangle, 446 to 472 down, lies inside the hero's, 46 to 480. It has to be the
    // last child to be painted over the hero and to get the clicks there.
    EXPECT_EQ(indexInParent(editorParts::expandTab(e)), content.getNumChildComponents() - 1);
    // A JUCE component without a look and feel of its own takes the one of its nearest ancestor
    // that has one. Comparing addresses shows that the hero ends up with the very object the
    // editor uses.
    EXPECT_EQ(&e.getLookAndFeel(), &editorParts::hero(e).getLookAndFeel());
    EXPECT_EQ(editorParts::expandTab(e).getProperties()[quill::properties::helpText].toString(),
              "Edit motion: show or hide the motion, pitch and timing controls beneath the arc.");
}

TEST_F(QuillstreamEditorTest, ScalesTheWholeDesignWhenTheHostResizes)
{
    auto& e = open();
    // 1650 / 1100 and 756 / 504 are both 1.5. The scale is carried by a transform, which
    // getBounds() leaves out, so the content still reports 1100 x 504 while the areas measured in
    // the window grow: the header's 46 becomes 69 and the strip's 24 becomes 36.
    e.setSize(1650, 756);

    EXPECT_EQ(editorParts::content(e).getBounds(), Rectangle<int>(0, 0, 1100, 504));
    EXPECT_EQ(inWindow(e, editorParts::expandTab(e)), Rectangle<int>(24, 669, 225, 39));
    EXPECT_EQ(inWindow(e, editorParts::header(e)), Rectangle<int>(0, 0, 1650, 69));
    EXPECT_EQ(inWindow(e, editorParts::status(e)), Rectangle<int>(0, 720, 1650, 36));
    // The blocks themselves keep their design size.
    EXPECT_EQ(editorParts::hero(e).getBounds(), Rectangle<int>(0, 46, 1100, 434));
}

TEST_F(QuillstreamEditorTest, ExpandingOrCollapsingKeepsTheWidthAndResizesOnce)
{
    struct Case
    {
        bool from;
        juce::Point<int> before;
        juce::Point<int> after;
    };
    // The new height is the width times the design height over 1100, rounded to the nearest pixel:
    // 880 x 892 / 1100 = 713.6 gives 714, and 1650 x 504 / 1100 gives 756. The pairs cover both
    // ends of the size limits, scale one and a scale between.
    const Case cases[] = {
        {false, {880, 403}, {880, 714}},
        {false, {1100, 504}, {1100, 892}},
        {true, {2200, 1784}, {2200, 1008}},
        {true, {1650, 1338}, {1650, 756}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.before.toString());
        setExpandedInState(c.from);
        auto& e = open();
        e.setSize(c.before.x, c.before.y);

        {
            ChangeCounter counter(e, processor.apvts.state);
            e.setExpanded(!c.from);
            // A second entry would mean that the editor passed through some other size on its way,
            // for instance while the limits were being exchanged. It is an ASSERT because the next
            // line reads the first entry.
            ASSERT_EQ(counter.sizes.size(), 1u);
            EXPECT_EQ(counter.sizes[0], c.after);
            // Compares the whole list, so any other property changed along with the state would
            // fail here too.
            EXPECT_EQ(counter.writes, juce::StringArray{"editorExpanded"});
            EXPECT_EQ(static_cast<bool>(processor.apvts.state[editorExpandedKey]), !c.from);
            EXPECT_EQ(editorParts::deck(e).isVisible(), !c.from);
            // The content keeps the design height of the new state at whatever scale the window
            // has; c.from is the old state, so true here means it is now collapsed.
            EXPECT_EQ(editorParts::content(e).getHeight(), c.from ? 504 : 892);
            EXPECT_DOUBLE_EQ(e.getConstrainer()->getFixedAspectRatio(),
                             quill::editorSizeLimits(!c.from).aspectRatio);
        }
        editor.reset();
    }
}

TEST_F(QuillstreamEditorTest, ExpandingToTheStateItIsInChangesNothing)
{
    for (const bool state : {false, true})
    {
        setExpandedInState(state);
        auto& e = open();
        {
            // Attached after open() has returned, so the sizes set during construction are not
            // counted.
            ChangeCounter counter(e, processor.apvts.state);
            e.setExpanded(state);
            EXPECT_TRUE(counter.sizes.empty());
            EXPECT_TRUE(counter.writes.isEmpty());
        }
        editor.reset();
    }
}

TEST_F(QuillstreamEditorTest, TheTabClickedTwiceReturnsToTheSameSizeAndState)
{
    auto& e = open();
    e.setSize(1650, 756);
    auto& tab = editorParts::expandTab(e);

    // triggerClick() posts a message instead of clicking at once, so nothing has changed when it
    // returns. The message loop has to run until the height moves away from 756.
    tab.triggerClick();
    ASSERT_TRUE(quill::testing::pumpUntil([&] { return e.getHeight() != 756; }));
    // The scale of 1.5 is kept: 892 x 1.5 = 1338. Going back to 756 below shows that no rounding
    // error builds up over the round trip at this size.
    EXPECT_EQ(e.getBounds().getBottomRight(), juce::Point<int>(1650, 1338));
    EXPECT_EQ(tab.getButtonText(), "CLOSE EDITOR");
    EXPECT_TRUE(static_cast<bool>(processor.apvts.state[editorExpandedKey]));

    tab.triggerClick();
    ASSERT_TRUE(quill::testing::pumpUntil([&] { return e.getHeight() == 756; }));
    EXPECT_EQ(e.getWidth(), 1650);
    EXPECT_EQ(tab.getButtonText(), "EDIT MOTION");
    EXPECT_FALSE(static_cast<bool>(processor.apvts.state[editorExpandedKey]));
    EXPECT_FALSE(editorParts::deck(e).isVisible());
}

TEST_F(QuillstreamEditorTest, MakesTheDrawingWindowOnceInsideTheContentAndAboveTheTab)
{
    setExpandedInState(true);
    auto& e = open();
    auto& content = editorParts::content(e);
    // No window exists until one is asked for, so code that uses it must allow for null.
    EXPECT_EQ(editorParts::canvasWindow(e), nullptr);

    // The deck's pop-out asks for it.
    editorParts::deck(e).onOpenLarge();
    auto* window = editorParts::canvasWindow(e);
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->getParentComponent(), &content);
    EXPECT_TRUE(window->isVisible());
    EXPECT_TRUE(content.getLocalBounds().contains(window->getBounds()));
    EXPECT_GT(indexInParent(*window), indexInParent(editorParts::expandTab(e)));

    window->setVisible(false); // its close button only hides it
    // Opening again has to show the hidden window, not make another: the pointer is compared with
    // the first one, and the remaining checks go on using it.
    e.openCanvasWindow();
    EXPECT_EQ(editorParts::canvasWindow(e), window);
    EXPECT_TRUE(window->isVisible());

    // Kept inside and above the tab through resizes and a collapse.
    processor.setEditorSetting(canvasWindowBoundsKey, "200 400 800 450");
    // The resize is what makes the window take up the stored bounds. They are in design units, so
    // they come out unchanged although the editor is now at scale 2, and they fit: 200 + 800 =
    // 1000 is within 1100 and 400 + 450 = 850 within 892.
    e.setSize(2200, 1784);
    EXPECT_EQ(window->getBounds(), Rectangle<int>(200, 400, 800, 450));
    // Collapsing cuts the content to 504, and the window's bottom edge at 850 no longer fits. At
    // its height of 450 its top would have to come up to 54 or less.
    e.setExpanded(false);
    EXPECT_TRUE(Rectangle<int>(0, 0, 1100, 504).contains(window->getBounds()))
        << window->getBounds().toString();
    EXPECT_GT(indexInParent(*window), indexInParent(editorParts::expandTab(e)));

    // An open preset browser stays above it.
    quill::PresetBrowser browser({}, {}, {});
    content.addAndMakeVisible(browser);
    browser.setBounds(content.getLocalBounds());
    // Sends the browser below everything first. Having been added last it would otherwise be on
    // top anyway, and the check after the resize would prove nothing.
    browser.toBack();
    e.setSize(1650, 756);
    EXPECT_GT(indexInParent(browser), indexInParent(*window));
    EXPECT_GT(indexInParent(*window), indexInParent(editorParts::expandTab(e)));

    // A hidden one is left where it is.
    browser.setVisible(false);
    // At index 0 again, but invisible this time: the resize that follows must not lift it. The
    // index stays 0 even though the window and the tab are put in order.
    browser.toBack();
    e.setSize(1100, 504);
    EXPECT_EQ(indexInParent(browser), 0);
    // The browser is a local of this test and the content does not own it, so it is taken out
    // before it goes out of scope.
    content.removeChildComponent(&browser);
}

TEST_F(QuillstreamEditorTest, RelaysTheStepHoveredOnEitherCanvasToTheArc)
{
    auto& e = open();
    auto& arc = editorParts::hero(e).fieldArc;

    // -1 means that no step is hovered. Clearing the arc between the two canvases, and using 7 for
    // one and 12 for the other, keeps a value left by the first from passing for one relayed by
    // the second.
    editorParts::deck(e).canvas.setHoveredStep(7);
    EXPECT_EQ(arc.getHoverIndex(), 7);
    editorParts::deck(e).canvas.setHoveredStep(-1);
    EXPECT_EQ(arc.getHoverIndex(), -1);

    // The large canvas comes into being here, so its relay to the arc has to be connected when the
    // window is made, not when the editor is.
    e.openCanvasWindow();
    auto& large = editorParts::canvasWindow(e)->canvas;
    large.setHoveredStep(12);
    EXPECT_EQ(arc.getHoverIndex(), 12);
    large.setHoveredStep(-1);
    EXPECT_EQ(arc.getHoverIndex(), -1);
}

TEST_F(QuillstreamEditorTest, UndoesAndRedoesByKeyOnlyWithAHistory)
{
    auto& e = open();
    const auto ctrl = juce::ModifierKeys(juce::ModifierKeys::commandModifier);
    const auto ctrlShift =
        juce::ModifierKeys(juce::ModifierKeys::commandModifier | juce::ModifierKeys::shiftModifier);
    const auto ctrlAlt =
        juce::ModifierKeys(juce::ModifierKeys::commandModifier | juce::ModifierKeys::altModifier);
    struct Case
    {
        juce::KeyPress key;
        bool withRedo;   // the history holds a step to redo as well as one to undo
        bool emptyFirst; // both histories empty
        bool used;
        float amountAfter; // MORPH after the key
    };
    // makeHistory leaves MORPH at 0.6, or at 0.3 when there is a step to redo. Each key that is
    // used therefore moves the value: undo from 0.6 to 0.3, redo from 0.3 to 0.6. An unused key
    // leaves it at 0.6.
    const Case cases[] = {
        {{'Z', ctrl, 0}, false, false, true, 0.3f},
        {{'z', ctrlAlt, 0}, false, false, true, 0.3f},
        {{'Z', ctrlShift, 0}, true, false, true, 0.6f},
        {{'Y', ctrl, 0}, true, false, true, 0.6f},
        {{'y', ctrlShift, 0}, true, false, true, 0.6f},
        {{'Z', ctrl, 0}, false, true, false, 0.6f},
        {{'Y', ctrl, 0}, false, false, false, 0.6f}, // nothing to redo
        {{'Z', {}, 0}, false, false, false, 0.6f},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.key.getTextDescription());
        makeHistory(c.withRedo);
        // Emptying the undo stack is enough to empty both: makeHistory has cleared the redo stack,
        // and the case that sets emptyFirst asks for no redo step.
        if (c.emptyFirst)
            processor.undoStack.clear();
        const auto undoSteps = processor.undoStack.size();
        // The return value tells JUCE whether the key was used up. With false it is offered
        // further, so a host can still act on Ctrl+Z when there is nothing to undo here.
        EXPECT_EQ(e.keyPressed(c.key), c.used);
        EXPECT_NEAR(processor.amountValue->load(), c.amountAfter, 1e-4);
        if (!c.used)
        {
            EXPECT_EQ(processor.undoStack.size(), undoSteps);
        }
    }
}

TEST_F(QuillstreamEditorTest, TabLeavesTheKeyToJuceAndHandsTheHelpToTheFocus)
{
    auto& e = open();
    EXPECT_FALSE(e.isHelpFollowingFocus());
    // Returning false matters: JUCE moves the keyboard focus on Tab when no component has used the
    // key. The editor just notes that the help should now follow the focus.
    EXPECT_FALSE(e.keyPressed(juce::KeyPress(juce::KeyPress::tabKey)));
    EXPECT_TRUE(e.isHelpFollowingFocus());
}

TEST_F(QuillstreamEditorTest, ShowsTheLimitsCarriedToTheSnapshotsTempoInTheStrip)
{
    // Limits set at 60 BPM; the engine (no audio yet) publishes its defaults at 120 BPM.
    processor.setTempoLimits(50.0f, 70.0f, 60.0);
    const auto carried = processor.getLimitsForTempo(120.0);
    // If the carried slow limit were 50.0, as set, or 90.0, the text below could match without any
    // carrying to 120 BPM, so the test stops rather than pass for the wrong reason.
    ASSERT_NE(carried.first, 50.0f);
    ASSERT_NE(carried.first, 90.0f);

    auto& e = open();
    // Runs the timer callback by hand, so that the strip is filled without waiting for the message
    // loop.
    Access::tick(e);
    const auto text = editorParts::message(editorParts::status(e)).getText();
    const auto expected = "Field " + juce::String(carried.first, 1) +
                          juce::String(juce::CharPointer_UTF8("\xe2\x80\x93")) +
                          juce::String(carried.second, 1) + " BPM  |  Reference 120.0";
    // Compares the beginning alone, as the strip goes on with the number of steps per cycle.
    EXPECT_TRUE(text.startsWith(expected)) << text << " | " << expected;
}

// The deck's refresh shows in its Pitch follow row, which locks while STRETCH renders. While the
// deck is hidden the editor's ticks leave it as it was (neither refreshed nor laid out); the first
// tick after it opens brings it up to date.
TEST_F(QuillstreamEditorTest, RefreshesTheDeckOnlyWhileItIsShown)
{
    setExpandedInState(false);
    auto& e = open();
    // Whether this slider is enabled serves as the sign of a refresh. The reference is used
    // through expanding and collapsing, which relies on the deck being hidden and shown, not built
    // anew.
    auto& pitchFollow = deckParts::paramRow(Access::deck(e), "Pitch follow");
    Access::tick(e);
    ASSERT_TRUE(pitchFollow.slider.isEnabled());

    processor.setParameterValue(paramIds::renderer, 1.0f); // STRETCH
    Access::tick(e);
    EXPECT_FALSE(Access::deck(e).isVisible());
    // A height of 0 shows that the deck has not been given its place in the layout yet; that
    // happens on expanding.
    EXPECT_EQ(Access::deck(e).getHeight(), 0);
    EXPECT_TRUE(pitchFollow.slider.isEnabled()) << "the hidden deck was refreshed";

    e.setExpanded(true);
    Access::tick(e);
    EXPECT_TRUE(Access::deck(e).isVisible());
    EXPECT_FALSE(pitchFollow.slider.isEnabled()) << "the shown deck was not refreshed";

    // Hidden again: VARISPEED leaves the lock as the deck last showed it.
    e.setExpanded(false);
    processor.setParameterValue(paramIds::renderer, 0.0f);
    Access::tick(e);
    EXPECT_FALSE(pitchFollow.slider.isEnabled()) << "the hidden deck was refreshed";
}

TEST_F(QuillstreamEditorTest, PaintsTheBackgroundAndAFrameOverEverything)
{
    for (const bool expanded : {false, true})
    {
        setExpandedInState(expanded);
        auto& e = open();
        Access::tick(e);

        juce::Image bare(juce::Image::ARGB, e.getWidth(), e.getHeight(), true);
        {
            juce::Graphics g(bare);
            // Calls the editor's own paint without its children, onto an image that starts fully
            // transparent. What stays at alpha 0, such as 550, 250 in the middle of the hero, was
            // not touched by the editor itself.
            e.paint(g);
        }
        // Along the edges of the blocks; their insides are theirs to paint.
        for (const auto p : {juce::Point<int>(0, 0), juce::Point<int>(550, 46),
                             juce::Point<int>(e.getWidth() - 1, e.getHeight() - 1)})
            EXPECT_EQ(bare.getPixelAt(p.x, p.y), quill::palette::background) << p.toString();
        EXPECT_EQ(bare.getPixelAt(550, 250).getAlpha(), 0);

        // Unlike the call above, this paints the children too, so the same point has to be opaque
        // now.
        const auto whole = e.createComponentSnapshot(e.getLocalBounds(), true, 1.0f);
        EXPECT_TRUE(whole.getPixelAt(550, 250).isOpaque());
        EXPECT_TRUE(quill::testing::writeTestImage(whole, expanded ? "editor-expanded.png"
                                                                   : "editor-collapsed.png"));
        // The rim is lit along the top left and dark along the bottom right.
        const auto top = whole.getPixelAt(300, 0);
        const auto bottom = whole.getPixelAt(e.getWidth() - 300, e.getHeight() - 1);
        // Brightness runs from 0 to 1, so the top rim must be lighter by more than a fifth of the
        // range.
        EXPECT_GT(top.getBrightness(), bottom.getBrightness() + 0.2f);
        editor.reset();
    }
}

// A host holds the editor in a window of its own, as JUCE's VST3 wrapper does: with the editor
// opaque, a repaint inside it paints nothing of the window under it.
TEST_F(QuillstreamEditorTest, LeavesNothingForTheHostsWindowToPaintUnderARepaint)
{
    // JUCE takes the areas of opaque children out of a parent's clip and skips the parent's paint
    // when nothing is left of it. The count therefore stays 0 as long as the editor is opaque and
    // covers the clip.
    struct HostWindow : juce::Component
    {
        void paint(juce::Graphics& g) override
        {
            ++paints;
            g.fillAll(juce::Colours::black);
        }
        int paints = 0;
    };
    for (const bool expanded : {false, true})
    {
        setExpandedInState(expanded);
        auto& e = open();
        HostWindow window;
        window.setSize(e.getWidth(), e.getHeight());
        window.addAndMakeVisible(e);
        for (const auto area : {juce::Rectangle<int>(300, 120, 200, 100), e.getLocalBounds()})
        {
            // Starts transparent for each area, so an opaque pixel in its centre must come from
            // this paint and not from an earlier one.
            juce::Image screen(juce::Image::ARGB, e.getWidth(), e.getHeight(), true);
            juce::Graphics g(screen);
            g.reduceClipRegion(area);
            window.paintEntireComponent(g, true);
            EXPECT_TRUE(screen.getPixelAt(area.getCentreX(), area.getCentreY()).isOpaque());
        }
        EXPECT_EQ(window.paints, 0) << (expanded ? "expanded" : "collapsed");
        // The editor belongs to the fixture and the window to this round of the loop; they are
        // parted before either is destroyed.
        window.removeChildComponent(&e);
        editor.reset();
    }
}

TEST_F(QuillstreamEditorTest, DrawsAtTwiceTheDesignSize)
{
    setExpandedInState(true);
    auto& e = open();
    e.setSize(2200, 1784);
    Access::tick(e);
    const auto whole = e.createComponentSnapshot(e.getLocalBounds(), true, 1.0f);
    EXPECT_TRUE(quill::testing::writeTestImage(whole, "editor-expanded-2200.png"));
    // The frame's corners, for a closer look.
    EXPECT_TRUE(quill::testing::writeTestImage(whole.getClippedImage({0, 0, 160, 120}),
                                               "editor-frame-top-left.png"));
    // The last 160 x 120 pixels of the image: 2200 - 160 = 2040 and 1784 - 120 = 1664.
    EXPECT_TRUE(quill::testing::writeTestImage(whole.getClippedImage({2040, 1664, 160, 120}),
                                               "editor-frame-bottom-right.png"));
    // The deck's design area at scale 2: 480 becomes 960 and 388 becomes 776.
    EXPECT_EQ(inWindow(e, editorParts::deck(e)), Rectangle<int>(0, 960, 2200, 776));
}

TEST_F(QuillstreamEditorTest, TheDrawingWindowGoesLastAndNoRelayReachesTheDeadHero)
{
    setExpandedInState(true);
    auto& e = open();
    e.openCanvasWindow();

    // Notes the names of the parts in the order in which they die. It must outlive the editor,
    // whose destruction calls it.
    struct Watch : juce::ComponentListener
    {
        void componentBeingDeleted(juce::Component& c) override
        {
            order.add(c.getName());
            // Looks at the window's relay at the moment the hero dies. This can be read because
            // the window goes after the hero; by then the callback has to be empty, or a late
            // hover would call into a dead hero.
            if (&c == hero && window != nullptr)
                relayLeft = static_cast<bool>(window->canvas.onHoveredStepChanged);
            c.removeComponentListener(this);
        }
        juce::StringArray order;
        juce::Component* hero = nullptr;
        quill::CanvasWindow* window = nullptr;
        // Starts as true, so the test fails if the hero's deletion is never noticed.
        bool relayLeft = true;
    } watch;

    auto* window = editorParts::canvasWindow(e);
    watch.hero = &editorParts::hero(e);
    watch.window = window;
    // The deletion callback comes from the destructor of juce::Component, when the derived part is
    // already gone. A name is kept in the base class and can still be read then.
    editorParts::hero(e).setName("hero");
    editorParts::deck(e).setName("deck");
    editorParts::header(e).setName("header");
    window->setName("window");
    for (juce::Component* c : std::initializer_list<juce::Component*>{
             &editorParts::hero(e), &editorParts::deck(e), &editorParts::header(e), window})
        c->addComponentListener(&watch);

    editor.reset();
    EXPECT_EQ(watch.order, (juce::StringArray{"deck", "hero", "header", "window"}));
    EXPECT_FALSE(watch.relayLeft);

    // The processor keeps the deck's state for the next editor.
    auto& next = open();
    // The first editor is gone, so the expanded height can come from nothing but the setting held
    // by the processor.
    EXPECT_EQ(next.getHeight(), 892);
}
