// What the Rush room row says about the drawing, with a real canvas on a processor that plays
// blocks: what the automatic fit is about to set, or what the drawing lacks in a red frame.

#include "deck/ControlDeck.h"

#include "look/Palette.h"
#include "look/QuillLookAndFeel.h"
#include "processor/ParameterIds.h"
#include "processor/ParameterTable.h"
#include "tests/canvas/CanvasTestKit.h"
#include "tests/deck/ControlDeckTestAccess.h"
#include "tests/deck/DeckParts.h"
#include "tests/processor/ProcessorTestKit.h"
#include "tests/support/gui/GuiTestSupport.h"

#include <gtest/gtest.h>

namespace
{
namespace palette = quill::palette;
using Access = quill::ControlDeckTestAccess;

// One full RUSH step of eight against a light DRAG over one bar at 120 BPM, at MORPH 0.69: the
// drawn motion runs 239.49 ms ahead, so it needs 240 ms of rush room (in tens: 240 as well).
constexpr float morphFor240 = 0.69f;
float rushThenDrag(std::size_t cell)
{
    return cell < 96 ? 1.0f : -0.2f;
}

struct RushNote : testing::Test
{
    RushNote()
    {
        deck.setBounds(0, 0, 1100, 388);
        deck.canvas.stopTimer(); // the tests run the canvas's fit themselves
    }

    QuillstreamProcessor& processor() { return playing.processor; }

    // The drawing that needs 240 ms, stored, with its analysis published.
    void drawNeeding240()
    {
        setPlain(processor(), paramIds::cycle, 5.0f); // 1 Bar
        setPlain(processor(), paramIds::grid, 4.0f);  // 1/8 Bar: 8 steps of 96 cells
        setPlain(processor(), paramIds::amount, morphFor240);
        draw(processor(), rushThenDrag);
        processor().writeDrawingToState();
        processor().commitUndoStep();
        play();
        ASSERT_EQ(deck.canvas.rushRoomNeededMs(), 240);
    }

    void play(int blocks = 4)
    {
        for (int b = 0; b < blocks; ++b)
            playing.play();
    }

    void setRushRoom(float ms) { setPlain(processor(), paramIds::rushRoom, ms); }
    void setAuto(bool on) { setPlain(processor(), paramIds::rushAuto, on ? 1.0f : 0.0f); }
    float rushRoom() { return rawValue(processor(), paramIds::rushRoom); }

    // The canvas's tick steps of the fit, with audio between them, until the fit is done.
    void runTheFit()
    {
        for (int tick = 0; tick < 8 && deck.canvas.isRefitPending(); ++tick)
        {
            play(1);
            deck.canvas.updateRushRoomFit();
        }
    }

    quill::ParamRow& rushRoomRow() { return deckParts::paramRow(deck, "Rush room"); }

    // Whether the warning frame shows: alert red 6 px left of the Rush room row.
    bool showsWarningFrame()
    {
        auto& row = rushRoomRow();
        const auto at = deck.getLocalArea(&row, row.getLocalBounds()).getX() - 6;
        const auto y = deck.getLocalArea(&row, row.getLocalBounds()).getCentreY();
        const auto image = deck.createComponentSnapshot({at, y, 1, 1});
        const auto pixel = image.getPixelAt(0, 0);
        return pixel.getRed() > pixel.getBlue() + 40;
    }

    // The note the deck gave the row, in its colour; an empty one leaves the row's own note, the
    // one its value text carries.
    void expectNote(const juce::String& text, juce::Colour colour, bool frame)
    {
        const auto& row = rushRoomRow();
        if (text.isNotEmpty())
        {
            EXPECT_EQ(row.noteLabel.getText(), text);
            EXPECT_EQ(row.noteLabel.findColour(juce::Label::textColourId), colour);
        }
        else
        {
            const auto valueText = parameterRow(paramIds::rushRoom).text(rushRoom());
            EXPECT_EQ(row.noteLabel.getText(), quill::deriveNote(valueText).text);
        }
        EXPECT_EQ(showsWarningFrame(), frame) << "warning frame";
    }

