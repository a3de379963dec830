/*
 * Checks the preset bar from its text functions up to its painted row in the header. The text
 * functions are called directly, while the other tests run a real processor over a temporary user
 * folder. A bar lists user presets when it is built, so files are written first, and a preset
 * loaded straight on the processor shows after a refresh. Choosing an item with a synchronous
 * notification loads it within the call. Arrow steps move the selector at once but load from the
 * message loop, so tests that check such a load pump messages before they look at the processor.
 */
#include "editor/HeaderBar.h"
#include "look/QuillLookAndFeel.h"
#include "processor/ParameterIds.h"
#include "tests/editor/EditorParts.h"
#include "tests/presets/PresetBarTestKit.h"

#include <string>

namespace
{
using presetParts::button;
using presetParts::caption;
using quill::testing::PresetBarFixture;

// Adds two views of the selector's menu to the fixture, both as lists of strings in one format, so
// that a single comparison covers order, ids, headings and separators. The item with id 3 reads "3
// " and its name, and a heading reads "heading FACTORY".
class PresetBarTest : public PresetBarFixture
{
protected:
    // The selector's menu, entry by entry, as the toolkit walks it.
    std::vector<std::string> walkMenu()
    {
        std::vector<std::string> entries;
        // The iterator stays on the top level, since it does not enter submenus unless asked to.
        for (juce::PopupMenu::MenuItemIterator it(*selector().getRootMenu()); it.next();)
        {
            const auto& item = it.getItem();
            if (item.isSeparator)
                entries.push_back("separator");
            else if (item.isSectionHeader)
                entries.push_back("heading " + item.text.toStdString());
            else
                entries.push_back(std::to_string(item.itemID) + " " + item.text.toStdString());
        }
        return entries;
    }

    // Builds the expected factory part from the processor's own list. Ids are the row plus one,
    // because a combo box keeps 0 for "nothing selected": row 0 gets id 1 and row 109 gets id 110.
    std::vector<std::string> factoryMenu()
    {
        std::vector<std::string> entries{"heading FACTORY"};
        for (int row = 0; row < processor.getNumFactoryPresets(); ++row)
            entries.push_back(std::to_string(row + 1) + " " +
                              processor.getFactoryPresetName(row).toStdString());
        return entries;
    }

    // Undoes the plus one of factoryMenu(), so id 3 asks for index 2. It holds for factory ids
    // only; ids from 1000 up belong to user presets.
    juce::String factoryName(int id) { return processor.getFactoryPresetName(id - 1); }
};
} // namespace

TEST(PresetBar, ShowsTheNameOrInitAndMarksAChangedSound)
{
    struct Case
    {
        const char* name;
        bool modified;
        const char* text;
    };
    // Empty and given names, each unchanged and changed. An empty name still gets the marker,
    // behind the word that stands in for it.
    for (const auto& c :
         {Case{"", false, "Init"}, Case{"", true, "Init *"},
          Case{"Tape Drift", false, "Tape Drift"}, Case{"Tape Drift", true, "Tape Drift *"}})
        EXPECT_EQ(quill::PresetBar::displayText(c.name, c.modified), c.text);
}

// The function takes the question "does this text fit?" as a callable, so the test can count
// characters instead of measuring a font and expect exact cuts.
TEST(PresetBar, ShortensALongNameButNeverTheModifiedMarker)
{
    // One character, so it takes one place of the room below, and the ellipsis with " *" takes
    // three.
    const juce::String ellipsis = juce::String::charToString(0x2026);
    const juce::String longName = "A very long user preset name that goes on";
    struct Case
    {
        juce::String name;
        bool modified;
        int room; // characters the selector shows whole
        juce::String text;
    };
    // With room 20, 17 characters of the name would fit beside those three, but the 17th is a
    // space and is dropped, which leaves 16 + 3 = 19. With room 21 the 18th character, "p", fits
    // too: 18 + 3 = 21. "Init *" needs 6, so room 5 keeps two letters: 2 + 3 = 5. In the last case
    // even one letter makes 4 in a room of 3.
    const Case cases[] = {
        {"Tape Drift", true, 40, "Tape Drift *"},
        {longName, false, 20, longName}, // no marker: the look cuts the end itself
        {longName, true, 60, longName + " *"},
        {longName, true, 20, "A very long user" + ellipsis + " *"}, // the cut's space goes too
        {longName, true, 21, "A very long user p" + ellipsis + " *"},
        {"", true, 5, "In" + ellipsis + " *"},
        {"Ab", true, 3, "A" + ellipsis + " *"}, // too narrow even for that: one character stays
    };
    for (const auto& c : cases)
    {
        // The limit is inclusive: a text of exactly `room` characters fits.
        const auto fits = [&c](const juce::String& text) { return text.length() <= c.room; };
        EXPECT_EQ(quill::PresetBar::fittedDisplayText(c.name, c.modified, fits), c.text)
            << c.name << " in " << c.room;
    }
}

