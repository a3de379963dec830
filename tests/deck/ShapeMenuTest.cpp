// The LOAD SHAPE menu walked item by item, and the texts that SAVE SHAPE shows.

#include "deck/ShapeMenu.h"

#include "processor/BuiltInShapes.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
struct MenuLine
{
    int id;
    juce::String text;
    bool header;
    bool enabled;
    bool ticked;
    const juce::PopupMenu* subMenu; // lives as long as the menu walked
};

std::vector<MenuLine> linesOf(const juce::PopupMenu& menu)
{
    std::vector<MenuLine> lines;
    for (juce::PopupMenu::MenuItemIterator it(menu); it.next();)
    {
        const auto& item = it.getItem();
        lines.push_back({item.itemID, item.text, item.isSectionHeader, item.isEnabled,
                         item.isTicked, item.subMenu.get()});
    }
    return lines;
}

juce::String utf8(const char* text)
{
    return juce::String::fromUTF8(text);
}

// A plain item that can be chosen: its id and text, enabled, never ticked, no sub-menu.
void expectChoice(const MenuLine& line, int id, const juce::String& text)
{
    SCOPED_TRACE(text);
    EXPECT_EQ(line.id, id);
    EXPECT_EQ(line.text, text);
    EXPECT_TRUE(line.enabled);
    EXPECT_FALSE(line.ticked);
    EXPECT_FALSE(line.header);
    EXPECT_EQ(line.subMenu, nullptr);
}
} // namespace

TEST(ShapeMenu, ListsFourShapesAndThirteenGroupsUnderBuiltInThenThePlaceholderUnderSaved)
{
    const auto lines = linesOf(quill::buildShapeMenu({}));
    ASSERT_EQ(lines.size(), 1u + 4u + 13u + 1u + 1u);

    EXPECT_TRUE(lines[0].header);
    EXPECT_EQ(lines[0].text, "BUILT-IN");
    const char* const topLevel[] = {"Drag then run", "Slow to fast", "One swing", "Half and half"};
    for (int k = 0; k < 4; ++k)
        expectChoice(lines[static_cast<size_t>(1 + k)], 1 + k, topLevel[k]);
    for (size_t k = 5; k < 18; ++k)
    {
        EXPECT_NE(lines[k].subMenu, nullptr) << k;
        EXPECT_TRUE(lines[k].enabled) << k;
    }

    EXPECT_TRUE(lines[18].header);
    EXPECT_EQ(lines[18].text, "SAVED");
    EXPECT_EQ(lines[19].id, 999);
    EXPECT_EQ(lines[19].text, "nothing saved yet");
    EXPECT_FALSE(lines[19].enabled);
}

TEST(ShapeMenu, GroupsTheOtherShapesInIndexOrderWithoutHeaders)
{
    struct Group
    {
        const char* title;
        int firstId, lastId;
        const char* firstName;
        const char* lastName;
    };
    const Group groups[] = {
        {"Beat accents", 5, 12, "Downbeat dip", "Three three two"},
        {"Triplets & shuffle", 13, 18, "Triplet first", "Shuffle pocket"},
        {"Motion curves", 19, 23, "Late brake", "Staircase"},
        {"Pocket Players", 24, 31, "Kick bloom", "Hand drum dialogue"},
        {"Human Touch", 32, 39, "Piano rubato", "Chord arrival"},
        {"Broken Rhythm", 40, 47, "Dembow elastic", "Last beat fill"},
        {"Organic Motion", 48, 52, "Behind the beat", "Four-bar rubato"},
        {"Leads & Buses", 53, 57, "Analog drift", "Pad pitch gate"},
        {"Trap & Electronic", 58, 62, "Dive and slide", "Pitch pump"},
        {"Swing & feel", 63, 65, "Swing pair", "Push and pull"},
        {"Experimental", 66, 70, "Near stop orbit", "Beat sirens"},
        {"Transitions & FX", 71, 75, "Tape stop", "Slow motion impact"},
        {"Mechanical", 76, 79, "Octave gears", "Binary rhythm"},
    };

    const auto menu = quill::buildShapeMenu({});
    const auto lines = linesOf(menu);
    ASSERT_GE(lines.size(), 18u);
    for (size_t g = 0; g < std::size(groups); ++g)
    {
        const auto& group = groups[g];
        const auto& line = lines[5 + g];
        SCOPED_TRACE(group.title);
        EXPECT_EQ(line.text, utf8(group.title));
        ASSERT_NE(line.subMenu, nullptr);

        const auto items = linesOf(*line.subMenu);
        ASSERT_EQ(static_cast<int>(items.size()), group.lastId - group.firstId + 1);
        for (size_t k = 0; k < items.size(); ++k)
        {
            const int id = group.firstId + static_cast<int>(k);
            expectChoice(items[k], id, utf8(factoryShapeName(id - 1)));
        }
        EXPECT_EQ(items.front().text, utf8(group.firstName));
        EXPECT_EQ(items.back().text, utf8(group.lastName));
    }
}

TEST(ShapeMenu, GivesEachSavedNameTheIdOfItsPlaceInTheList)
{
    const auto lines = linesOf(quill::buildShapeMenu({"a shape", "B shape", "~My Shape"}));
    ASSERT_EQ(lines.size(), 1u + 4u + 13u + 1u + 3u);
    EXPECT_EQ(lines[18].text, "SAVED");
    const char* const names[] = {"a shape", "B shape", "~My Shape"};
    for (int k = 0; k < 3; ++k)
        expectChoice(lines[static_cast<size_t>(19 + k)], 1000 + k, names[k]);
}

TEST(ShapeSaveTexts, GiveTheReasonOfEachCodeAfterTheNameAsTyped)
{
    struct Case
    {
        int code;
        const char* reason;
    };
    const Case cases[] = {
        {0, ""},
        {1, "That name has no usable characters."},
        {2, "That name is too long."},
        {3, "The Shapes folder could not be created."},
        {4, "The file could not be written."},
        {5, "The file could not be written."},
        {-1, "The file could not be written."},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.code);
        EXPECT_EQ(quill::shapeSaveReason(c.code), c.reason);
    }

    EXPECT_EQ(quill::shapeNotSavedMessage(" a/b ", 2), "\" a/b \": That name is too long.");
    EXPECT_EQ(quill::replaceShapeMessage("My Shape"),
              "\"My Shape\" already exists. Replacing it cannot be undone.");
    EXPECT_STREQ(quill::shapeNotSavedTitle, "Shape not saved");
    EXPECT_STREQ(quill::replaceShapeTitle, "Replace shape?");
}
