// The control deck on a real processor: its layout at the design size, what it builds, what its
// buttons do, what refresh shows, and pictures of it for a person to look at.

#include "panels/ControlDeck.h"

#include "look/Fonts.h"
#include "look/Palette.h"
#include "look/PanelDrawing.h"
#include "look/QuillLookAndFeel.h"
#include "processor/ParameterIds.h"
#include "tests/panels/ControlDeckTestAccess.h"
#include "tests/panels/HeroPanelsTestKit.h"
#include "tests/panels/PlayedMotion.h"
#include "tests/support/gui/GuiTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

namespace
{
namespace palette = quill::palette;
using Access = quill::ControlDeckTestAccess;

// Reads the "helpText" property straight from the component. A property that was never set reads
// as an empty string, so a control without help shows up as a text mismatch rather than a crash.
juce::String helpOf(const juce::Component& component)
{
    return component.getProperties()["helpText"].toString();
}

// The plain juce::String constructor expects ASCII, so text holding multi-byte characters, such as
// the dash in the Grid help, has to be decoded as UTF-8 before it can be compared.
juce::String utf8(const char* text)
{
    return juce::String::fromUTF8(text);
}

// A deck at its design size on a processor that plays blocks against a host transport.
struct DeckFixture : testing::Test
{
    // The body runs after both members are built, so the layout happens on a finished deck. The
    // expected rectangles in the tests rest on this 1100 by 388 size.
    DeckFixture() { deck.setBounds(0, 0, 1100, 388); }

    QuillstreamProcessor& processor() { return playing.processor; }
    // Reads the parameter's current value in its own units, not normalised to 0..1. The id must
    // exist in the processor's parameter tree, because JUCE returns a null pointer for an unknown
    // one and it is dereferenced here.
    float raw(const char* id) { return processor().apvts.getRawParameterValue(id)->load(); }
    // A component's bounds in the deck's coordinates.
    juce::Rectangle<int> inDeck(juce::Component& c)
    {
        // Needed for parts nested inside a panel or row, whose getBounds() is relative to that
        // parent. The buttons under the canvas and the canvas itself are compared in deck
        // coordinates this way.
        return deck.getLocalArea(&c, c.getLocalBounds());
    }
    // Runs the click handler directly, so no mouse event, enabled check or toggle change takes
    // part. The button must have an onClick, since calling an empty std::function is an error.
    static void click(juce::Button& button) { button.onClick(); }

    // Declared before the deck, which is built on this processor. Members are destroyed in reverse
    // order, so the processor also outlives the deck.
    PlayingProcessor playing;
    quill::ControlDeck deck{playing.processor};
};
} // namespace

//==================================================================================================
// Layout

