/*
 * Checks the two-way tie between the grid parameter and the widgets that show it, a combo box of
 * straight grids and a triplet toggle. Static functions translate between one grid index and the
 * pair of combo id and toggle state. A host change has to reach both widgets without returning as
 * an edit, while a user's choice has to reach the parameter with its gesture closed, and may
 * switch the toggle back off. Notifications are synchronous, so the tests read the result right
 * after the call.
 */
#include "canvas/GridLink.h"

#include "processor/ParameterIds.h"
#include "tests/canvas/CanvasTestKit.h"

#include <gtest/gtest.h>

#include <memory>

using namespace canvaskit;
using Link = quill::GridLink;

namespace
{
struct GridLinkFixture : ::testing::Test
{
    int gridIndex() const { return juce::roundToInt(grid.convertFrom0to1(grid.getValue())); }
    void setGridFromHost(int index)
    {
        grid.setValueNotifyingHost(grid.convertTo0to1(static_cast<float>(index)));
    }
    // What a click on the toggle does: it flips itself, then tells its listeners.
    void clickTriplet()
    {
        triplet.setToggleState(!triplet.getToggleState(), juce::sendNotificationSync);
    }
    void choose(int comboId) { combo.setSelectedId(comboId, juce::sendNotificationSync); }

    // The order of these members matters: grid is looked up in processor, and link, built last
    // from the members above it, is destroyed first, while they still exist.
    QuillstreamProcessor processor;
    juce::RangedAudioParameter& grid = *processor.apvts.getParameter(paramIds::grid);
    juce::ComboBox combo;
    juce::ToggleButton triplet{"T"};
    std::unique_ptr<Link> link = std::make_unique<Link>(grid, combo, triplet);
};
} // namespace

TEST(GridLink, MapsEveryGridToWhatTheWidgetsShow)
{
    // Indices 0 to 7 are the straight grids, with combo id index + 1. Indices 8 to 12 are the
    // triplets of grids 2 to 6, so their id is index - 5: grid 10 shows id 5 with T on, and that
    // pair maps back to 10.
    struct Case
    {
        int index, comboId;
        bool tripletOn, tripletAvailable;
    };
    const Case cases[] = {
        {0, 1, false, false}, {1, 2, false, false}, {2, 3, false, true}, {3, 4, false, true},
        {4, 5, false, true},  {5, 6, false, true},  {6, 7, false, true}, {7, 8, false, false},
        {8, 3, true, true},   {9, 4, true, true},   {10, 5, true, true}, {11, 6, true, true},
        {12, 7, true, true},
    };
    for (const auto c : cases)
    {
        SCOPED_TRACE(::testing::Message() << "grid " << c.index);
        EXPECT_EQ(Link::comboIdFor(c.index), c.comboId);
        EXPECT_EQ(Link::isTripletOn(c.index), c.tripletOn);
        EXPECT_EQ(Link::isTripletAvailable(c.index), c.tripletAvailable);
        EXPECT_EQ(Link::gridIndexFor(c.comboId, c.tripletOn), c.index);
    }
    // T on a grid without a triplet asks for the straight grid.
    for (const int id : {1, 2, 8})
        EXPECT_EQ(Link::gridIndexFor(id, true), id - 1);
}

TEST_F(GridLinkFixture, ShowsTheParameterOnConstructionAndOffersTheStraightGrids)
{
    ASSERT_EQ(combo.getNumItems(), 8);
    EXPECT_EQ(combo.getItemText(0), "2 Bars");
    EXPECT_EQ(combo.getItemText(7), "1/64 Bar");
    EXPECT_EQ(combo.getSelectedId(), 5); // the default "1/8 Bar"
    EXPECT_FALSE(triplet.getToggleState());
    EXPECT_TRUE(triplet.isEnabled());
    EXPECT_EQ(triplet.getTitle(), "Triplet grid");
    EXPECT_TRUE(triplet.getClickingTogglesState());
}

