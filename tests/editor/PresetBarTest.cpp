/*
 * Tests the preset bar against a real processor: its text, its list, the way selector and
 * processor follow each other, the arrows and the layout. A choice in the selector loads a preset
 * into the processor and calls onPresetLoaded. Changes made directly on the processor reach the
 * bar here through refreshPresetDisplay(), which the tests call themselves. Selector ids are
 * preset indices plus one, and id 0 means that no entry is selected.
 */
#include "presets/PresetBar.h"

#include "processor/ParameterIds.h"
#include "processor/QuillstreamProcessor.h"
#include "tests/support/gui/GuiTestSupport.h"

#include <gtest/gtest.h>

namespace quill
{
// Returns the bar's own widgets by reference, so tests can click and read them as a user would.
struct PresetBarTestAccess
{
    static juce::ComboBox& selector(PresetBar& bar) { return bar.selector; }
    static juce::Label& label(PresetBar& bar) { return bar.presetLabel; }
    static juce::TextButton& save(PresetBar& bar) { return bar.saveButton; }
    static juce::TextButton& previous(PresetBar& bar) { return bar.previousButton; }
    static juce::TextButton& next(PresetBar& bar) { return bar.nextButton; }
};
} // namespace quill

namespace
{
using Access = quill::PresetBarTestAccess;

class PresetBarTest : public testing::Test
{
protected:
    juce::ComboBox& selector() { return Access::selector(bar); }

    // Declared before the bar, which is built on it, so it is also destroyed after the bar.
    QuillstreamProcessor processor;
    quill::PresetBar bar{processor};
};
} // namespace

// An empty name shows as "Init", and a changed sound adds " *" to either form.
TEST(PresetBar, ShowsTheNameOrInitAndMarksAChangedSound)
{
    struct Case
    {
        const char* name;
        bool modified;
        const char* text;
    };
    for (const auto& c :
         {Case{"", false, "Init"}, Case{"", true, "Init *"},
          Case{"Tape Drift", false, "Tape Drift"}, Case{"Tape Drift", true, "Tape Drift *"}})
        EXPECT_EQ(quill::PresetBar::displayText(c.name, c.modified), c.text);
}

TEST_F(PresetBarTest, ListsTheFactoryPresetsUnderTheirHeading)
{
    // ComboBox leaves headings out of its item count, so rows match preset indices. Ids start at 1
    // because 0 stands for no selection.
    ASSERT_EQ(selector().getNumItems(), processor.getNumFactoryPresets());
    for (int row = 0; row < processor.getNumFactoryPresets(); ++row)
    {
        EXPECT_EQ(selector().getItemId(row), row + 1);
        EXPECT_EQ(selector().getItemText(row), processor.getFactoryPresetName(row));
    }
    EXPECT_EQ(Access::label(bar).getText(), "Preset");
    EXPECT_EQ(Access::save(bar).getButtonText(), "SAVE");
    EXPECT_FALSE(Access::save(bar).isEnabled()); // saving comes with the preset library
}

// Index 4 appears as id 5. After a parameter change the text gains " *", matches no entry, and the
// selected id drops to 0.
TEST_F(PresetBarTest, FollowsTheProcessorsPresetAndItsChanges)
{
    processor.loadFactoryPreset(4);
    bar.refreshPresetDisplay();
    EXPECT_EQ(selector().getSelectedId(), 5);
    EXPECT_EQ(selector().getText(), processor.getFactoryPresetName(4));

    processor.setParameterValue(paramIds::amount, 0.123f);
    bar.refreshPresetDisplay();
    EXPECT_EQ(selector().getSelectedId(), 0);
    EXPECT_EQ(selector().getText(), processor.getFactoryPresetName(4) + " *");
}

TEST_F(PresetBarTest, LoadsTheChosenPresetAndTellsTheHeader)
{
    int told = 0;
    bar.onPresetLoaded = [&] { ++told; };
    // The synchronous notification loads the preset before this call returns, so the count can be
    // checked at once. Id 3 is index 2.
    selector().setSelectedId(3, juce::sendNotificationSync);
    EXPECT_EQ(told, 1);
    EXPECT_EQ(processor.getPresetName(), processor.getFactoryPresetName(2));
    EXPECT_EQ(selector().getText(), processor.getFactoryPresetName(2));
}

// The count tells the steps apart: the selection makes it 1, then each arrow click adds one, up to
// 4.
TEST_F(PresetBarTest, ArrowsStepThroughThePresetsAndWrap)
{
    const int last = processor.getNumFactoryPresets();
    int told = 0;
    bar.onPresetLoaded = [&] { ++told; };

    selector().setSelectedId(last, juce::sendNotificationSync);
    // triggerClick() posts the click, so the result is there only after messages have been pumped.
    // From the last preset, next wraps to index 0, and previous then wraps back to last - 1.
    Access::next(bar).triggerClick();
    ASSERT_TRUE(quill::testing::pumpUntil([&] { return told == 2; }));
    EXPECT_EQ(processor.getPresetName(), processor.getFactoryPresetName(0));

    Access::previous(bar).triggerClick();
    ASSERT_TRUE(quill::testing::pumpUntil([&] { return told == 3; }));
    EXPECT_EQ(processor.getPresetName(), processor.getFactoryPresetName(last - 1));

    // With the marker shown no entry is selected: the step starts from the last loaded preset.
    processor.setParameterValue(paramIds::amount, 0.321f);
    bar.refreshPresetDisplay();
    ASSERT_EQ(selector().getSelectedId(), 0);
    // The bar was at index last - 1 before the change, so one step back must give last - 2, even
    // though the selector reports no selection.
    Access::previous(bar).triggerClick();
    ASSERT_TRUE(quill::testing::pumpUntil([&] { return told == 4; }));
    EXPECT_EQ(processor.getPresetName(), processor.getFactoryPresetName(last - 2));
}

TEST_F(PresetBarTest, CentresItsRowLeftOfSave)
{
    // SAVE takes the right 70 px, from 390 to 460. The rest of the row is 58 + 28 + 252 + 28 = 366
    // px wide and runs from 4 to 370 without gaps between its parts.
    bar.setSize(460, 30);
    EXPECT_EQ(Access::save(bar).getBounds(), juce::Rectangle<int>(390, 0, 70, 30));
    EXPECT_EQ(Access::label(bar).getBounds(), juce::Rectangle<int>(4, 0, 58, 30));
    EXPECT_EQ(Access::previous(bar).getBounds(), juce::Rectangle<int>(62, 0, 28, 30));
    EXPECT_EQ(selector().getBounds(), juce::Rectangle<int>(90, 0, 252, 30));
    EXPECT_EQ(Access::next(bar).getBounds(), juce::Rectangle<int>(342, 0, 28, 30));

    bar.setSize(10, 30); // too narrow: nothing goes below zero width
    for (auto* c : bar.getChildren())
        EXPECT_GE(c->getWidth(), 0);
}