TEST_F(DeckFixture, LaysOutThePanelsAndTheirContentsAtTheDesignSize)
{
    // The output divider is given in deck coordinates, so its case subtracts this panel's
    // position: deck (886, 134) less (872, 16) gives (14, 118).
    auto& output = Access::outputPanel(deck);
    struct Case
    {
        const char* what;
        juce::Rectangle<int> actual, expected;
    };
    // The numbers tie together. The panels leave 16 px at the deck's edges and 12 px between them:
    // 16 + 588 + 12 = 616, 616 + 244 + 12 = 872, and 872 + 212 + 16 = 1100. The canvas, the
    // pop-out button and CLEAR share the right edge 590, and the three buttons below the canvas
    // are 8 px apart.
    const Case cases[] = {
        {"MOTION", Access::motionPanel(deck).getBounds(), {16, 16, 588, 356}},
        {"SOUND", Access::soundPanel(deck).getBounds(), {616, 16, 244, 356}},
        {"OUTPUT", output.getBounds(), {872, 16, 212, 356}},
        {"motion divider", Access::motionDivider(deck), {221, 74, 2, 284}},
        {"canvas title", Access::canvasTitleArea(deck), {230, 74, 360, 18}},
        {"pop-out", Access::popOutButton(deck).getBounds(), {570, 74, 20, 18}},
        {"canvas", inDeck(deck.canvas), {230, 98, 360, 226}},
        {"SAVE SHAPE", inDeck(Access::saveShapeButton(deck)), {230, 334, 114, 24}},
        {"LOAD SHAPE", inDeck(Access::loadShapeButton(deck)), {352, 334, 114, 24}},
        {"CLEAR", inDeck(Access::clearButton(deck)), {474, 334, 116, 24}},
        // In their panels' coordinates.
        {"Cycle", Access::cycleRow(deck).getBounds(), {14, 58, 184, 40}},
        {"Grid", Access::gridRow(deck).getBounds(), {14, 136, 184, 40}},
        {"Jump", Access::jumpRow(deck).getBounds(), {14, 214, 184, 45}},
        {"Slew", Access::slewRow(deck).getBounds(), {14, 297, 184, 45}},
        {"Engine", Access::engineRow(deck).getBounds(), {14, 58, 216, 40}},
        {"Pitch follow", Access::pitchFollowRow(deck).getBounds(), {14, 175, 216, 45}},
        {"Rush room", Access::rushRoomRow(deck).getBounds(), {14, 297, 216, 45}},
        {"Mix", Access::mixRow(deck).getBounds(), {14, 58, 184, 60}},
        {"output divider", Access::outputDivider(deck) - output.getPosition(), {14, 118, 184, 2}},
        {"Host sync", Access::hostSyncButton(deck).getBounds(), {14, 136, 184, 26}},
        {"Free BPM", Access::freeBpmRow(deck).getBounds(), {14, 174, 184, 60}},
        {"RE-SYNC", Access::resyncButton(deck).getBounds(), {14, 310, 184, 32}},
    };
    for (const auto& c : cases)
    {
        // Names the failing part in the test output. EXPECT keeps the loop going, so one run
        // reports the whole set of misplaced parts.
        SCOPED_TRACE(c.what);
        EXPECT_EQ(c.actual, c.expected);
    }
}

TEST_F(DeckFixture, ASmallDeckLaysOutNothingOfNegativeSize)
{
    // Far too small for the design layout: the side margins and gaps alone take 56 of the 100 px,
    // so widths found by subtraction would go below zero unless the layout limits them.
    deck.setBounds(0, 0, 100, 60);

    // A std::function rather than a plain lambda, because the lambda calls itself to walk down the
    // component tree and has to capture a variable that has a name. It captures by reference, so
    // it may only run while this test body does.
    std::function<void(juce::Component&)> check = [&](juce::Component& parent)
    {
        for (auto* child : parent.getChildren())
        {
            // Name and title are both shown because some parts set only one of them.
            SCOPED_TRACE(child->getName() + " " + child->getTitle());
            EXPECT_GE(child->getWidth(), 0);
            EXPECT_GE(child->getHeight(), 0);
            check(*child);
        }
    };
    check(deck);
    // The dividers and the canvas title are plain rectangles, not child components, so the walk
    // above doesn't reach them.
    for (const auto area :
         {Access::motionDivider(deck), Access::outputDivider(deck), Access::canvasTitleArea(deck)})
    {
        EXPECT_GE(area.getWidth(), 0);
        EXPECT_GE(area.getHeight(), 0);
    }
    // The deck paints at that size without drawing outside itself.
    const auto image = deck.createComponentSnapshot(deck.getLocalBounds());
    EXPECT_EQ(image.getWidth(), 100);
}

//==================================================================================================
// Construction