TEST(PresetBar, NamesTheFileThatWouldNotLoad)
{
    const juce::File file("/home/someone/presets/Broken.QuillstreamPreset");
    EXPECT_EQ(quill::PresetBar::presetLoadErrorText(file),
              "The preset file is missing or unreadable:\n" + file.getFullPathName());
    // A default File has an empty path, so the message ends in a full stop instead of a colon and
    // a blank line.
    EXPECT_EQ(quill::PresetBar::presetLoadErrorText({}),
              "The preset file is missing or unreadable.");
}

TEST_F(PresetBarTest, ListsTheFactoryPresetsAloneWithoutUserPresets)
{
    makeBar();
    // Pinned because other tests here use index 109 and id 110 as the last factory preset. If the
    // number of presets changes, those cases must change with it.
    ASSERT_EQ(processor.getNumFactoryPresets(), 110);
    EXPECT_EQ(walkMenu(), factoryMenu());
}

TEST_F(PresetBarTest, ListsTheUserPresetsSortedUnderTheirOwnHeading)
{
    // Written out of order and in mixed case on purpose. A sort by character code would put "beta"
    // after "Gamma", since capitals come before small letters; the expected order ignores case.
    for (const auto* name : {"beta", "Alpha", "Gamma"})
        writeUserPreset(name);
    makeBar();

    auto expected = factoryMenu();
    // User ids start at 1000 whatever the number of factory presets, and count on in sorted order.
    for (const auto* entry : {"separator", "heading USER", "1000 Alpha", "1001 beta", "1002 Gamma"})
        expected.push_back(entry);
    EXPECT_EQ(walkMenu(), expected);

    // Each open of the library lists the folder afresh: after a new preset sorted in first, the
    // shown preset's item has another number, and the selector follows it there. (Outside an
    // editor the library shows nothing.)
    ASSERT_TRUE(processor.loadUserPreset(getUserPresetFile("beta")));
    // The preset was loaded on the processor, not through the bar, so the selector has to be told
    // to look again.
    bar->refreshPresetDisplay();
    ASSERT_EQ(selector().getSelectedId(), 1001);
    // Sorts before "Alpha" and so pushes "beta" from 1001 to 1002 once the folder is read again.
    writeUserPreset("Aardvark");
    selector().showPopup();
    EXPECT_EQ(selector().getSelectedId(), 1002);
    EXPECT_EQ(selector().getText(), "beta");
    EXPECT_EQ(presetParts::userItems(*bar),
              juce::StringArray({"Aardvark", "Alpha", "beta", "Gamma"}));
}

