#pragma once

// What the preset bar's tests share: its parts (PresetParts.h), message boxes that are recorded
// instead of shown, the name dialog's answer, and a bar on a real processor over a temporary user
// folder.

#include "editor/HeaderBar.h"
#include "editor/QuillstreamEditor.h"
#include "look/MessageBoxes.h"
#include "look/QuillLookAndFeel.h"
#include "presets/BrowserPreset.h"
#include "presets/PresetBar.h"
#include "presets/PresetBrowser.h"
#include "processor/QuillstreamProcessor.h"
#include "tests/editor/EditorParts.h"
#include "tests/presets/PresetParts.h"
#include "tests/processor/UserFolderFixture.h"
#include "tests/support/gui/GuiTestSupport.h"
#include "tests/support/gui/MessageBoxRecorder.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace quill
{
// The name dialog's answer as its window gives it (Save 1, Cancel 0, with the name as typed): the
// dialog is a window that needs a display (PresetBarOnScreen answers the real one).
struct PresetBarTestAccess
{
    static void answerSaveDialog(PresetBar& b, int result, const juce::String& name)
    {
        b.finishSaveDialog(result, name);
    }
};
} // namespace quill

namespace quill::testing
{
using RecordedBoxes = MessageBoxRecorder;

// A processor and a bar over an empty temporary user folder. Write user presets first, then
// make the bar: it lists them when it is built.
class PresetBarFixture : public UserFolderTest
{
protected:
    ~PresetBarFixture() override { bar.reset(); }

    // Saves the sound of a processor of its own as a user preset, so that `processor` keeps its
    // current preset.
    static void writeUserPreset(const juce::String& name)
    {
        QuillstreamProcessor writer;
        ASSERT_EQ(writer.saveUserPreset(name), saveSucceeded) << name;
    }

    PresetBar& makeBar()
    {
        bar = std::make_unique<PresetBar>(processor);
        boxes.installIn(bar->messageBoxes);
        return *bar;
    }

    PresetSelector& selector() { return presetParts::selector(*bar); }

    // The key the processor records for the preset of a selector id.
    juce::String keyOfId(int id)
    {
        if (id >= 1000)
            return userPresetKey(getUserPresetFile(presetParts::userItems(*bar)[id - 1000]));
        return factoryPresetKey(processor.getFactoryPresetName(id - 1));
    }

    QuillstreamProcessor processor;
    RecordedBoxes boxes;
    std::unique_ptr<PresetBar> bar;
};

// The plug-in's editor with the parts that the preset library meets: its content component,
// which the library covers, and the header with the preset row.
struct LibraryEditor : QuillstreamEditor
{
    explicit LibraryEditor(QuillstreamProcessor& p)
        : QuillstreamEditor(p), content(editorParts::content(*this)),
          header(editorParts::header(*this))
    {
    }

    PresetBar& bar() { return editorParts::presetBar(header); }

    // The browsers among the content's children.
    std::vector<PresetBrowser*> browsers()
    {
        std::vector<PresetBrowser*> found;
        for (auto* child : content.getChildren())
            if (auto* browser = dynamic_cast<PresetBrowser*>(child))
                found.push_back(browser);
        return found;
    }

    juce::Component& content;
    HeaderBar& header;
};
} // namespace quill::testing
