// The choice rows: their combo boxes, the Grid row's straight grids with the "T" toggle, and the
// two heights with and without a note.

#include "deck/ChoiceRow.h"

#include "look/PanelDrawing.h"
#include "look/QuillLookAndFeel.h"
#include "processor/ParameterIds.h"
#include "processor/QuillstreamProcessor.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
struct ChoiceRowFixture : testing::Test
{
    float raw(const char* id) { return processor.apvts.getRawParameterValue(id)->load(); }
    QuillstreamProcessor processor;
};
} // namespace

TEST_F(ChoiceRowFixture, OffersTheChoicesOfItsParameterAndFollowsIt)
{
    quill::ChoiceRow row(processor.apvts, paramIds::renderer, "Engine");
    EXPECT_FALSE(row.tripletButton.isVisible()); // no grid link: only the Grid row has one
    EXPECT_EQ(row.box.getTitle(), "Engine");
    EXPECT_TRUE(quill::isDeckControl(row.box));
    ASSERT_EQ(row.box.getNumItems(), rendererChoices.size());
    for (int i = 0; i < rendererChoices.size(); ++i)
    {
        EXPECT_EQ(row.box.getItemText(i), rendererChoices[i]);
        EXPECT_EQ(row.box.getItemId(i), i + 1);
    }

    processor.setParameterValue(paramIds::renderer, 1.0f);
    EXPECT_EQ(row.box.getSelectedId(), 2);
    row.box.setSelectedId(1, juce::sendNotificationSync);
    EXPECT_EQ(raw(paramIds::renderer), 0.0f);
}

TEST_F(ChoiceRowFixture, IsFortyHighWithoutANoteAndFiftyOneWithOne)
{
    quill::ChoiceRow row(processor.apvts, paramIds::cycle, "Cycle");
    EXPECT_EQ(row.getPreferredHeight(), 40);
    row.setSize(184, 40);
    EXPECT_EQ(row.nameLabel.getBounds(), juce::Rectangle<int>(0, 0, 184, 16));
    EXPECT_EQ(row.box.getBounds(), juce::Rectangle<int>(0, 16, 184, 24));
    EXPECT_EQ(row.noteLabel.getHeight(), 0);

    row.noteLabel.setText("a note", juce::dontSendNotification);
    EXPECT_EQ(row.getPreferredHeight(), 51);
    row.setSize(184, 51);
    EXPECT_EQ(row.box.getBounds(), juce::Rectangle<int>(0, 16, 184, 24));
    EXPECT_EQ(row.noteLabel.getBounds(), juce::Rectangle<int>(0, 40, 184, 11));

    // Too low for both: the note keeps its line, the box gets what is left.
    row.setSize(184, 30);
    EXPECT_EQ(row.noteLabel.getBounds(), juce::Rectangle<int>(0, 19, 184, 11));
    EXPECT_EQ(row.box.getBounds(), juce::Rectangle<int>(0, 16, 184, 3));
}

TEST_F(ChoiceRowFixture, GridRowShowsStraightGridsWithATripletToggleLinkedToHold)
{
    quill::ChoiceRow row(processor.apvts, paramIds::grid, "Grid");
    ASSERT_EQ(row.box.getNumItems(), 8);
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(row.box.getItemText(i), gridChoices[i]);

    row.setSize(184, 40);
    const int nameEnd =
        static_cast<int>(std::ceil(row.nameLabel.getFont().getStringWidthFloat("Grid")));
    EXPECT_TRUE(row.tripletButton.isVisible());
    EXPECT_EQ(row.tripletButton.getParentComponent(), &row);
    EXPECT_EQ(row.tripletButton.getBounds(), juce::Rectangle<int>(nameEnd + 16, 0, 44, 16));

    // The parameter reaches both widgets: "1/8 Bar T" is "1/8 Bar" with T on.
    processor.setParameterValue(paramIds::grid, 10.0f);
    EXPECT_EQ(row.box.getText(), "1/8 Bar");
    EXPECT_TRUE(row.tripletButton.getToggleState());

    // And the widgets reach the parameter: T off gives the straight grid.
    row.tripletButton.setToggleState(false, juce::sendNotificationSync);
    EXPECT_EQ(raw(paramIds::grid), 4.0f);
    row.box.setSelectedId(2, juce::sendNotificationSync);
    EXPECT_EQ(raw(paramIds::grid), 1.0f);
}

TEST_F(ChoiceRowFixture, AnIdThatNamesNoChoiceGetsNoItems)
{
    quill::ChoiceRow unknown(processor.apvts, "nosuchparameter", "Nothing");
    EXPECT_EQ(unknown.box.getNumItems(), 0);

    // A parameter that is no choice is still followed, with nothing to show for it.
    quill::ChoiceRow notAChoice(processor.apvts, paramIds::slew, "Slew");
    EXPECT_EQ(notAChoice.box.getNumItems(), 0);
    processor.setParameterValue(paramIds::slew, 40.0f);
    EXPECT_EQ(notAChoice.box.getSelectedId(), 0);
    EXPECT_EQ(notAChoice.box.getText(), "");
    EXPECT_EQ(unknown.box.getText(), "");
}