TEST_F(PresetBarTest, ShowsTheCurrentPresetAndSelectsItsItemWhileUnchanged)
{
    // A user preset named like factory preset 5 stands beside it; keys tell them apart.
    const auto twin = processor.getFactoryPresetName(4);
    writeUserPreset(twin);
    // Gives the twin a neighbour: stepping on from 1000 then reaches 1001 instead of wrapping to
    // 1.
    writeUserPreset("Zed");

    // The item last matched is where the arrows step from while the text selects no item: ">"
    // then goes to the one after it, or to the first item when none was matched.
    struct Case
    {
        const char* what;
        std::function<void(QuillstreamProcessor&)> setUp;
        juce::String text;
        int selectedId, nextFromNoItem;
    };
    // Has to run after a load in the cases below, because loading a preset leaves the sound
    // unmodified and would take the marker away again.
    const auto modify = [](QuillstreamProcessor& p)
    { p.setParameterValue(paramIds::amount, 0.3f); };
    // Key and name decide together. The twin's name with the user key selects 1000, with the
    // factory key 5, and without a key also the factory item 5. A changed preset selects no item,
    // as its text ends in " *", yet still counts as matched: from item 5 the next step goes to 6.
    const Case cases[] = {
        {"a factory preset", [](auto& p) { p.loadFactoryPreset(4); }, twin, 5, 6},
        {"a factory preset, changed",
         [&](auto& p)
         {
             p.loadFactoryPreset(4);
             modify(p);
         },
         twin + " *", 0, 6},
        // "Init" is no preset name: the toolkit selects the factory item of that text.
        {"no preset", [](auto& p) { p.setCurrentPreset({}, {}); }, "Init", 1, 1},
        {"no preset, changed",
         [&](auto& p)
         {
             p.setCurrentPreset({}, {});
             modify(p);
         },
         "Init *", 0, 1},
        {"the user twin",
         [](auto& p) { p.loadUserPreset(getUserPresetFile(p.getFactoryPresetName(4))); }, twin,
         1000, 1001},
        {"the factory twin by its key",
         [&](auto& p) { p.setCurrentPreset(twin, quill::factoryPresetKey(twin)); }, twin, 5, 6},
        {"a name without a key", [&](auto& p) { p.setCurrentPreset(twin, {}); }, twin, 5, 6},
        {"a key that matches no item",
         [](auto& p)
         { p.setCurrentPreset("Gone", quill::userPresetKey(getUserPresetFile("Gone"))); },
         "Gone", 0, 1},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        // New for each case, so that no item matched in an earlier case is remembered. The
        // processor is declared before the bar that refers to it and is therefore destroyed after
        // it.
        QuillstreamProcessor fresh;
        quill::PresetBar freshBar(fresh);
        c.setUp(fresh);
        freshBar.refreshPresetDisplay();

        auto& shown = presetParts::selector(freshBar);
        EXPECT_EQ(shown.getText(), c.text);
        EXPECT_EQ(shown.getSelectedId(), c.selectedId);

        // Nothing changed: the second refresh stops before it touches the selector.
        shown.setText("untouched", juce::dontSendNotification);
        freshBar.refreshPresetDisplay();
        EXPECT_EQ(shown.getText(), "untouched");

        // A text that selects no item: ">" steps from the item last matched. (The load it posts
        // never runs: the bar goes first.)
        ASSERT_EQ(shown.getSelectedId(), 0);
        ASSERT_TRUE(shown.keyPressed(juce::KeyPress(juce::KeyPress::downKey)));
        EXPECT_EQ(shown.getSelectedId(), c.nextFromNoItem);
    }
}

