// The preset browser's keys, pressed through the window as JUCE delivers them, with the keyboard
// focus in each of the three places that hand keys to the browser's handler: the search field,
// the result list and the browser itself.

#include "tests/presets/PresetBrowserTestKit.h"

#include <gtest/gtest.h>

#include <array>

using namespace quill::testing;
using Browser = quill::PresetBrowser;

namespace
{
// Where the keyboard focus is when the key arrives. The values index both doorNames and
// KeyCase::row, so the order must be the same in all three.
enum Door
{
    field,
    list,
    browser
};
constexpr std::array<const char*, 3> doorNames{"search field", "result list", "browser"};

constexpr int unchanged = -2; // the caret may go where the field takes it

// One key and what it must do from each door, starting from row 5 and caret 2. The last three
// members have defaults, so a case names them only when the key closes, moves the focus or flips
// the favorite.
struct KeyCase
{
    const char* name;
    juce::KeyPress key;
    std::array<int, 3> row; // the selected row afterwards, per door
    int caret;              // the search field's caret afterwards when it has the focus
    std::vector<int> loads; // rows loaded
    int closes = 0;
    bool focusInField = false;
    bool favoriteFlips = false;
};

// The text character is 0, so the key carries its code and modifiers but nothing to type.
juce::KeyPress press(int code, int modifiers = 0)
{
    return juce::KeyPress(code, juce::ModifierKeys(modifiers), 0);
}
} // namespace

TEST(PresetBrowserKeysOnScreen, ActTheSameFromEachPlaceThatHasTheFocus)
{
    if (!hasDisplay())
        GTEST_SKIP() << "no display to deliver keys";

    // Rows: 0 FACTORY, 1..110 the factory entries, 111 USER, 112 and 113 the user entries. The
    // list shows 5 rows, so a page is 4.
    BrowserFixture fixture(libraryEntries(2));
    auto& b = *fixture;
    FocusWindow window(1100, 504);
    window.add(b);
    auto& searchField = b.getSearchField();
    auto& resultList = presetParts::resultList(b);
    auto* peer = b.getPeer();
    ASSERT_NE(peer, nullptr);

    std::vector<int> loads;
    int closes = 0;
    b.onLoadPreset = [&](const quill::BrowserPreset& entry)
    {
        // Rows are recorded instead of keys, so the cases can name what they expect by number.
        loads.push_back(fixture.rowOf(entry.key));
        return true;
    };
    b.onClose = [&] { ++closes; };

    using K = juce::KeyPress;
    using M = juce::ModifierKeys;
    // Pages move by 4: 5 + 4 = 9 and 5 - 4 = 1. Home stops at 1 because row 0 is a heading. In the
    // search field, Home and End belong to the text: the row stays 5 and the caret goes to 0 or to
    // 4, the length of "late".
    const std::vector<KeyCase> cases{
        {"Down", press(K::downKey), {6, 6, 6}, 2, {}},
        {"Up", press(K::upKey), {4, 4, 4}, 2, {}},
        {"Home", press(K::homeKey), {5, 1, 1}, 0, {}},
        {"End", press(K::endKey), {5, 113, 113}, 4, {}},
        {"Page Down", press(K::pageDownKey), {5, 9, 9}, unchanged, {}},
        {"Page Up", press(K::pageUpKey), {5, 1, 1}, unchanged, {}},
        {"Alt+Right", press(K::rightKey, M::altModifier), {6, 6, 6}, 2, {6}},
        {"Alt+Left", press(K::leftKey, M::altModifier), {4, 4, 4}, 2, {4}},
        {"Alt+Shift+Right",
         press(K::rightKey, M::altModifier | M::shiftModifier),
         {6, 6, 6},
         2,
         {6}},
        {"Return", press(K::returnKey), {5, 5, 5}, 2, {5}},
        {"Ctrl+F", press('F', M::ctrlModifier), {5, 5, 5}, 2, {}, 0, true},
        {"Ctrl+f", press('f', M::ctrlModifier), {5, 5, 5}, 2, {}, 0, true},
        {"Escape", press(K::escapeKey), {5, 5, 5}, 2, {}, 1},
        {"Ctrl+D", press('D', M::ctrlModifier), {5, 5, 5}, 2, {}, 0, false, true},
        {"Ctrl+Shift+d",
         press('d', M::ctrlModifier | M::shiftModifier),
         {5, 5, 5},
         2,
         {},
         0,
         false,
         true},
    };

    for (const auto& c : cases)
    {
        for (const Door door : {field, list, browser})
        {
            SCOPED_TRACE(juce::String(c.name) + " from the " + doorNames[door]);
            // Set without a change message, so the list is not filtered and the row numbers hold.
            searchField.setText("late", false);
            // In the middle of the text, so that a move to either end can be seen.
            searchField.setCaretPosition(2);
            resultList.selectRow(5);
            loads.clear();
            closes = 0;
            const bool favorite = fixture.entryAt(5).favorite;
            juce::Component* target = door == field  ? static_cast<juce::Component*>(&searchField)
                                      : door == list ? static_cast<juce::Component*>(&resultList)
                                                     : static_cast<juce::Component*>(&b);
            ASSERT_TRUE(window.focus(*target));

            // The window hands the key to the focused component and then up through its parents,
            // so the field may use it before the browser does.
            EXPECT_TRUE(peer->handleKeyPress(c.key));
            pumpMessages(0); // anything the field posts arrives now

            EXPECT_EQ(resultList.getSelectedRow(), c.row[door]);
            // With the focus elsewhere the key must leave the caret where it was put.
            const int caret = door == field ? c.caret : 2;
            if (caret != unchanged)
            {
                EXPECT_EQ(searchField.getCaretPosition(), caret);
            }
            // The letters of Ctrl+F and Ctrl+D must not end up in the search text.
            EXPECT_EQ(searchField.getText(), "late");
            EXPECT_EQ(loads, c.loads);
            EXPECT_EQ(closes, c.closes);
            // Asks for the focus only in cases that set focusInField; the others pass whatever has
            // it.
            EXPECT_TRUE(!c.focusInField || searchField.hasKeyboardFocus(false));
            // The two flags combine as an exclusive or: an unstarred entry must be starred after a
            // flip and still unstarred without one.
            EXPECT_EQ(fixture.entryAt(5).favorite, favorite != c.favoriteFlips);
            // Takes the star off again, so that the next door starts from the same entry.
            if (fixture.entryAt(5).favorite)
                b.toggleFavorite(5);
        }
    }
}