TEST_F(DeckFixture, GivesEveryControlItsHelpText)
{
    struct Case
    {
        const char* what;
        // A reference to the live component, so the help is read when the loop runs and not when
        // the table is built.
        juce::Component& component;
        juce::String help;
    };
    // Pitch follow and Free BPM are left out because their help changes with their lock. The
    // refresh tests check both of their texts.
    const Case cases[] = {
        {"Cycle", Access::cycleRow(deck),
         "Cycle: how long a motion pattern takes before it returns to sync."},
        {"Grid", Access::gridRow(deck),
         utf8("Grid: where the pencil lands. T makes it a triplet grid, three in the time of two. "
              "Changing it never changes what you drew \xe2\x80\x94 draw on one grid, switch, "
              "draw more.")},
        {"pop-out", Access::popOutButton(deck),
         "Open the drawing large: the same drawing in a big window you can move and size."},
        {"Engine", Access::engineRow(deck),
         "Engine: VARISPEED lets pitch follow speed; STRETCH keeps the original pitch."},
        {"Slew", Access::slewRow(deck),
         "Slew: smooth the changes between speed steps. At 0 ms, changes stay sharp."},
        {"Rush room", Access::rushRoomRow(deck),
         "Rush room: let audio run further ahead of the beat by adding plugin latency. Past 750 "
         "ms is the extreme zone, up to 3 s."},
        {"Mix", Access::mixRow(deck),
         "Mix: blend dry and processed audio. Use MORPH to change motion depth."},
        {"Jump", Access::jumpRow(deck),
         "Jump: at 50 % the drawing plays as its original. Boost makes its steps bigger and more "
         "uneven; cut makes them smaller and more even."},
        {"canvas", deck.canvas, deck.canvas.getTooltip()},
        {"SAVE SHAPE", Access::saveShapeButton(deck),
         "Save shape: keep this drawing as a file, to recall into any preset."},
        {"LOAD SHAPE", Access::loadShapeButton(deck),
         "Load shape: replace the drawing with a saved shape or a built-in curve. Undo brings "
         "the old one back."},
        {"CLEAR", Access::clearButton(deck), "Clear: flatten the drawing. Undo brings it back."},
        {"AUTO", Access::rushAutoButton(deck),
         "AUTO: when you finish a stroke, clear or load a shape, Rush room is set to what the "
         "drawing needs. Off keeps it where you put it."},
        {"Host sync", Access::hostSyncButton(deck),
         "Host sync: follow DAW tempo and transport; use Free BPM when no host timing is "
         "available."},
        {"RE-SYNC", Access::resyncButton(deck),
         "Re-sync: re-anchor the motion to the current transport position."},
    };
    // The canvas case compares the help with the canvas's own tooltip, so two empty strings would
    // match. This line rules that out.
    EXPECT_TRUE(deck.canvas.getTooltip().isNotEmpty());
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(helpOf(c.component), c.help);
    }
}