TEST_F(PresetBarTest, StepsThroughAllPresetsAndWrapsBothWays)
{
    struct Case
    {
        const char* what;
        bool withUserPresets;
        std::function<void(QuillstreamProcessor&)> setUp;
        int delta, expectedId;
    };
    // The index is captured by copy, because the returned function is stored in a case and called
    // long after this one has returned.
    const auto loadFactory = [](int index)
    { return [index](auto& p) { p.loadFactoryPreset(index); }; };
    const auto changed = [](int index)
    {
        return [index](QuillstreamProcessor& p)
        {
            p.loadFactoryPreset(index);
            p.setParameterValue(paramIds::amount, 0.3f);
        };
    };
    // No file of this name is written, so the key belongs to no item in the menu.
    const auto lostUserPreset = [](QuillstreamProcessor& p)
    { p.setCurrentPreset("Gone", quill::userPresetKey(getUserPresetFile("Gone"))); };
    // Index 109 is id 110: the next item is 1 when the menu ends there, and 1000 when user presets
    // follow, across the gap in the ids. Index 4 is id 5, so its changed sound steps to 6 or 4
    // although the selector's own id is 0. With nothing matched, both directions go to the first
    // item.
    const Case cases[] = {
        {"last factory, next, no user presets", false, loadFactory(109), +1, 1},
        {"first factory, previous, no user presets", false, loadFactory(0), -1, 110},
        {"last factory, next, user presets", true, loadFactory(109), +1, 1000},
        {"first factory, previous, user presets", true, loadFactory(0), -1, 1001},
        {"last user preset, next", true,
         [](auto& p) { p.loadUserPreset(getUserPresetFile("Two")); }, +1, 1},
        {"a changed preset, next", false, changed(4), +1, 6},
        {"a changed preset, previous", true, changed(4), -1, 4},
        {"nothing matches, next", true, lostUserPreset, +1, 1},
        {"nothing matches, previous", true, lostUserPreset, -1, 1},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        // The temporary folder lasts for the whole test, so files from the case before would
        // otherwise still be listed.
        for (const auto& file : presetFolder().findChildFiles(juce::File::findFiles, false))
            file.deleteFile();
        if (c.withUserPresets)
            for (const auto* name : {"One", "Two"})
                writeUserPreset(name);

        QuillstreamProcessor fresh;
        // Set up before the bar is built, which finds the current preset by itself; no refresh is
        // needed here.
        c.setUp(fresh);
        quill::PresetBar freshBar(fresh);
        int loads = 0;
        freshBar.onPresetLoaded = [&] { ++loads; };
        const auto keyBefore = fresh.getPresetBrowserKey();

        // An arrow key steps as "<" and ">" do; only the notification, posted to the message
        // loop, loads.
        auto& shown = presetParts::selector(freshBar);
        ASSERT_TRUE(shown.keyPressed(
            juce::KeyPress(c.delta > 0 ? juce::KeyPress::downKey : juce::KeyPress::upKey)));
        // The selector has already moved at this point, but the processor still holds the old
        // preset.
        EXPECT_EQ(fresh.getPresetBrowserKey(), keyBefore);
        EXPECT_EQ(loads, 0);

        ASSERT_TRUE(quill::testing::pumpUntil([&] { return loads == 1; }));
        // "One" sorts before "Two", so they are 1000 and 1001. The processor records keys, not
        // ids, so the expected id is turned into a key first.
        const auto expectedKey =
            c.expectedId >= 1000
                ? quill::userPresetKey(getUserPresetFile(c.expectedId == 1000 ? "One" : "Two"))
                : quill::factoryPresetKey(factoryName(c.expectedId));
        EXPECT_EQ(fresh.getPresetBrowserKey(), expectedKey);
        EXPECT_EQ(shown.getSelectedId(), c.expectedId);
        // Also covers the changed presets: loading the neighbour drops the change.
        EXPECT_FALSE(fresh.isModified());
    }
}

TEST_F(PresetBarTest, ArrowButtonsAndArrowKeysLoadTheNeighbours)
{
    makeBar();
    int loads = 0;
    bar->onPresetLoaded = [&] { ++loads; };
    processor.loadFactoryPreset(9);
    bar->refreshPresetDisplay();

    struct Step
    {
        std::function<void()> action;
        int expectedId;
    };
    // Starts from index 9, which is id 10, and each step begins where the last one ended: 11, 10,
    // 11, 10. Clicks triggered in code are posted just as the key steps' loads are, so all four
    // wait for the message loop.
    const Step steps[] = {
        {[&] { button(*bar, "Load next preset").triggerClick(); }, 11},
        {[&] { button(*bar, "Load previous preset").triggerClick(); }, 10},
        {[&] { selector().keyPressed(juce::KeyPress(juce::KeyPress::downKey)); }, 11},
        {[&] { selector().keyPressed(juce::KeyPress(juce::KeyPress::upKey)); }, 10},
    };
    for (const auto& step : steps)
    {
        // The counter runs on over the steps, so each waits for one load more than it found.
        const int before = loads;
        step.action();
        ASSERT_TRUE(quill::testing::pumpUntil([&] { return loads == before + 1; }));
        EXPECT_EQ(processor.getPresetBrowserKey(), keyOfId(step.expectedId));
        EXPECT_EQ(selector().getSelectedId(), step.expectedId);
    }
}

