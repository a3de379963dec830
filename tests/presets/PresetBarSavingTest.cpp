// SAVE without its name dialog (that one needs a display: PresetBarOnScreenTest.cpp): what
// happens with the name the dialog hands over, and what the user is told.

#include "processor/ParameterIds.h"
#include "tests/presets/PresetBarTestKit.h"

namespace
{
// What the name dialog hands over: Save (1) or Cancel (0), with the name as typed.
void answerDialog(quill::PresetBar& bar, int result, const juce::String& typed)
{
    quill::PresetBarTestAccess::answerSaveDialog(bar, result, typed);
}

// SAVE, then Save with the name typed.
void saveAs(quill::PresetBar& bar, const juce::String& typed)
{
    answerDialog(bar, 1, typed);
}

class PresetBarSaving : public quill::testing::PresetBarFixture
{
protected:
    PresetBarSaving() { makeBar(); }

    // What the user is told about a failed save, or an empty text when nothing was said.
    juce::String onlyWarning()
    {
        if (boxes.shown.size() != 1 || boxes.shown[0].question ||
            boxes.shown[0].title != "Preset not saved" || boxes.shown[0].associated != bar.get())
            return {};
        return boxes.shown[0].message;
    }
};
} // namespace

TEST_F(PresetBarSaving, WordsEachRefusalAndFailure)
{
    using quill::PresetBar;
    const auto folder = presetFolder().getFullPathName();
    struct Case
    {
        int code;
        juce::String name, text;
    };
    const Case cases[] = {
        {saveNameUnusable, "???",
         "That name has no characters a file can be named with. Try letters, numbers, spaces or "
         "dashes."},
        {saveNameTooLong, juce::String::repeatedString("x", 65),
         "That name is longer than 64 characters."},
        {saveNameTooLong, "x", "That name is too long for a file name on this system."},
        {saveFolderUnavailable, "x", "The preset folder could not be created:\n" + folder},
        {saveWriteFailed, " Dri:ft? ",
         "The preset could not be written to:\n" + folder + "/Drift.QuillstreamPreset"},
        {9, "Odd", "The preset could not be written to:\n" + folder + "/Odd.QuillstreamPreset"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(PresetBar::presetSaveErrorText(c.code, c.name), c.text) << c.code;

    // Without a home folder there is no folder to name: never a path left empty.
    const ScopedEnvironmentVariable noConfigHome("XDG_CONFIG_HOME", std::nullopt);
    for (const char* home : {"", "/"})
    {
        const ScopedEnvironmentVariable noHome("HOME", std::string(home));
        EXPECT_EQ(PresetBar::presetSaveErrorText(saveFolderUnavailable, "x"),
                  "The preset folder could not be created: there is no home folder to hold it.")
            << home;
    }
}

TEST_F(PresetBarSaving, SavesANewNameAndShowsItAsTheCurrentPreset)
{
    writeUserPreset("Alpha");
    writeUserPreset("Zulu");
    processor.loadFactoryPreset(6);
    processor.setParameterValue(paramIds::amount, 0.3f);
    bar->refreshPresetDisplay();
    ASSERT_EQ(selector().getText(), processor.getFactoryPresetName(6) + " *");

    // What the dialog hands over; ":" and "?" cannot be in a file name, the spaces are trimmed.
    saveAs(*bar, "  Dri:ft?  ");

    EXPECT_TRUE(boxes.shown.empty());
    EXPECT_TRUE(getUserPresetFile("Drift").existsAsFile());
    EXPECT_EQ(selector().getText(), "Drift");
    EXPECT_EQ(selector().getSelectedId(), 1001); // between Alpha and Zulu
    EXPECT_EQ(processor.getPresetBrowserKey(), quill::userPresetKey(getUserPresetFile("Drift")));
    EXPECT_FALSE(processor.isModified());

    // The arrows step from the saved preset.
    int loads = 0;
    bar->onPresetLoaded = [&] { ++loads; };
    presetParts::button(*bar, "Load next preset").triggerClick();
    ASSERT_TRUE(quill::testing::pumpUntil([&] { return loads == 1; }));
    EXPECT_EQ(processor.getPresetBrowserKey(), quill::userPresetKey(getUserPresetFile("Zulu")));
}

TEST_F(PresetBarSaving, AsksBeforeReplacingAndReplacesOnlyOnYes)
{
    struct Case
    {
        const char* what;
        int answer;
        bool barAlive, replaced;
    };
    const Case cases[] = {
        {"Yes", 1, true, true},
        {"No", 0, true, false},
        {"Yes after the editor closed", 1, false, false},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        writeUserPreset("Keep");
        const auto file = getUserPresetFile("Keep");
        const auto before = file.loadFileAsString();
        makeBar();
        processor.loadFactoryPreset(12); // a different sound from the file's
        bar->refreshPresetDisplay();

        saveAs(*bar, "  Keep ");
        ASSERT_EQ(boxes.shown.size(), 1u);
        const auto asked = boxes.shown[0];
        EXPECT_TRUE(asked.question);
        EXPECT_EQ(asked.title, "Replace preset?");
        EXPECT_EQ(asked.message, "\"Keep\" already exists. Replacing it cannot be undone.");
        EXPECT_EQ(asked.associated, bar.get());
        EXPECT_EQ(file.loadFileAsString(), before); // nothing written before the answer

        if (!c.barAlive)
            bar.reset();
        asked.answer(c.answer);

        EXPECT_EQ(file.loadFileAsString() != before, c.replaced);
        const auto expectedKey = c.replaced
                                     ? quill::userPresetKey(file)
                                     : quill::factoryPresetKey(processor.getFactoryPresetName(12));
        EXPECT_EQ(processor.getPresetBrowserKey(), expectedKey);
        if (bar != nullptr)
        {
            EXPECT_EQ(selector().getText(),
                      c.replaced ? juce::String("Keep") : processor.getFactoryPresetName(12));
        }
        EXPECT_EQ(boxes.shown.size(), 1u); // a success is not reported
        boxes.shown.clear();
    }
}

TEST_F(PresetBarSaving, IgnoresBlankNamesAndCancel)
{
    for (const auto& [result, name] :
         {std::pair<int, juce::String>{1, ""}, {1, " \t "}, {0, "Cancelled"}})
        answerDialog(*bar, result, name);
    EXPECT_TRUE(boxes.shown.empty());
    EXPECT_TRUE(listUserPresets().isEmpty());
}

TEST_F(PresetBarSaving, RefusesATooLongNameWithoutAskingToReplace)
{
    // Its first 64 characters name an existing preset, but the name itself cannot be saved.
    const auto stem = juce::String::repeatedString("a", 64);
    writeUserPreset(stem);
    const auto before = getUserPresetFile(stem).loadFileAsString();

    saveAs(*bar, stem + "bcdef");
    EXPECT_EQ(onlyWarning(), "That name is longer than 64 characters.");
    EXPECT_EQ(getUserPresetFile(stem).loadFileAsString(), before);
}

TEST_F(PresetBarSaving, SaysWhetherANameHasTooManyCharactersOrTooManyBytesForAFileName)
{
    // The file name holds 4 bytes a character, 18 of the extension and 26 of the scratch file
    // written first: 52 such characters fit in 255 bytes, 53 do not.
    const auto fourBytes = juce::String::fromUTF8("\xf0\x9f\x98\x80");
    const juce::String tooManyCharacters = "That name is longer than 64 characters.";
    const juce::String tooManyBytes = "That name is too long for a file name on this system.";
    struct Case
    {
        int characters;
        const juce::String* warning; // nullptr: saved
    };
    for (const auto& c : {Case{52, nullptr}, Case{53, &tooManyBytes}, Case{64, &tooManyBytes},
                          Case{65, &tooManyCharacters}})
    {
        SCOPED_TRACE(c.characters);
        boxes.shown.clear();
        saveAs(*bar, juce::String::repeatedString(fourBytes, c.characters));
        EXPECT_EQ(onlyWarning(), c.warning != nullptr ? *c.warning : juce::String());
        EXPECT_EQ(boxes.shown.size(), c.warning != nullptr ? 1u : 0u);
    }
    EXPECT_EQ(listUserPresets(), juce::StringArray(juce::String::repeatedString(fourBytes, 52)));
}

TEST_F(PresetBarSaving, ReportsANameThatKeepsNoCharacter)
{
    saveAs(*bar, "???");
    EXPECT_EQ(onlyWarning(), quill::PresetBar::presetSaveErrorText(saveNameUnusable, "???"));
    EXPECT_TRUE(listUserPresets().isEmpty());
}

TEST_F(PresetBarSaving, ReportsAFolderThatCannotBeMade)
{
    // A file stands where the product folder should be.
    ASSERT_TRUE(productFolderIn().getParentDirectory().createDirectory());
    ASSERT_TRUE(productFolderIn().replaceWithText("not a folder"));
    const auto shownBefore = selector().getText();

    saveAs(*bar, "Anything");
    EXPECT_EQ(onlyWarning(),
              "The preset folder could not be created:\n" + presetFolder().getFullPathName());
    EXPECT_EQ(selector().getText(), shownBefore);
    EXPECT_TRUE(processor.getPresetBrowserKey().isEmpty());
}