TEST_F(DeckFixture, NamesAndDescribesItsPartsForAccessibility)
{
    struct Case
    {
        const char* what;
        juce::Component& component;
        const char* title;
        const char* description; // nullptr: not checked
    };
    // An empty title is an expectation too: the shape buttons, CLEAR and AUTO must carry only a
    // description. The Jump and Free BPM descriptions contain the current value, so these cases
    // also depend on the parameter defaults of 50 % and 120 BPM.
    const Case cases[] = {
        {"MOTION", Access::motionPanel(deck), "MOTION", "draw the motion"},
        {"SOUND", Access::soundPanel(deck), "SOUND", "time and pitch response"},
        {"OUTPUT", Access::outputPanel(deck), "OUTPUT", "blend and synchronization"},
        {"pop-out", Access::popOutButton(deck), "Open the drawing large",
         "Open the drawing in a large window"},
        {"SAVE SHAPE", Access::saveShapeButton(deck), "", "Save this drawing as a shape file"},
        {"LOAD SHAPE", Access::loadShapeButton(deck), "",
         "Load a saved or built-in shape into the drawing"},
        {"CLEAR", Access::clearButton(deck), "", "Clear the drawing"},
        {"AUTO", Access::rushAutoButton(deck), "", "Rush room follows the drawing"},
        {"Cycle box", Access::cycleRow(deck).box, "Cycle", nullptr},
        {"Grid box", Access::gridRow(deck).box, "Grid", nullptr},
        {"Engine box", Access::engineRow(deck).box, "Engine", nullptr},
        {"Jump", Access::jumpRow(deck).slider, "Jump", "Jump: 50.0 % (original)"},
        {"Pitch follow", Access::pitchFollowRow(deck).slider, "Pitch follow", nullptr},
        {"Free BPM", Access::freeBpmRow(deck).slider, "Free BPM", "Free BPM: 120.00 BPM"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(c.component.getTitle(), c.title);
        if (c.description != nullptr)
        {
            EXPECT_EQ(c.component.getDescription(), c.description);
        }
    }
    EXPECT_EQ(Access::motionPanel(deck).getName(), "MOTION");
}

TEST_F(DeckFixture, StylesItsControlsAndPutsAutoOnTheRushRoomNameLine)
{
    auto& rushRoom = Access::rushRoomRow(deck);
    const auto extreme = rushRoom.slider.getProperties()[quill::properties::extremeFrom];
    // The type is checked apart from the value because a juce::var converts silently: the cast
    // below would also accept an integer or a text holding 750.
    EXPECT_TRUE(extreme.isDouble());
    EXPECT_EQ(static_cast<double>(extreme), 750.0);
    const auto valueWidth = rushRoom.slider.getProperties()[quill::properties::valueWidth];
    EXPECT_TRUE(valueWidth.isInt());
    EXPECT_EQ(static_cast<int>(valueWidth), 64);

    // The list spells out the base pointer type, since pointers to different control classes would
    // not deduce to one common type.
    for (juce::Component* control : std::initializer_list<juce::Component*>{
             &Access::saveShapeButton(deck), &Access::loadShapeButton(deck),
             &Access::clearButton(deck), &Access::resyncButton(deck), &Access::hostSyncButton(deck),
             &Access::rushAutoButton(deck)})
    {
        SCOPED_TRACE(control->getDescription());
        EXPECT_TRUE(quill::isDeckControl(*control));
    }

    auto& autoButton = Access::rushAutoButton(deck);
    EXPECT_EQ(autoButton.getParentComponent(), &rushRoom);
    // The expected position is measured from the label's own font, so it follows a font change.
    // Rounding up keeps a fractional text width from eating into the 16 px gap before AUTO.
    const int nameEnd =
        static_cast<int>(std::ceil(rushRoom.nameLabel.getFont().getStringWidthFloat("Rush room")));
    // The bounds are relative to the row, because the row is AUTO's parent.
    EXPECT_EQ(autoButton.getBounds(), juce::Rectangle<int>(nameEnd + 16, 0, 64, 16));
    // The name label gives up AUTO's 64 px of the 216 px row, leaving 152.
    EXPECT_EQ(rushRoom.nameLabel.getWidth(), 216 - 64);

    // The toggles are bound to their parameters.
    processor().setParameterValue(paramIds::rushAuto, 0.0f);
    EXPECT_FALSE(autoButton.getToggleState());
    // The synchronous notification lets the binding write the parameter before the next line reads
    // it.
    Access::hostSyncButton(deck).setToggleState(false, juce::sendNotificationSync);
    EXPECT_EQ(raw(paramIds::hostSync), 0.0f);

    // The deck's own background takes no clicks.
    EXPECT_EQ(deck.getComponentAt(8, 8), nullptr);
}

//==================================================================================================
// Clicks

TEST_F(DeckFixture, ClearFlattensTheDrawingAsOneUndoStepAndAsksForARefit)
{
    // One half up and one half down, so the drawing is clearly not flat and cell 100 holds 0.5
    // until CLEAR sets it to 0.
    draw(processor(), [](std::size_t i) { return i < 384 ? 0.5f : -0.5f; });
    processor().writeDrawingToState();
    // Counted after the drawing is written to the state, so the difference measured below belongs
    // to CLEAR alone.
    const auto steps = processor().undoStack.size();
    // Discards any fit the drawing may have asked for. This is repeated before each click, so a
    // pending refit afterwards can only come from that click.
    deck.canvas.rushRoomFitter().drop();

    click(Access::clearButton(deck));
    EXPECT_EQ(processor().undoStack.size(), steps + 1);
    EXPECT_FALSE(processor().paintNotEmpty.load());
    EXPECT_EQ(processor().getPaintCell(100), 0.0f);
    EXPECT_TRUE(deck.canvas.isRefitPending());

    // Already flat: no undo step, though AUTO still asks for a fit.
    deck.canvas.rushRoomFitter().drop();
    click(Access::clearButton(deck));
    EXPECT_EQ(processor().undoStack.size(), steps + 1);
    EXPECT_TRUE(deck.canvas.isRefitPending());

    // AUTO off: no fit.
    processor().setParameterValue(paramIds::rushAuto, 0.0f);
    deck.canvas.rushRoomFitter().drop();
    // The drawing is already flat here, but the second click showed that a flat drawing still asks
    // for a fit. The missing request is therefore due to AUTO being off.
    click(Access::clearButton(deck));
    EXPECT_FALSE(deck.canvas.isRefitPending());
}

TEST_F(DeckFixture, TwoResyncsBeforeABlockAreOneRequestTakenByTheNextBlock)
{
    // Starts from a processor that has already played, with the assertion below making sure no
    // request is left over that could pass for the clicks' own.
    playing.play();
    auto& engine = processor().engine;
    ASSERT_FALSE(engine.resyncPending());

    click(Access::resyncButton(deck));
    click(Access::resyncButton(deck));
    EXPECT_TRUE(engine.resyncPending());

    // One round of playing must use up both clicks. If requests were counted rather than flagged,
    // the second would still be pending here. The play after it checks that the request does not
    // come back.
    playing.play();
    EXPECT_FALSE(engine.resyncPending());
    playing.play();
    EXPECT_FALSE(engine.resyncPending());
}

TEST_F(DeckFixture, PopOutCallsItsCallbackOncePerClickAndNothingWithoutOne)
{
    auto& popOut = Access::popOutButton(deck);
    // The button belongs to the deck and not to the motion panel, which is why its layout case
    // needs no conversion to deck coordinates.
    EXPECT_EQ(popOut.getParentComponent(), &deck);
    click(popOut); // no callback: nothing happens

    int opened = 0;
    deck.onOpenLarge = [&] { ++opened; };
    click(popOut);
    EXPECT_EQ(opened, 1);
    click(popOut);
    EXPECT_EQ(opened, 2);
}

//==================================================================================================
// Refresh

TEST_F(DeckFixture, FirstRefreshUnlocksBothRowsWithTheirHelpAndLeavesNoSlewNote)
{
    // The test calls no refresh itself, so what it reads was set up while the fixture built and
    // sized the deck. No block has played yet, so there is no host tempo that could lock Free BPM.
    auto& pitch = Access::pitchFollowRow(deck);
    auto& freeBpm = Access::freeBpmRow(deck);
    EXPECT_TRUE(pitch.slider.isEnabled());
    EXPECT_EQ(pitch.noteLabel.getText(), "full pitch dive");
    EXPECT_EQ(helpOf(pitch), "Pitch follow: how much speed changes also change pitch. At 100 %, "
                             "pitch follows fully.");
    EXPECT_TRUE(freeBpm.slider.isEnabled());
    EXPECT_EQ(freeBpm.noteLabel.getText(), "");
    EXPECT_EQ(helpOf(freeBpm),
              "Free BPM: set the reference tempo when running without host timing.");
    EXPECT_EQ(Access::slewRow(deck).noteLabel.getText(), "instant steps");
    EXPECT_EQ(Access::rushRoomRow(deck).noteLabel.getText(), "reported plugin latency");
}

TEST_F(DeckFixture, StretchLocksPitchFollowAndVarispeedUnlocksIt)
{
    auto& pitch = Access::pitchFollowRow(deck);
    // Renderer value 1 is STRETCH and 0 is VARISPEED. No block is played in this test: the pitch
    // lock follows the parameter itself, unlike the Free BPM lock, which needs a block.
    processor().setParameterValue(paramIds::renderer, 1.0f);
    pitch.setBounds({}); // the refresh that changes a lock lays the deck out again
    deck.refresh();
    EXPECT_FALSE(pitch.slider.isEnabled());
    EXPECT_EQ(pitch.noteLabel.getText(), "STRETCH is using 0 %");
    EXPECT_EQ(pitch.noteLabel.findColour(juce::Label::textColourId), palette::rowLabel);
    EXPECT_EQ(helpOf(pitch),
              "Pitch follow is fixed at 0 % in STRETCH, keeping the original pitch.");
    // The bounds were emptied before the refresh, so finding the design rectangle again proves
    // that the lock change ran the layout.
    EXPECT_EQ(pitch.getBounds(), juce::Rectangle<int>(14, 175, 216, 45));

    // Going back must restore the note and the help as well as the slider, since locking replaced
    // all three.
    processor().setParameterValue(paramIds::renderer, 0.0f);
    deck.refresh();
    EXPECT_TRUE(pitch.slider.isEnabled());
    EXPECT_EQ(pitch.noteLabel.getText(), "full pitch dive");
    EXPECT_EQ(helpOf(pitch), "Pitch follow: how much speed changes also change pitch. At 100 %, "
                             "pitch follows fully.");
}

TEST_F(DeckFixture, ABlockOnTheHostsTempoLocksFreeBpm)
{
    auto& freeBpm = Access::freeBpmRow(deck);
    // The block comes before the refresh because the row reports which tempo the last block used.
    // A refresh alone would still see the state from before any playing.
    playing.play();
    deck.refresh();
    EXPECT_FALSE(freeBpm.slider.isEnabled());
    EXPECT_EQ(freeBpm.noteLabel.getText(), "host tempo is in use");
    EXPECT_EQ(helpOf(freeBpm),
              "Free BPM is the fallback tempo. The DAW tempo is currently in use.");
    // While locked, the reason is appended to the slider's spoken description after the value, so
    // a screen reader user learns why it can't be moved.
    EXPECT_EQ(freeBpm.slider.getDescription(), "Free BPM: 120.00 BPM. host tempo is in use");

    // Without a host position the free tempo plays again.
    playing.playHead.hasPosition = false;
    playing.play();
    deck.refresh();
    EXPECT_TRUE(freeBpm.slider.isEnabled());
    EXPECT_EQ(freeBpm.noteLabel.getText(), "");
}

TEST_F(DeckFixture, SlewNoteAppearsOnlyMoreThanOneMillisecondPastTheCap)
{
    // "1 Bar" of "1/64 Bar" at 120 BPM: steps of 31.25 ms.
    processor().setParameterValue(paramIds::cycle, 5.0f);
    // At 120 BPM a bar of four beats lasts 2000 ms, and 2000 / 64 = 31.25 ms.
    processor().setParameterValue(paramIds::grid, 7.0f);
    playing.play();
    // An ASSERT, because the notes expected below mean nothing if the engine reports another step
    // length. The block played above is what brings the new cycle and grid into this snapshot.
    ASSERT_NEAR(readAnalysisSnapshot(processor().engine).shortestStepMs, 31.25, 1e-9);

    struct Case
    {
        float slewMs;
        const char* note;
    };
    // The limit is 31.25 + 1 = 32.25 ms. A slew of 32 stays under it, while 33 is over and names
    // the step, cut down to 31. With 0 there is nothing to cap, so the slider's own note shows.
    const Case cases[] = {
        {32.0f, ""}, // within cap + 1 ms: the value's own note, none for "32 ms"
        {33.0f, "capped at 31 ms by the step length"},
        {250.0f, "capped at 31 ms by the step length"},
        {0.0f, "instant steps"},
    };
    auto& slew = Access::slewRow(deck);
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.slewMs);
        // Only the slew changes between cases, so a refresh is enough and no new block is needed:
        // the step length from the earlier block still holds.
        processor().setParameterValue(paramIds::slew, c.slewMs);
        deck.refresh();
        EXPECT_EQ(slew.noteLabel.getText(), c.note);
    }
    // The last case left the slew at 0, which shows the ordinary note. It goes past the cap again
    // so that the colour checked is the cap note's.
    processor().setParameterValue(paramIds::slew, 40.0f);
    deck.refresh();
    EXPECT_EQ(slew.noteLabel.findColour(juce::Label::textColourId), palette::amber);
}