TEST_F(PresetBarTest, LoadsTheChosenPresetThenRefreshes)
{
    writeUserPreset("Mine");
    makeBar();
    // The header hears of each load before the selector is refreshed: a change it makes when
    // told shows at once.
    int told = 0;
    bar->onPresetLoaded = [&]
    {
        // Changes the sound on the first load only. The marker then shows after that load and must
        // be gone after the second.
        if (++told == 1)
            processor.setParameterValue(paramIds::amount, 0.3f);
    };

    // The synchronous notification runs the load before the call returns, so the results can be
    // checked without pumping messages.
    selector().setSelectedId(3, juce::sendNotificationSync);
    EXPECT_EQ(told, 1);
    EXPECT_EQ(selector().getText(), factoryName(3) + " *");
    selector().setSelectedId(1000, juce::sendNotificationSync);

    EXPECT_EQ(told, 2);
    EXPECT_EQ(processor.getPresetBrowserKey(), quill::userPresetKey(getUserPresetFile("Mine")));
    EXPECT_EQ(selector().getText(), "Mine");
    EXPECT_EQ(selector().getSelectedId(), 1000);
    EXPECT_TRUE(boxes.shown.empty());
}

TEST_F(PresetBarTest, SaysSoWhenAUserPresetCannotBeLoadedAndShowsTheCurrentOneAgain)
{
    writeUserPreset("Doomed");
    struct Case
    {
        const char* what;
        std::function<void(QuillstreamProcessor&)> setUp;
        juce::String shownAfter;
        int selectedAfter;
    };
    const Case cases[] = {
        {"from a factory preset", [](auto& p) { p.loadFactoryPreset(4); },
         processor.getFactoryPresetName(4), 5},
        {"from a preset without an item",
         [](auto& p)
         { p.setCurrentPreset("Gone", quill::userPresetKey(getUserPresetFile("Gone"))); },
         "Gone", 0},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        // Each case deletes the file further down, so it must be there again before the next bar
        // reads the folder.
        writeUserPreset("Doomed");
        QuillstreamProcessor fresh;
        c.setUp(fresh);
        quill::PresetBar freshBar(fresh);
        quill::testing::RecordedBoxes recorded;
        recorded.installIn(freshBar.messageBoxes);
        auto& shown = presetParts::selector(freshBar);
        int loads = 0;
        freshBar.onPresetLoaded = [&] { ++loads; };
        const auto keyBefore = fresh.getPresetBrowserKey();

        ASSERT_TRUE(getUserPresetFile("Doomed").deleteFile()); // after the list was read
        // The menu still has the item, so the selector moves to 1000 before the load fails and has
        // to be put back.
        shown.setSelectedId(1000, juce::sendNotificationSync);

        // Stops the test here if no box was recorded, since the lines below read the first one.
        ASSERT_EQ(recorded.shown.size(), 1u);
        EXPECT_FALSE(recorded.shown[0].question);
        EXPECT_EQ(recorded.shown[0].title, "Preset not loaded");
        EXPECT_EQ(recorded.shown[0].message, "The preset file is missing or unreadable:\n" +
                                                 getUserPresetFile("Doomed").getFullPathName());
        EXPECT_EQ(recorded.shown[0].associated, &freshBar);
        EXPECT_EQ(loads, 0);
        EXPECT_EQ(fresh.getPresetBrowserKey(), keyBefore);
        EXPECT_EQ(shown.getText(), c.shownAfter);
        EXPECT_EQ(shown.getSelectedId(), c.selectedAfter);

        // The failed preset stays the arrows' starting point until another preset is loaded:
        // ">" goes on past it (the last item) to the first. (The loads these steps post never
        // run: the bar goes first.)
        ASSERT_TRUE(shown.keyPressed(juce::KeyPress(juce::KeyPress::downKey)));
        // In the first case the selector shows item 5 again, so a step from the shown item would
        // have given 6. Getting 1 proves that the step started from 1000.
        EXPECT_EQ(shown.getSelectedId(), 1);
        fresh.loadFactoryPreset(2);
        freshBar.refreshPresetDisplay();
        EXPECT_EQ(shown.getSelectedId(), 3);
        ASSERT_TRUE(shown.keyPressed(juce::KeyPress(juce::KeyPress::downKey)));
        EXPECT_EQ(shown.getSelectedId(), 4);
    }
}

TEST_F(PresetBarTest, TellsTheHeaderWhenItLoadedAPreset)
{
    // The header has a preset bar of its own, so this test does not call makeBar().
    quill::HeaderBar header(processor);
    int told = 0;
    header.onPresetChanged = [&] { ++told; };
    auto& row = editorParts::presetBar(header);
    presetParts::selector(row).setSelectedId(7, juce::sendNotificationSync);
    EXPECT_EQ(told, 1);
    EXPECT_EQ(processor.getPresetName(), factoryName(7));
}