    PlayingProcessor playing;
    quill::ControlDeck deck{playing.processor};
    canvaskit::Pointer pointer{deck.canvas};
    // The top of the first step of the deck's canvas: a stroke there draws it at full RUSH again.
    const juce::Point<float> firstStepTop{60.0f, 46.0f};
};
} // namespace

TEST_F(RushNote, WithAutoOffTellsWhatTheDrawingNeedsUntilTheRushRoomIsWithinAMillisecond)
{
    setAuto(false);
    drawNeeding240();

    struct Case
    {
        float rushRoom;
        const char* note;
    };
    const Case cases[] = {
        {120.0f, "this drawing needs 240 ms"},
        {0.0f, "this drawing needs 240 ms"},
        {238.0f, "this drawing needs 240 ms"},
        {239.0f, ""},
        {240.0f, ""},
        {120.0f, "this drawing needs 240 ms"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.rushRoom);
        setRushRoom(c.rushRoom);
        play(1);
        deck.refresh();
        expectNote(c.note, palette::alert, juce::String(c.note).isNotEmpty());
    }
}

TEST_F(RushNote, ShowsTheFourStatesOfAutoAndTheCanvasActivity)
{
    drawNeeding240();
    setRushRoom(120.0f);
    play(1);

    struct Case
    {
        const char* what;
        bool autoOn, stroke, drag, refit;
        float rushRoom;
        const char* note;
        juce::Colour colour;
    };
    const Case cases[] = {
        {"stroke", true, true, false, false, 120.0f, "becomes 240 ms", palette::amber},
        {"block drag", true, false, true, false, 120.0f, "becomes 240 ms", palette::amber},
        {"stroke with a refit", true, true, false, true, 120.0f, "becomes 240 ms", palette::amber},
        {"refit pending", true, false, false, true, 120.0f, "setting 240 ms", palette::amber},
        {"idle", true, false, false, false, 120.0f, "this drawing needs 240 ms", palette::alert},
        {"fitted", true, false, false, true, 240.0f, "", palette::alert},
        {"stroke, fitted", true, true, false, false, 240.0f, "", palette::alert},
        {"AUTO off, stroke", false, true, false, true, 120.0f, "this drawing needs 240 ms",
         palette::alert},
        {"idle again", true, false, false, false, 120.0f, "this drawing needs 240 ms",
         palette::alert},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        setAuto(c.autoOn);
        setRushRoom(c.rushRoom);
        play(1);
        // The request made while AUTO is on, so that it stands with AUTO off too.
        setAuto(true);
        if (c.refit)
            deck.canvas.requestRushRoomRefit();
        else
            deck.canvas.rushRoomFitter().drop();
        setAuto(c.autoOn);
        // The stroke or block drag runs from a real press, and Esc takes it back.
        if (c.drag)
        {
            deck.canvas.selectAll();
            pointer.down(deck.canvas.moveGripBounds().getCentre());
        }
        if (c.stroke)
            pointer.down(firstStepTop);
        ASSERT_EQ(deck.canvas.isEditRunning(), c.stroke || c.drag);
        deck.refresh();
        expectNote(c.note, c.colour,
                   c.colour == palette::alert && juce::String(c.note).isNotEmpty());
        deck.canvas.keyPressed(juce::KeyPress(juce::KeyPress::escapeKey));
        deck.canvas.clearSelection();
    }
}

TEST_F(RushNote, AStrokeSaysBecomesAndItsEndSaysSettingWhileTheFitIsPending)
{
    drawNeeding240();
    deck.refresh();
    expectNote("this drawing needs 240 ms", palette::alert, true);

    pointer.down(firstStepTop);
    ASSERT_TRUE(deck.canvas.interactionState().strokeActive);
    play();
    ASSERT_EQ(deck.canvas.rushRoomNeededMs(), 240);
    deck.refresh();
    expectNote("becomes 240 ms", palette::amber, false);

    // Same need, same target: only the stroke ended.
    pointer.up(firstStepTop);
    ASSERT_TRUE(deck.canvas.isRefitPending());
    deck.refresh();
    expectNote("setting 240 ms", palette::amber, false);
}

