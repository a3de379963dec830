// The control deck on a real processor: its layout at the design size, what it builds, what its
// buttons do, what refresh shows, and pictures of it for a person to look at.

#include "deck/ControlDeck.h"

#include "look/ComponentProperties.h"
#include "look/Fonts.h"
#include "look/Palette.h"
#include "look/PanelDrawing.h"
#include "look/QuillLookAndFeel.h"
#include "processor/ParameterIds.h"
#include "processor/ParameterTable.h"
#include "tests/canvas/CanvasWidgets.h"
#include "tests/deck/DeckParts.h"
#include "tests/support/PlayedMotion.h"
#include "tests/support/gui/ComponentParts.h"
#include "tests/support/gui/GuiTestSupport.h"
#include "tests/support/gui/PanelTestKit.h"
#include "tests/support/gui/PixelChecks.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <map>
#include <typeinfo>
#include <vector>

namespace
{
namespace palette = quill::palette;
using deckParts::button;
using deckParts::choiceRow;
using deckParts::panel;
using deckParts::paramRow;
using deckParts::popOut;
using deckParts::toggle;

// Where the deck draws its etched dividers at its design size, in its own coordinates: beside the
// MOTION panel's rows column, and under the OUTPUT panel's Mix row.
const juce::Rectangle<int> motionDividerAtDesignSize{221, 74, 2, 284};
const juce::Rectangle<int> outputDividerAtDesignSize{886, 134, 184, 2};

using quill::testing::helpTextOf;

// What the user can operate: buttons, sliders, combo boxes and the canvas itself.
bool isControl(const juce::Component& c)
{
    return dynamic_cast<const juce::Button*>(&c) != nullptr ||
           dynamic_cast<const juce::Slider*>(&c) != nullptr ||
           dynamic_cast<const juce::ComboBox*>(&c) != nullptr ||
           dynamic_cast<const PaintCanvas*>(&c) != nullptr;
}

// The controls under `root` that show (visible themselves and all their parents up to `root`).
std::vector<juce::Component*> shownControls(juce::Component& root)
{
    std::vector<juce::Component*> found;
    std::function<void(juce::Component&)> visit = [&](juce::Component& parent)
    {
        for (auto* child : parent.getChildren())
        {
            if (!child->isVisible())
                continue;
            if (isControl(*child))
                found.push_back(child);
            visit(*child);
        }
    };
    visit(root);
    return found;
}

// Where the editor's hover help finds a control's help: on the control or the nearest parent below
// `root` that carries one. nullptr when none does.
const juce::Component* helpCarrier(const juce::Component& control, const juce::Component& root)
{
    for (const auto* c = &control; c != nullptr && c != &root; c = c->getParentComponent())
        if (helpTextOf(*c).isNotEmpty())
            return c;
    return nullptr;
}

// The name a control shows the user: its button's text, else its accessible title (a row's
// slider or box, an icon button).
juce::String nameOf(const juce::Component& control)
{
    if (const auto* button = dynamic_cast<const juce::Button*>(&control))
        if (button->getButtonText().isNotEmpty())
            return button->getButtonText();
    return control.getTitle();
}

juce::String describe(const juce::Component& c)
{
    return juce::String(typeid(c).name()) + " \"" + nameOf(c) + "\"";
}

// The smallest rectangle within `area` that holds every pixel of the image in the groove colour;
// empty when there is none.
juce::Rectangle<int> grooveArea(const juce::Image& image, juce::Rectangle<int> area)
{
    juce::Rectangle<int> found;
    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
            if (quill::testing::sameRgb(image.getPixelAt(x, y), palette::groove, 1))
                found = found.isEmpty() ? juce::Rectangle<int>(x, y, 1, 1)
                                        : found.getUnion({x, y, 1, 1});
    return found;
}

// The smallest rectangle within `area` that holds every bright pixel (text on the dark panel).
juce::Rectangle<int> brightArea(const juce::Image& image, juce::Rectangle<int> area)
{
    juce::Rectangle<int> found;
    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
            if (image.getPixelAt(x, y).getBrightness() > 0.5f)
                found = found.isEmpty() ? juce::Rectangle<int>(x, y, 1, 1)
                                        : found.getUnion({x, y, 1, 1});
    return found;
}

// A deck at its design size on a processor that plays blocks against a host transport.
struct DeckFixture : testing::Test
{
    DeckFixture() { deck.setBounds(0, 0, 1100, 388); }