TEST_F(PresetBarTest, OpeningTheSelectorOutsideAnEditorShowsNothingAndCanBeAskedAgain)
{
    makeBar();
    // The second round fails if the first leaves the selector marked as open.
    for (int attempt = 0; attempt < 2; ++attempt)
    {
        SCOPED_TRACE(attempt);
        // Return asks the combo box to open: it marks itself open and posts the request.
        ASSERT_TRUE(selector().keyPressed(juce::KeyPress(juce::KeyPress::returnKey)));
        EXPECT_TRUE(selector().isPopupActive());
        ASSERT_TRUE(quill::testing::pumpUntil([&] { return !selector().isPopupActive(); }));
        EXPECT_EQ(juce::ModalComponentManager::getInstance()->getNumModalComponents(), 0);
    }
}

TEST_F(PresetBarTest, CentresItsRowLeftOfSave)
{
    makeBar();
    // The parts touch each other: 4 + 58 = 62, + 28 = 90, + 252 = 342, + 28 = 370, which leaves 20
    // px before SAVE at 390.
    bar->setSize(460, 30);
    EXPECT_EQ(button(*bar, "Save preset").getBounds(), juce::Rectangle<int>(390, 0, 70, 30));
    EXPECT_EQ(caption(*bar).getBounds(), juce::Rectangle<int>(4, 0, 58, 30));
    EXPECT_EQ(button(*bar, "Load previous preset").getBounds(),
              juce::Rectangle<int>(62, 0, 28, 30));
    EXPECT_EQ(selector().getBounds(), juce::Rectangle<int>(90, 0, 252, 30));
    EXPECT_EQ(button(*bar, "Load next preset").getBounds(), juce::Rectangle<int>(342, 0, 28, 30));

    // Widths too small for the whole row. Parts may shrink to nothing but not to a negative width.
    for (const int width : {0, 10, 60, 131, 200})
    {
        SCOPED_TRACE(width);
        bar->setSize(width, 30);
        for (auto* child : bar->getChildren())
        {
            EXPECT_GE(child->getWidth(), 0);
            // A part that starts beyond the bar's edge passes only with no width: its right edge
            // may then not exceed its own left one.
            EXPECT_LE(child->getRight(), std::max(width, child->getX()));
        }
    }
}

TEST_F(PresetBarTest, NamesItsControlsAndLeavesHoverHelpToTheirTooltips)
{
    makeBar();
    auto& save = button(*bar, "Save preset");
    auto& previous = button(*bar, "Load previous preset");
    auto& next = button(*bar, "Load next preset");
    struct Case
    {
        juce::Component* control;
        juce::String text, name, tooltip;
    };
    // The selector's text stays empty here because it is compared for buttons only.
    const Case cases[] = {
        {&selector(),
         {},
         "Browse presets",
         "Open the full preset library: packs, motion previews, search and favorites"},
        {&save, "SAVE", "Save preset", "Save the current sound, including your hand-drawn motion"},
        {&previous, "<", "Load previous preset",
         "Load the previous preset. Open the library to explore a bank or your favorites."},
        {&next, ">", "Load next preset",
         "Load the next preset. Open the library to explore a bank or your favorites."},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.control->getName(), c.name);
        EXPECT_EQ(dynamic_cast<juce::SettableTooltipClient*>(c.control)->getTooltip(), c.tooltip);
        if (auto* button = dynamic_cast<juce::Button*>(c.control))
        {
            EXPECT_EQ(button->getButtonText(), c.text);
        }
        EXPECT_FALSE(c.control->getProperties().contains("helpText"));
    }
    EXPECT_EQ(caption(*bar).getText(), "Preset");
    EXPECT_EQ(selector().getJustificationType().getFlags(), juce::Justification::centred);
    EXPECT_TRUE(save.isEnabled());

    // Label, selector, SAVE, "<", ">", bottom to top; the bar's own empty parts take no clicks.
    const juce::Component* order[] = {&caption(*bar), &selector(), &save, &previous, &next};
    ASSERT_EQ(bar->getNumChildComponents(), 5);
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(bar->getChildComponent(i), order[i]) << i;
    // Both start as the opposite of what is expected, so the call has to write each of them for
    // the checks to pass.
    bool self = true, children = false;
    bar->getInterceptsMouseClicks(self, children);
    EXPECT_FALSE(self);
    EXPECT_TRUE(children);
}