// Needs the canvas's real rush-room fit (updateRushRoomFit).
TEST_F(RushNote, AfterTheFitOfAStrokeTheNoteGoesBackToTheNeedAndIsEmpty)
{
    drawNeeding240();
    pointer.down(firstStepTop);
    play();
    pointer.up(firstStepTop);
    deck.refresh();
    expectNote("setting 240 ms", palette::amber, false);

    runTheFit();
    EXPECT_FALSE(deck.canvas.isRefitPending());
    EXPECT_EQ(rushRoom(), 240.0f);
    deck.refresh();
    expectNote("", palette::alert, false);
}

// The last part needs the canvas's real rush-room fit (updateRushRoomFit).
TEST_F(RushNote, AShapeLoadedWithAutoOnSaysSettingUntilTheFitAfterTheFitNothing)
{
    drawNeeding240();
    Access::shapeMenuCallback(deck, {})(3); // One swing: it needs 640 ms
    play();
    const int needed = deck.canvas.rushRoomNeededMs();
    ASSERT_GT(needed, 0);
    ASSERT_NE(needed, 120);
    deck.refresh();
    expectNote("setting " + juce::String(needed) + " ms", palette::amber, false);

    runTheFit();
    EXPECT_EQ(rushRoom(), static_cast<float>(needed));
    deck.refresh();
    expectNote("", palette::alert, false);
}

TEST_F(RushNote, AnEditBeforeAnyAudioShowsNoNote)
{
    // The analysis is still the default one: its need reads 0, and no fit is coming.
    deckParts::button(deck, "CLEAR").onClick();
    ASSERT_TRUE(deck.canvas.isRefitPending());
    deck.refresh();
    expectNote("", palette::alert, false);

    pointer.down(firstStepTop);
    ASSERT_TRUE(deck.canvas.interactionState().strokeActive);
    deck.refresh();
    expectNote("", palette::alert, false);
    pointer.up(firstStepTop);
    deck.refresh();
    expectNote("", palette::alert, false);
}

TEST_F(RushNote, PictureOfTheDeckWithTheWarningFrame)
{
    quill::QuillLookAndFeel lookAndFeel;
    deck.setLookAndFeel(&lookAndFeel);
    setAuto(false);
    drawNeeding240();
    deck.refresh();

    const auto image = deck.createComponentSnapshot(deck.getLocalBounds(), true, 1.0f);
    EXPECT_TRUE(quill::testing::writeTestImage(image, "control-deck-rush-room-warning.png"));
    EXPECT_TRUE(quill::testing::writeTestImage(
        deck.createComponentSnapshot(deck.getLocalBounds(), true, 2.0f),
        "control-deck-rush-room-warning@2x.png"));

    // Alert red 6 px left of the row and 3 px above it; nothing of it once the need is met.
    const auto& row = rushRoomRow();
    const auto bounds = deck.getLocalArea(&row, row.getLocalBounds());
    const auto reddish = [](juce::Colour c) { return c.getRed() > c.getBlue() + 40; };
    EXPECT_TRUE(reddish(image.getPixelAt(bounds.getX() - 6, bounds.getCentreY())));
    EXPECT_TRUE(reddish(image.getPixelAt(bounds.getCentreX(), bounds.getY() - 3)));

    setRushRoom(240.0f);
    deck.refresh();
    const auto met = deck.createComponentSnapshot(deck.getLocalBounds(), true, 1.0f);
    EXPECT_FALSE(reddish(met.getPixelAt(bounds.getX() - 6, bounds.getCentreY())));
    deck.setLookAndFeel(nullptr);
}