TEST(SlewCap, NamesTheTruncatedStepOnlyWhenTheSlewExceedsItByMoreThanAMillisecond)
{
    struct Case
    {
        double slewMs, shortestStepMs;
        int expected;
    };
    // A result of 0 means no cap. The comparison is strict: 32.25 is exactly 31.25 + 1 and passes,
    // while 32.26 gives 31. A step of zero or less means there is no usable step length, and a NaN
    // slew must also give 0 and not a meaningless number.
    const Case cases[] = {
        {32.25, 31.25, 0}, {32.26, 31.25, 31}, {250.0, 125.0, 125},
        {10.0, 0.0, 0},    {10.0, -1.0, 0},    {std::nan(""), 5.0, 0},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.slewMs << " over " << c.shortestStepMs);
        EXPECT_EQ(quill::slewCapMs(c.slewMs, c.shortestStepMs), c.expected);
    }
}

//==================================================================================================
// Pictures

namespace
{
// Paints the deck as the editor shows it, in the editor's look.
juce::Image paintDeck(quill::ControlDeck& deck, float scale)
{
    // The scale multiplies the image size, so a scale of 2 gives 2200 by 776 pixels for the design
    // size.
    return deck.createComponentSnapshot(deck.getLocalBounds(), true, scale);
}

// Expects a picture taken at scale 1, because it uses deck coordinates directly as pixel
// positions. In a 2x picture the same positions would fall on other parts.
void expectDeckFrameAt(const juce::Image& image, quill::ControlDeck& deck)
{
    namespace kit = quill::testing;
    // The steel line along the top over the deck's lighter shade, the black shadow under it.
    EXPECT_TRUE(kit::sameRgb(image.getPixelAt(400, 0),
                             palette::deckShadeBottom.overlaidWith(
                                 palette::steel.withAlpha(static_cast<juce::uint8>(0x99)))));
    EXPECT_LT(image.getPixelAt(400, 1).getBrightness(), image.getPixelAt(400, 0).getBrightness());

    // The etched dividers: a groove, and a lighter line beside it.
    const auto motion = Access::motionDivider(deck);
    // Row 200 lies inside the divider, which runs from y 74 to 358. The divider is 2 px wide: the
    // groove is its first column, x 221, and the light line its second, x 222.
    EXPECT_TRUE(kit::sameRgb(image.getPixelAt(motion.getX(), 200), palette::groove));
    EXPECT_GT(image.getPixelAt(motion.getX() + 1, 200).getBrightness(),
              image.getPixelAt(motion.getX(), 200).getBrightness());
    // This divider lies flat, so its two lines are stacked: the groove at y 134 and the lighter
    // one at y 135, sampled at the middle of its width.
    const auto output = Access::outputDivider(deck);
    EXPECT_TRUE(
        kit::sameRgb(image.getPixelAt(output.getCentreX(), output.getY()), palette::groove));
    EXPECT_GT(image.getPixelAt(output.getCentreX(), output.getY() + 1).getBrightness(),
              image.getPixelAt(output.getCentreX(), output.getY()).getBrightness());

    // The canvas frame in hairline along the canvas's left edge.
    const auto canvas = deck.getLocalArea(&deck.canvas, deck.canvas.getLocalBounds());
    EXPECT_TRUE(
        kit::sameRgb(image.getPixelAt(canvas.getX(), canvas.getCentreY()), palette::hairline))
        << image.getPixelAt(canvas.getX(), canvas.getCentreY()).toDisplayString(true);
}
} // namespace