TEST_F(PresetBarTest, DrawsTheHeadersPresetRowPlainAndModifiedShortAndLong)
{
    // As long as a name may be: the marker must stay in sight all the same.
    const juce::String longName = "Slow tidal drift over the late night harbour with a long tail";
    writeUserPreset(longName);
    quill::QuillLookAndFeel lookAndFeel;
    quill::HeaderBar header(processor);
    header.setLookAndFeel(&lookAndFeel);
    header.setSize(1100, 46);
    auto& selector = presetParts::selector(editorParts::presetBar(header));
    // The bar's place in the header with 8 px more on each side, so that the picture shows some of
    // its surroundings.
    const auto row = editorParts::presetBar(header).getBounds().expanded(8, 8);

    struct State
    {
        bool user, modified;
    };
    // The order matters at the end: the long, modified user preset comes last and is still loaded
    // when the header is made narrower.
    const State states[] = {{false, false}, {false, true}, {true, false}, {true, true}};
    constexpr int scale = 2;
    const int rows = static_cast<int>(std::size(states));
    juce::Image sheet(juce::Image::ARGB, row.getWidth() * scale, row.getHeight() * scale * rows,
                      true);
    {
        juce::Graphics g(sheet);
        for (int k = 0; k < rows; ++k)
        {
            const auto& state = states[k];
            SCOPED_TRACE(testing::Message()
                         << "user " << state.user << ", modified " << state.modified);
            // Every round loads afresh, which also clears the change made in the round before.
            if (state.user)
                ASSERT_TRUE(processor.loadUserPreset(getUserPresetFile(longName)));
            else
                processor.loadFactoryPreset(4);
            if (state.modified)
                processor.setParameterValue(paramIds::amount, 0.3f);
            header.update({});
            const auto name = state.user ? longName : processor.getFactoryPresetName(4);
            const auto text = selector.getText();
            if (!state.modified)
                EXPECT_EQ(text, name); // the item's own text; the look cuts it as it must
            else if (!state.user)
                EXPECT_EQ(text, name + " *");
            else
            {
                EXPECT_TRUE(text.endsWith(juce::String::charToString(0x2026) + " *")) << text;
                // The last three characters are the ellipsis, the space and the star; what is left
                // must be the beginning of the name.
                EXPECT_TRUE(name.startsWith(text.dropLastCharacters(3))) << text;
                EXPECT_TRUE(selector.showsWhole(text)) << text;
            }

            // Clip region and transform add up in the context, so each row starts again from the
            // saved state.
            juce::Graphics::ScopedSaveState saved(g);
            // Set before the transform, so it is in pixels of the sheet. The whole header is
            // painted below, and without the clip it would spill over the other rows.
            g.reduceClipRegion(0, k * row.getHeight() * scale, sheet.getWidth(),
                               row.getHeight() * scale);
            // Applied in this order, the row's corner goes to the origin, the picture is doubled,
            // and then it moves down to its place. The last offset is already in scaled pixels, so
            // it must come after the scaling.
            g.addTransform(juce::AffineTransform::translation(static_cast<float>(-row.getX()),
                                                              static_cast<float>(-row.getY()))
                               .scaled(static_cast<float>(scale))
                               .translated(0.0f, static_cast<float>(k * row.getHeight() * scale)));
            header.paintEntireComponent(g, false);
        }
    }
    EXPECT_TRUE(quill::testing::writeTestImage(sheet, "header-preset-row.png"));

    // A narrower bar fits the text afresh.
    header.setSize(700, 46);
    // No update is called after the resize, so the new cut comes from the layout alone.
    EXPECT_TRUE(selector.getText().endsWith(" *"));
    EXPECT_TRUE(selector.showsWhole(selector.getText())) << selector.getText();
    // The header does not own the look and feel, so it lets go of it before the two locals are
    // destroyed.
    header.setLookAndFeel(nullptr);
}