// Calls the handler directly and names the door the key came from, so it needs no display. Escape
// counts as handled even though onClose is not set.
TEST(PresetBrowserKeys, TakeEscapeWithoutACloserAndLeaveOtherKeys)
{
    BrowserFixture fixture(libraryEntries(2));
    auto& b = *fixture;
    juce::Component* fieldDoor = &b.getSearchField();
    juce::Component* listDoor = &presetParts::resultList(b);

    for (auto* door : {fieldDoor, listDoor, static_cast<juce::Component*>(&b)})
    {
        SCOPED_TRACE(door->getName());
        EXPECT_TRUE(b.keyPressed(press(juce::KeyPress::escapeKey), door));
        // Refused keys go on to whatever else may want them, which is how letters reach the search
        // field. Modifiers have to match as well: Shift+Escape, Ctrl+Down, Shift+Return and D
        // without Ctrl are all left alone.
        EXPECT_FALSE(b.keyPressed(press('q'), door));
        EXPECT_FALSE(b.keyPressed(
            press(juce::KeyPress::escapeKey, juce::ModifierKeys::shiftModifier), door));
        EXPECT_FALSE(
            b.keyPressed(press(juce::KeyPress::downKey, juce::ModifierKeys::ctrlModifier), door));
        EXPECT_FALSE(b.keyPressed(
            press(juce::KeyPress::returnKey, juce::ModifierKeys::shiftModifier), door));
        EXPECT_FALSE(b.keyPressed(press('D'), door));
    }
    // From the field, Home is left for the caret; without a door the browser takes it.
    EXPECT_FALSE(b.keyPressed(press(juce::KeyPress::homeKey), fieldDoor));
    EXPECT_TRUE(b.keyPressed(press(juce::KeyPress::homeKey)));
}

TEST(PresetBrowserKeys, JumpFromNoSelectionAndSkipAHeadingTarget)
{
    BrowserFixture fixture(libraryEntries(2));
    auto& b = *fixture;
    auto& list = presetParts::resultList(b);
    juce::Component host;
    // The list needs a real size, since the page step depends on how many rows it shows.
    host.setSize(1100, 504);
    host.addAndMakeVisible(b);
    b.setBounds(host.getLocalBounds());

    // Page Down with nothing selected lands on row step - 1 = 3.
    list.deselectAllRows();
    EXPECT_TRUE(b.keyPressed(press(juce::KeyPress::pageDownKey)));
    EXPECT_EQ(presetParts::resultList(b).getSelectedRow(), 3);

    // A page that ends on the USER heading moves on to the entry below it.
    list.selectRow(107);
    // 107 + 4 = 111 is the heading, hence 112. The next page would end at 116, beyond the last
    // row, and stops at 113.
    EXPECT_TRUE(b.keyPressed(press(juce::KeyPress::pageDownKey)));
    EXPECT_EQ(presetParts::resultList(b).getSelectedRow(), 112);
    EXPECT_TRUE(b.keyPressed(press(juce::KeyPress::pageDownKey)));
    EXPECT_EQ(presetParts::resultList(b).getSelectedRow(), 113);

    // An empty list takes the key and does nothing.
    BrowserFixture empty(std::vector<quill::BrowserPreset>{});
    for (const int key : {juce::KeyPress::homeKey, juce::KeyPress::endKey,
                          juce::KeyPress::pageDownKey, juce::KeyPress::downKey})
        EXPECT_TRUE(empty->keyPressed(press(key)));
    EXPECT_EQ(empty->selectedPreset(), nullptr);
    host.removeChildComponent(&b);
}