    QuillstreamProcessor& processor() { return playing.processor; }
    float raw(const char* id) { return processor().apvts.getRawParameterValue(id)->load(); }
    // A component's bounds in the deck's coordinates.
    juce::Rectangle<int> inDeck(juce::Component& c)
    {
        return deck.getLocalArea(&c, c.getLocalBounds());
    }
    static void click(juce::Button& button) { button.onClick(); }

    PlayingProcessor playing;
    quill::ControlDeck deck{playing.processor};
};
} // namespace

//==================================================================================================
// Layout

TEST_F(DeckFixture, LaysOutThePanelsAndTheirContentsAtTheDesignSize)
{
    auto& output = panel(deck, "OUTPUT");
    struct Case
    {
        const char* what;
        juce::Rectangle<int> actual, expected;
    };
    const Case cases[] = {
        {"MOTION", panel(deck, "MOTION").getBounds(), {16, 16, 588, 356}},
        {"SOUND", panel(deck, "SOUND").getBounds(), {616, 16, 244, 356}},
        {"OUTPUT", output.getBounds(), {872, 16, 212, 356}},
        {"pop-out", popOut(deck).getBounds(), {570, 74, 20, 18}},
        {"canvas", inDeck(deck.canvas), {230, 98, 360, 226}},
        {"SAVE SHAPE", inDeck(button(deck, "SAVE SHAPE")), {230, 334, 114, 24}},
        {"LOAD SHAPE", inDeck(button(deck, "LOAD SHAPE")), {352, 334, 114, 24}},
        {"CLEAR", inDeck(button(deck, "CLEAR")), {474, 334, 116, 24}},
        // In their panels' coordinates.
        {"Cycle", choiceRow(deck, "Cycle").getBounds(), {14, 58, 184, 40}},
        {"Grid", choiceRow(deck, "Grid").getBounds(), {14, 136, 184, 40}},
        {"Jump", paramRow(deck, "Jump").getBounds(), {14, 214, 184, 45}},
        {"Slew", paramRow(deck, "Slew").getBounds(), {14, 297, 184, 45}},
        {"Engine", choiceRow(deck, "Engine").getBounds(), {14, 58, 216, 40}},
        {"Pitch follow", paramRow(deck, "Pitch follow").getBounds(), {14, 175, 216, 45}},
        {"Rush room", paramRow(deck, "Rush room").getBounds(), {14, 297, 216, 45}},
        {"Mix", paramRow(deck, "Mix").getBounds(), {14, 58, 184, 60}},
        {"Host sync", toggle(deck, "Host sync").getBounds(), {14, 136, 184, 26}},
        {"Free BPM", paramRow(deck, "Free BPM").getBounds(), {14, 174, 184, 60}},
        {"RE-SYNC", button(deck, "RE-SYNC").getBounds(), {14, 310, 184, 32}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(c.actual, c.expected);
    }

    // What the deck draws rather than holds as parts: the dividers, each a groove exactly where
    // it belongs, and the canvas's title, left in the row over the canvas.
    const auto image = deck.createComponentSnapshot(deck.getLocalBounds());
    EXPECT_EQ(grooveArea(image, motionDividerAtDesignSize.expanded(4)),
              motionDividerAtDesignSize.withWidth(1));
    EXPECT_EQ(grooveArea(image, outputDividerAtDesignSize.expanded(4)),
              outputDividerAtDesignSize.withHeight(1));
    const auto titleRow = juce::Rectangle<int>(223, 74, 347, 18); // from the divider to the pop-out
    const auto title = brightArea(image, titleRow);
    EXPECT_GE(title.getX(), 230) << title.toString();
    EXPECT_LE(title.getX(), 233) << title.toString();
    EXPECT_GE(title.getY(), titleRow.getY()) << title.toString();
    EXPECT_LE(title.getBottom(), titleRow.getBottom()) << title.toString();
}

TEST_F(DeckFixture, ASmallDeckLaysOutNothingOfNegativeSize)
{
    deck.setBounds(0, 0, 100, 60);

    std::function<void(juce::Component&)> check = [&](juce::Component& parent)
    {
        for (auto* child : parent.getChildren())
        {
            SCOPED_TRACE(child->getName() + " " + child->getTitle());
            EXPECT_GE(child->getWidth(), 0);
            EXPECT_GE(child->getHeight(), 0);
            check(*child);
        }
    };
    check(deck);
    // The deck paints at that size (what it draws rather than holds as parts, the dividers and
    // the canvas's title, is cut from the same rectangles as the parts checked above).
    const auto image = deck.createComponentSnapshot(deck.getLocalBounds());
    EXPECT_EQ(image.getWidth(), 100);
}

//==================================================================================================
// Construction

// The help texts' wording is written once, in the deck; these tests hold what any wording must do.
// The help the status strip shows for each control the user can reach in the deck: every one has
// one, and no two controls that carry a help carry the same text.
TEST_F(DeckFixture, GivesEveryControlAHelpOfItsOwn)
{
    std::map<juce::String, const juce::Component*> carriers; // text -> component that carries it
    int controls = 0;
    for (auto* control : shownControls(deck))
    {
        ++controls;
        const auto* carrier = helpCarrier(*control, deck);
        ASSERT_NE(carrier, nullptr) << describe(*control) << " has no help";
        const auto help = helpTextOf(*carrier);
        const auto [found, isNew] = carriers.emplace(help, carrier);
        EXPECT_TRUE(isNew || found->second == carrier)
            << describe(*carrier) << " and " << describe(*found->second) << " share " << help;
    }
    // The three panels' buttons, nine rows and the canvas with its own controls.
    EXPECT_GE(controls, 16);
}

// Each of the deck's own controls (the canvas names its own, see the canvas's tests) tells in its
// help what it is called: the help begins with the control's name as its button or row shows it,
// and is whole sentences. The canvas carries its own tooltip as its help.
TEST_F(DeckFixture, BeginsEachHelpWithTheNameOfItsControl)
{
    int named = 0;
    for (auto* control : shownControls(deck))
    {
        if (deck.canvas.isParentOf(control))
            continue;
        const auto* carrier = helpCarrier(*control, deck);
        ASSERT_NE(carrier, nullptr) << describe(*control);
        const auto help = helpTextOf(*carrier);
        SCOPED_TRACE(help);
        EXPECT_TRUE(help.endsWithChar('.')) << describe(*control);
        if (control == &deck.canvas)
        {
            EXPECT_EQ(help, deck.canvas.getTooltip());
            continue;
        }
        const auto name = nameOf(*control);
        ASSERT_TRUE(name.isNotEmpty()) << describe(*control);
        EXPECT_TRUE(help.startsWithIgnoreCase(name)) << describe(*control) << " is named " << name;
        ++named;
    }
    // Nine rows, the Grid row's T, three shape buttons, pop-out, AUTO, Host sync, RE-SYNC.
    EXPECT_EQ(named, 17);
}

// What a help quotes of the deck (a name, a choice, a value) is what the deck shows and the
// parameter table holds, so that a range or a name changed in one place cannot leave a help that
// tells the user something else.
TEST_F(DeckFixture, QuotesInItsHelpOnlyWhatTheDeckAndItsParametersSay)
{
    const auto& rushRoom = parameterRow(paramIds::rushRoom);
    const auto& jump = parameterRow(paramIds::jump);
    const auto seconds = [](float ms) { return juce::String(ms / 1000.0f) + " s"; };
    const auto percent = [](float value)
    { return juce::String(juce::roundToInt(value * 100.0f)) + " %"; };
    // The first word of each renderer's choice text: "VARISPEED", "STRETCH".
    const auto rendererWord = [](int index)
    { return juce::String(rendererChoiceTexts[index]).upToFirstOccurrenceOf(" ", false, false); };

    struct Case
    {
        const char* what;
        juce::Component& component;
        juce::StringArray quotes;
    };
    const Case cases[] = {
        {"Rush room",
         paramRow(deck, "Rush room"),
         {juce::String(rushRoomKneeMs, 0) + " ms", seconds(rushRoom.highest)}},
        {"Jump", paramRow(deck, "Jump"), {percent(jump.defaultValue)}},
        {"Engine", choiceRow(deck, "Engine"), {rendererWord(0), rendererWord(1)}},
        {"Mix", paramRow(deck, "Mix"), {canvaswidgets::morphBar(deck.canvas).getTitle()}},
        {"Host sync", toggle(deck, "Host sync"), {paramRow(deck, "Free BPM").slider.getTitle()}},
        {"AUTO", toggle(deck, "AUTO"), {paramRow(deck, "Rush room").slider.getTitle()}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        for (const auto& quote : c.quotes)
            EXPECT_TRUE(helpTextOf(c.component).contains(quote))
                << helpTextOf(c.component) << " / " << quote;
    }
    // The rush room's knee is where the deck marks the rest of the slider.
    EXPECT_EQ(
        static_cast<float>(
            paramRow(deck, "Rush room").slider.getProperties()[quill::properties::extremeFrom]),
        rushRoomKneeMs);
    // The jump text calls the value the help quotes the original.
    EXPECT_TRUE(jump.text(jump.defaultValue).contains("original"));
}

// The titles and descriptions are the product's fixed wording for what screen readers announce,
// so they are written out here rather than derived.
TEST_F(DeckFixture, NamesAndDescribesItsPartsForAccessibility)
{
    struct Case
    {
        const char* what;
        juce::Component& component;
        const char* title;
        const char* description; // nullptr: not checked
    };
    const Case cases[] = {
        {"MOTION", panel(deck, "MOTION"), "MOTION", "draw the motion"},
        {"SOUND", panel(deck, "SOUND"), "SOUND", "time and pitch response"},
        {"OUTPUT", panel(deck, "OUTPUT"), "OUTPUT", "blend and synchronization"},
        {"pop-out", popOut(deck), "Open the drawing large", "Open the drawing in a large window"},
        {"SAVE SHAPE", button(deck, "SAVE SHAPE"), "", "Save this drawing as a shape file"},
        {"LOAD SHAPE", button(deck, "LOAD SHAPE"), "",
         "Load a saved or built-in shape into the drawing"},
        {"CLEAR", button(deck, "CLEAR"), "", "Clear the drawing"},
        {"AUTO", toggle(deck, "AUTO"), "", "Rush room follows the drawing"},
        {"Cycle box", choiceRow(deck, "Cycle").box, "Cycle", nullptr},
        {"Grid box", choiceRow(deck, "Grid").box, "Grid", nullptr},
        {"Engine box", choiceRow(deck, "Engine").box, "Engine", nullptr},
        {"Jump", paramRow(deck, "Jump").slider, "Jump", "Jump: 50.0 % (original)"},
        {"Pitch follow", paramRow(deck, "Pitch follow").slider, "Pitch follow", nullptr},
        {"Free BPM", paramRow(deck, "Free BPM").slider, "Free BPM", "Free BPM: 120.00 BPM"},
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
    EXPECT_EQ(panel(deck, "MOTION").getName(), "MOTION");
}

TEST_F(DeckFixture, StylesItsControlsAndPutsAutoOnTheRushRoomNameLine)
{
    auto& rushRoom = paramRow(deck, "Rush room");
    const auto extreme = rushRoom.slider.getProperties()[quill::properties::extremeFrom];
    EXPECT_TRUE(extreme.isDouble());
    EXPECT_EQ(static_cast<double>(extreme), 750.0);
    const auto valueWidth = rushRoom.slider.getProperties()[quill::properties::valueWidth];
    EXPECT_TRUE(valueWidth.isInt());
    EXPECT_EQ(static_cast<int>(valueWidth), 64);

    for (juce::Component* control : std::initializer_list<juce::Component*>{
             &button(deck, "SAVE SHAPE"), &button(deck, "LOAD SHAPE"), &button(deck, "CLEAR"),
             &button(deck, "RE-SYNC"), &toggle(deck, "Host sync"), &toggle(deck, "AUTO")})
    {
        SCOPED_TRACE(control->getDescription());
        EXPECT_TRUE(quill::isDeckControl(*control));
    }

    auto& autoButton = toggle(deck, "AUTO");
    EXPECT_EQ(autoButton.getParentComponent(), &rushRoom);
    const int nameEnd =
        static_cast<int>(std::ceil(rushRoom.nameLabel.getFont().getStringWidthFloat("Rush room")));
    EXPECT_EQ(autoButton.getBounds(), juce::Rectangle<int>(nameEnd + 16, 0, 64, 16));
    EXPECT_EQ(rushRoom.nameLabel.getWidth(), 216 - 64);

    // The toggles are bound to their parameters.
    processor().setParameterValue(paramIds::rushAuto, 0.0f);
    EXPECT_FALSE(autoButton.getToggleState());
    toggle(deck, "Host sync").setToggleState(false, juce::sendNotificationSync);
    EXPECT_EQ(raw(paramIds::hostSync), 0.0f);

    // The deck's own background takes no clicks.
    EXPECT_EQ(deck.getComponentAt(8, 8), nullptr);
}

//==================================================================================================
// Clicks

TEST_F(DeckFixture, ClearFlattensTheDrawingAsOneUndoStepAndAsksForARefit)
{
    draw(processor(), [](std::size_t i) { return i < 384 ? 0.5f : -0.5f; });
    processor().writeDrawingToState();
    const auto steps = processor().undoStack.size();
    deck.canvas.rushRoomFitter().drop();

    click(button(deck, "CLEAR"));
    EXPECT_EQ(processor().undoStack.size(), steps + 1);
    EXPECT_FALSE(processor().paintNotEmpty.load());
    EXPECT_EQ(processor().getPaintCell(100), 0.0f);
    EXPECT_TRUE(deck.canvas.isRefitPending());

    // Already flat: no undo step, though AUTO still asks for a fit.
    deck.canvas.rushRoomFitter().drop();
    click(button(deck, "CLEAR"));
    EXPECT_EQ(processor().undoStack.size(), steps + 1);
    EXPECT_TRUE(deck.canvas.isRefitPending());

    // AUTO off: no fit.
    processor().setParameterValue(paramIds::rushAuto, 0.0f);
    deck.canvas.rushRoomFitter().drop();
    click(button(deck, "CLEAR"));
    EXPECT_FALSE(deck.canvas.isRefitPending());
}

TEST_F(DeckFixture, TwoResyncsBeforeABlockAreOneRequestTakenByTheNextBlock)
{
    playing.play();
    auto& engine = processor().engine;
    ASSERT_FALSE(engine.resyncPending());

    click(button(deck, "RE-SYNC"));
    click(button(deck, "RE-SYNC"));
    EXPECT_TRUE(engine.resyncPending());

    playing.play();
    EXPECT_FALSE(engine.resyncPending());
    playing.play();
    EXPECT_FALSE(engine.resyncPending());
}

TEST_F(DeckFixture, PopOutCallsItsCallbackOncePerClickAndNothingWithoutOne)
{
    auto& popOutButton = popOut(deck);
    EXPECT_EQ(popOutButton.getParentComponent(), &deck);
    click(popOutButton); // no callback: nothing happens

    int opened = 0;
    deck.onOpenLarge = [&] { ++opened; };
    click(popOutButton);
    EXPECT_EQ(opened, 1);
    click(popOutButton);
    EXPECT_EQ(opened, 2);
}

//==================================================================================================
// Refresh

TEST_F(DeckFixture, FirstRefreshUnlocksBothRowsWithTheirHelpAndLeavesNoSlewNote)
{
    auto& pitch = paramRow(deck, "Pitch follow");
    auto& freeBpm = paramRow(deck, "Free BPM");
    EXPECT_TRUE(pitch.slider.isEnabled());
    EXPECT_EQ(pitch.noteLabel.getText(), "full pitch dive");
    EXPECT_TRUE(helpTextOf(pitch).startsWith("Pitch follow")) << helpTextOf(pitch);
    EXPECT_TRUE(freeBpm.slider.isEnabled());
    EXPECT_EQ(freeBpm.noteLabel.getText(), "");
    EXPECT_TRUE(helpTextOf(freeBpm).startsWith("Free BPM")) << helpTextOf(freeBpm);
    EXPECT_EQ(paramRow(deck, "Slew").noteLabel.getText(), "instant steps");
    EXPECT_EQ(paramRow(deck, "Rush room").noteLabel.getText(), "reported plugin latency");
}

TEST_F(DeckFixture, StretchLocksPitchFollowAndVarispeedUnlocksIt)
{
    auto& pitch = paramRow(deck, "Pitch follow");
    const auto unlockedHelp = helpTextOf(pitch);
    processor().setParameterValue(paramIds::renderer, 1.0f);
    pitch.setBounds({}); // the refresh that changes a lock lays the deck out again
    deck.refresh();
    EXPECT_FALSE(pitch.slider.isEnabled());
    EXPECT_EQ(pitch.noteLabel.getText(), "STRETCH is using 0 %");
    EXPECT_EQ(pitch.noteLabel.findColour(juce::Label::textColourId), palette::rowLabel);
    // The help says why the row is locked, still under the row's name.
    EXPECT_NE(helpTextOf(pitch), unlockedHelp);
    EXPECT_TRUE(helpTextOf(pitch).startsWith("Pitch follow")) << helpTextOf(pitch);
    EXPECT_TRUE(helpTextOf(pitch).contains("STRETCH")) << helpTextOf(pitch);
    EXPECT_EQ(pitch.getBounds(), juce::Rectangle<int>(14, 175, 216, 45));

    processor().setParameterValue(paramIds::renderer, 0.0f);
    deck.refresh();
    EXPECT_TRUE(pitch.slider.isEnabled());
    EXPECT_EQ(pitch.noteLabel.getText(), "full pitch dive");
    EXPECT_EQ(helpTextOf(pitch), unlockedHelp);
}

TEST_F(DeckFixture, ABlockOnTheHostsTempoLocksFreeBpm)
{
    auto& freeBpm = paramRow(deck, "Free BPM");
    const auto unlockedHelp = helpTextOf(freeBpm);
    playing.play();
    deck.refresh();
    EXPECT_FALSE(freeBpm.slider.isEnabled());
    EXPECT_EQ(freeBpm.noteLabel.getText(), "host tempo is in use");
    // The help says why the row is locked, still under the row's name.
    EXPECT_NE(helpTextOf(freeBpm), unlockedHelp);
    EXPECT_TRUE(helpTextOf(freeBpm).startsWith("Free BPM")) << helpTextOf(freeBpm);
    EXPECT_TRUE(helpTextOf(freeBpm).contains("DAW tempo")) << helpTextOf(freeBpm);
    EXPECT_EQ(freeBpm.slider.getDescription(), "Free BPM: 120.00 BPM. host tempo is in use");

    // Without a host position the free tempo plays again.
    playing.playHead.hasPosition = false;
    playing.play();
    deck.refresh();
    EXPECT_TRUE(freeBpm.slider.isEnabled());
    EXPECT_EQ(freeBpm.noteLabel.getText(), "");
    EXPECT_EQ(helpTextOf(freeBpm), unlockedHelp);
}

TEST_F(DeckFixture, SlewNoteAppearsOnlyMoreThanOneMillisecondPastTheCap)
{
    // "1 Bar" of "1/64 Bar" at 120 BPM: steps of 31.25 ms.
    processor().setParameterValue(paramIds::cycle, 5.0f);
    processor().setParameterValue(paramIds::grid, 7.0f);
    playing.play();
    ASSERT_NEAR(readAnalysisSnapshot(processor().engine).shortestStepMs, 31.25, 1e-9);

    struct Case
    {
        float slewMs;
        const char* note;
    };
    const Case cases[] = {
        {32.0f, ""}, // within cap + 1 ms: the value's own note, none for "32 ms"
        {33.0f, "capped at 31 ms by the step length"},
        {250.0f, "capped at 31 ms by the step length"},
        {0.0f, "instant steps"},
    };
    auto& slew = paramRow(deck, "Slew");
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.slewMs);
        processor().setParameterValue(paramIds::slew, c.slewMs);
        deck.refresh();
        EXPECT_EQ(slew.noteLabel.getText(), c.note);
    }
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
    return deck.createComponentSnapshot(deck.getLocalBounds(), true, scale);
}

// At the design size.
void expectDeckFrameAt(const juce::Image& image, quill::ControlDeck& deck)
{
    namespace kit = quill::testing;
    // The steel line along the top over the deck's lighter shade, the black shadow under it.
    EXPECT_TRUE(kit::sameRgb(image.getPixelAt(400, 0),
                             palette::deckShadeBottom.overlaidWith(
                                 palette::steel.withAlpha(static_cast<juce::uint8>(0x99)))));
    EXPECT_LT(image.getPixelAt(400, 1).getBrightness(), image.getPixelAt(400, 0).getBrightness());

    // The etched dividers: a groove, and a lighter line beside it.
    const auto motion = motionDividerAtDesignSize;
    EXPECT_TRUE(kit::sameRgb(image.getPixelAt(motion.getX(), 200), palette::groove));
    EXPECT_GT(image.getPixelAt(motion.getX() + 1, 200).getBrightness(),
              image.getPixelAt(motion.getX(), 200).getBrightness());
    const auto output = outputDividerAtDesignSize;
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

// The rows and buttons keep their pictures: each change of a value, a text or a button's state
// shows in the next paint as a deck made afresh in that state paints it, at scales 1 and 2 (and
// 1.5, where they are painted directly).
TEST_F(DeckFixture, ItsKeptControlsShowEachChangeAsAFreshDeckDoes)
{
    quill::QuillLookAndFeel lookAndFeel;
    deck.setLookAndFeel(&lookAndFeel);
    const std::vector<float> scales{1.0f, 2.0f, 1.5f};
    for (std::size_t i = 0; i < scales.size(); ++i)
    {
        const float scale = scales[i];
        SCOPED_TRACE("scale " + juce::String(scale));
        const auto before = paintDeck(deck, scale); // the pictures kept at this scale

        // Values the attachments show on their timers, texts a refresh sets, a hover, a press.
        const bool odd = i % 2 == 1;
        processor().setParameterValue(paramIds::mix, odd ? 0.9f : 0.3f);
        processor().setParameterValue(paramIds::renderer, odd ? 0.0f : 1.0f);
        processor().setParameterValue(paramIds::jump, odd ? 0.7f : 0.1f);
        ASSERT_TRUE(quill::testing::pumpUntil(
            [&]
            {
                return paramRow(deck, "Mix").slider.getValue() == raw(paramIds::mix) &&
                       paramRow(deck, "Jump").slider.getValue() == raw(paramIds::jump) &&
                       choiceRow(deck, "Engine").box.getSelectedItemIndex() ==
                           static_cast<int>(raw(paramIds::renderer));
            }));
        deck.refresh();
        const auto hostSync = odd ? juce::Button::buttonNormal : juce::Button::buttonOver;
        const auto clear = odd ? juce::Button::buttonNormal : juce::Button::buttonDown;
        toggle(deck, "Host sync").setState(hostSync);
        button(deck, "CLEAR").setState(clear);
        const auto after = paintDeck(deck, scale);

        quill::ControlDeck fresh(processor());
        fresh.setBounds(deck.getBounds());
        fresh.setLookAndFeel(&lookAndFeel);
        fresh.refresh();
        toggle(fresh, "Host sync").setState(hostSync);
        button(fresh, "CLEAR").setState(clear);
        const auto freshly = paintDeck(fresh, scale);
        fresh.setLookAndFeel(nullptr);

        // The changed controls show anew (a quarter of a percent of the deck is far more than
        // the edges of the areas drawn anew)...
        EXPECT_GT(quill::testing::differingPixels(before, after),
                  after.getWidth() * after.getHeight() / 400);
        // ...as a fresh deck shows them, but for the one level that JUCE's fill leaves along the
        // edge of a clip where a control drew part of itself anew.
        EXPECT_LE(quill::testing::largestDifference(after, freshly), 1);
    }
    deck.setLookAndFeel(nullptr);
}

TEST_F(DeckFixture, PicturesOfTheDeckAtItsDefaultsAndUnderStretchWithAHostTempo)
{
    quill::QuillLookAndFeel lookAndFeel;
    deck.setLookAndFeel(&lookAndFeel);

    const auto defaults = paintDeck(deck, 1.0f);
    expectDeckFrameAt(defaults, deck);
    EXPECT_TRUE(quill::testing::writeTestImage(defaults, "control-deck-defaults.png"));
    EXPECT_TRUE(
        quill::testing::writeTestImage(paintDeck(deck, 2.0f), "control-deck-defaults@2x.png"));

    // A drawn motion of sixteen steps under STRETCH, on the host's tempo, with the slew past what
    // the steps allow and the warning frame of a drawing that lacks rush room (AUTO off).
    quill::testing::playMotion(playing, {},
                               [](std::size_t cell)
                               {
                                   const auto step = static_cast<float>(cell / 48);
                                   return 0.8f * std::sin(step * 0.7f) * (step < 12 ? 1.0f : 0.5f);
                               });
    processor().setParameterValue(paramIds::renderer, 1.0f);
    processor().setParameterValue(paramIds::slew, 200.0f);
    processor().setParameterValue(paramIds::jump, 0.62f);
    processor().setParameterValue(paramIds::mix, 0.8f);
    processor().setParameterValue(paramIds::rushAuto, 0.0f);
    processor().setParameterValue(paramIds::rushRoom, 20.0f);
    playing.play();
    deck.refresh();
    ASSERT_TRUE(paramRow(deck, "Rush room").noteLabel.getText().startsWith("this drawing needs"));

    const auto stretch = paintDeck(deck, 1.0f);
    expectDeckFrameAt(stretch, deck);
    EXPECT_TRUE(quill::testing::writeTestImage(stretch, "control-deck-stretch-host.png"));
    EXPECT_TRUE(
        quill::testing::writeTestImage(paintDeck(deck, 2.0f), "control-deck-stretch-host@2x.png"));

    // The warning frame: alert-red pixels just left of the Rush room row.
    auto& rushRoom = paramRow(deck, "Rush room");
    const auto row = deck.getLocalArea(&rushRoom, rushRoom.getLocalBounds());
    EXPECT_GT(stretch.getPixelAt(row.getX() - 6, row.getCentreY()).getRed(),
              stretch.getPixelAt(row.getX() - 6, row.getCentreY()).getBlue() + 40);

    deck.setLookAndFeel(nullptr);
}
