#pragma once

// The plug-in's editor in a window of its own on the virtual display, for the window tests of the
// editor's suites: the pointer and the keys reach it as the display delivers them, through the
// window's peer.

#include "editor/QuillstreamEditor.h"
#include "processor/QuillstreamProcessor.h"
#include "tests/editor/EditorParts.h"
#include "tests/editor/QuillstreamEditorTestAccess.h"
#include "tests/processor/ProcessorTestKit.h"
#include "tests/support/gui/GuiTestSupport.h"

#include <gtest/gtest.h>

#include <memory>

class EditorOnScreen : public testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(quill::testing::hasDisplay())
            << "this test opens windows: run it with an X display (xvfb-run; scripts/test.sh does)";
        editor = std::make_unique<QuillstreamEditor>(processor);
        ASSERT_TRUE(quill::testing::showAsWindow(*editor));
    }

    void TearDown() override
    {
        editor.reset();
        EXPECT_TRUE(quill::testing::pumpUntil(nothingLeftOnScreen));
    }

    // No window is left on the desktop and nothing is modal.
    static bool nothingLeftOnScreen()
    {
        return juce::Desktop::getInstance().getNumComponents() == 0 &&
               quill::testing::modalCount() == 0;
    }

    // Moves the pointer to a point of the editor (or, given, of another window on the desktop):
    // the X pointer for the position JUCE reads, and a move through the window's peer for the
    // component under it, which a warp alone does not deliver on a bare X server.
    void pointerTo(juce::Point<int> local, juce::Component* window = nullptr,
                   juce::ModifierKeys buttons = {})
    {
        quill::testing::pointerAt(
            window != nullptr ? *window : static_cast<juce::Component&>(*editor), local, buttons);
    }

    // The help the strip holds after one tick of the editor's timer.
    juce::String helpAfterTick()
    {
        QuillstreamEditorTestAccess::tick(*editor);
        return editorParts::status(*editor).getHelpText();
    }

    juce::String shownMessage()
    {
        return editorParts::message(editorParts::status(*editor)).getText();
    }

    bool focus(juce::Component& c)
    {
        return quill::testing::pumpUntil(
            [&c]
            {
                c.grabKeyboardFocus();
                return c.hasKeyboardFocus(false);
            },
            1000);
    }

    bool pressThroughPeer(const juce::KeyPress& key)
    {
        return quill::testing::keyThroughPeer(*editor, key);
    }

    // A point of a block inside the editor, in the editor's window pixels.
    juce::Point<int> inEditor(juce::Component& block, juce::Point<float> local)
    {
        return editor->getLocalPoint(&block, local).roundToInt();
    }

    // Prepared and playing, so that the engine publishes the motion the arc marks.
    PlayingProcessor playing;
    QuillstreamProcessor& processor = playing.processor;
    std::unique_ptr<QuillstreamEditor> editor;
};