TEST_F(DeckFixture, PicturesOfTheDeckAtItsDefaultsAndUnderStretchWithAHostTempo)
{
    // A local object, while the deck belongs to the fixture and outlives it. The deck must let go
    // of it before the test body ends, which the last line does.
    quill::QuillLookAndFeel lookAndFeel;
    deck.setLookAndFeel(&lookAndFeel);

    const auto defaults = paintDeck(deck, 1.0f);
    expectDeckFrameAt(defaults, deck);
    EXPECT_TRUE(quill::testing::writeTestImage(defaults, "control-deck-defaults.png"));
    // The 2x pictures are only written for viewing. The pixel checks run on the 1x ones.
    EXPECT_TRUE(
        quill::testing::writeTestImage(paintDeck(deck, 2.0f), "control-deck-defaults@2x.png"));

    // A drawn motion of sixteen steps under STRETCH, on the host's tempo, with the slew past what
    // the steps allow and the warning frame of a drawing that lacks rush room.
    quill::testing::playMotion(playing, {},
                               [](std::size_t cell)
                               {
                                   // The integer division makes each run of 48 cells one flat
                                   // step: cell 100 is in step 2 and gets 0.8 * sin(1.4), about
                                   // 0.79. From step 12 on the height is halved, so the picture
                                   // shows both large and small steps.
                                   const auto step = static_cast<float>(cell / 48);
                                   return 0.8f * std::sin(step * 0.7f) * (step < 12 ? 1.0f : 0.5f);
                               });
    processor().setParameterValue(paramIds::renderer, 1.0f);
    processor().setParameterValue(paramIds::slew, 200.0f);
    processor().setParameterValue(paramIds::jump, 0.62f);
    processor().setParameterValue(paramIds::mix, 0.8f);
    // The block must follow the parameter changes and precede the refresh, so that the deck finds
    // the host tempo in use and the step length of this drawing when it picks its notes.
    playing.play();
    deck.refresh();
    // The need of 240 ms and its note are put in directly, after the refresh, so the warning looks
    // the same whatever a fit would work out for this drawing.
    Access::setRushNeed(deck, 240);
    Access::rushRoomRow(deck).setNote("this drawing needs 240 ms", palette::alert);

    const auto stretch = paintDeck(deck, 1.0f);
    expectDeckFrameAt(stretch, deck);
    EXPECT_TRUE(quill::testing::writeTestImage(stretch, "control-deck-stretch-host.png"));
    EXPECT_TRUE(
        quill::testing::writeTestImage(paintDeck(deck, 2.0f), "control-deck-stretch-host@2x.png"));

    // The warning frame: alert-red pixels just left of the Rush room row.
    const auto row =
        deck.getLocalArea(&Access::rushRoomRow(deck), Access::rushRoomRow(deck).getLocalBounds());
    // The row starts at x 630, so this samples x 624, still inside the SOUND panel. Red has to
    // beat blue by more than 40, which a neutral grey background could not do. The sum is computed
    // as an int, so it can't wrap at 255.
    EXPECT_GT(stretch.getPixelAt(row.getX() - 6, row.getCentreY()).getRed(),
              stretch.getPixelAt(row.getX() - 6, row.getCentreY()).getBlue() + 40);

    // Has to stay after the last paint and before the local look is destroyed, or the deck would
    // keep pointing at a dead object.
    deck.setLookAndFeel(nullptr);
}