TEST_F(GridLinkFixture, FollowsTheHostWithoutSendingAGestureBack)
{
    GestureCounter gestures(grid);
    struct Case
    {
        int index, comboId;
        bool tripletOn, tripletEnabled;
    };
    for (const auto c :
         {Case{9, 4, true, true}, Case{7, 8, false, false}, Case{0, 1, false, false},
          Case{1, 2, false, false}, Case{12, 7, true, true}, Case{4, 5, false, true}})
    {
        SCOPED_TRACE(::testing::Message() << "grid " << c.index);
        setGridFromHost(c.index);
        EXPECT_EQ(combo.getSelectedId(), c.comboId);
        EXPECT_EQ(triplet.getToggleState(), c.tripletOn);
        EXPECT_EQ(triplet.isEnabled(), c.tripletEnabled);
    }
    EXPECT_EQ(gestures.begins, 0);
    // The host's last value still stands, so moving the two widgets one after the other wrote
    // nothing back.
    EXPECT_EQ(gridIndex(), 4);
}

TEST_F(GridLinkFixture, TurnsTheUsersChoiceIntoOneGestureEach)
{
    struct Step
    {
        const char* what;
        std::function<void(GridLinkFixture&)> act;
        int index;
        bool tripletOn, tripletEnabled;
    };
    // The steps are a chain, each starting from the grid the one before left. Choosing 2 Bars at
    // grid 11 drops T, since that grid has no triplet; choosing 1/2 Bar at grid 9 keeps T and
    // lands on 8.
    const Step steps[] = {
        {"T on 1/8 Bar", [](GridLinkFixture& f) { f.clickTriplet(); }, 10, true, true},
        {"T off again", [](GridLinkFixture& f) { f.clickTriplet(); }, 4, false, true},
        {"1/16 Bar T", [](GridLinkFixture& f) { f.setGridFromHost(11); }, 11, true, true},
        {"2 Bars with T on", [](GridLinkFixture& f) { f.choose(1); }, 0, false, false},
        {"T asked on 2 Bars", [](GridLinkFixture& f) { f.clickTriplet(); }, 0, false, false},
        {"1/4 Bar", [](GridLinkFixture& f) { f.choose(4); }, 3, false, true},
        {"T on 1/4 Bar", [](GridLinkFixture& f) { f.clickTriplet(); }, 9, true, true},
        {"1/2 Bar keeps T", [](GridLinkFixture& f) { f.choose(3); }, 8, true, true},
    };
    for (const auto& step : steps)
    {
        SCOPED_TRACE(step.what);
        GestureCounter gestures(grid);
        step.act(*this);
        EXPECT_EQ(gridIndex(), step.index);
        EXPECT_EQ(combo.getSelectedId(), Link::comboIdFor(step.index));
        EXPECT_EQ(triplet.getToggleState(), step.tripletOn);
        EXPECT_EQ(triplet.isEnabled(), step.tripletEnabled);
        // The bound is at most one because the host's step opens no gesture of its own and T on 2
        // Bars leaves the index at 0.
        EXPECT_LE(gestures.begins, 1);
        EXPECT_EQ(gestures.begins, gestures.ends);
    }
}

TEST_F(GridLinkFixture, ReselectingTheGridInForceSendsNothing)
{
    GestureCounter gestures(grid);
    // Called directly because JUCE's setSelectedId sends no notification when the id stays the
    // same, so choose(5) alone would not exercise the commit.
    link->commitSelection();
    choose(5);
    EXPECT_EQ(gestures.begins, 0);
    EXPECT_EQ(gestures.changes, 0);

    combo.setSelectedId(0, juce::dontSendNotification); // no selection commits nothing
    link->commitSelection();
    EXPECT_EQ(gestures.changes, 0);
}

TEST_F(GridLinkFixture, StopsListeningWhenDestroyed)
{
    // Both directions must be cut: the combo keeps 5 while the host moves to 9, then choosing id 2
    // leaves the parameter at 9.
    link.reset();
    setGridFromHost(9);
    EXPECT_EQ(combo.getSelectedId(), 5);
    choose(2);
    EXPECT_EQ(gridIndex(), 9);
}
