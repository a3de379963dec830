// The default message boxes are the toolkit's: on Linux alert windows, so these tests run on the
// display (xvfb-run). What a component asks through them is tested headless with a recorder.

#include "editor/MessageBoxes.h"

#include "tests/support/gui/GuiTestSupport.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
// Finds the open boxes by looking through the desktop's top-level components. The pointers are not
// owned and go stale once a box closes.
std::vector<juce::AlertWindow*> alertWindows()
{
    std::vector<juce::AlertWindow*> found;
    auto& desktop = juce::Desktop::getInstance();
    for (int i = 0; i < desktop.getNumComponents(); ++i)
        if (auto* window = dynamic_cast<juce::AlertWindow*>(desktop.getComponent(i)))
            found.push_back(window);
    return found;
}

// Keys reach a window as JUCE's key dispatch hands them on: through the component's handler.
bool press(juce::Component& window, int keyCode)
{
    return window.keyPressed(juce::KeyPress(keyCode));
}

// A box counts as closed only when it is off the desktop and no modal component is left either.
bool noneOpen()
{
    return alertWindows().empty() &&
           juce::ModalComponentManager::getInstance()->getNumModalComponents() == 0;
}

class MessageBoxesOnScreen : public testing::Test
{
protected:
    // A fatal failure here makes GoogleTest skip the test body, so nothing tries to open a window
    // without a display.
    void SetUp() override
    {
        ASSERT_TRUE(quill::testing::hasDisplay())
            << "this test opens windows: run it with an X display (xvfb-run; scripts/test.sh does)";
    }
    // Waits for closing boxes to go, so that the next test's onlyBox() doesn't count them.
    void TearDown() override { quill::testing::pumpUntil(noneOpen); }

    // Boxes may appear only after messages are handled, so this pumps first. With none or several
    // open it records a failure and returns null, which callers must check before using the box.
    juce::AlertWindow* onlyBox()
    {
        quill::testing::pumpUntil([] { return alertWindows().size() == 1; });
        const auto windows = alertWindows();
        EXPECT_EQ(windows.size(), 1u);
        return windows.size() == 1 ? windows.front() : nullptr;
    }

    quill::MessageBoxes boxes; // the defaults
};
} // namespace

// Return presses the single button. No answer is collected; the test only waits for the box to go.
TEST_F(MessageBoxesOnScreen, TheWarningShowsTitleAndMessageAndReturnsAtOnce)
{
    boxes.showWarning("Shape not saved", "\"x\": That name is too long.", nullptr);
    auto* box = onlyBox();
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->getName(), "Shape not saved");
    EXPECT_EQ(box->getDescription(), "Shape not saved. \"x\": That name is too long.");
    EXPECT_EQ(box->getNumButtons(), 1);
    EXPECT_TRUE(press(*box, juce::KeyPress::returnKey));
    EXPECT_TRUE(quill::testing::pumpUntil(noneOpen));
}

// Return must answer 1 and Escape 0, each through the callback and after askYesNo has returned.
TEST_F(MessageBoxesOnScreen, TheQuestionAnswersOneForYesAndZeroForNo)
{
    struct Case
    {
        int key;
        int answer;
    };
    for (const auto& c : {Case{juce::KeyPress::returnKey, 1}, Case{juce::KeyPress::escapeKey, 0}})
    {
        SCOPED_TRACE(c.key);
        // The callback holds a reference to this vector, and the box was given this round's owner,
        // so the box has to be gone before the round ends.
        std::vector<int> answers;
        juce::Component owner;
        boxes.askYesNo("Replace shape?", "\"My Shape\" already exists.", &owner,
                       [&answers](int result) { answers.push_back(result); });
        EXPECT_TRUE(answers.empty()) << "the question returns before it is answered";

        auto* box = onlyBox();
        ASSERT_NE(box, nullptr);
        EXPECT_EQ(box->getName(), "Replace shape?");
        ASSERT_EQ(box->getNumButtons(), 2);
        EXPECT_TRUE(press(*box, c.key));
        // The answer arrives through the message loop, so it must be pumped for.
        ASSERT_TRUE(quill::testing::pumpUntil([&answers] { return !answers.empty(); }));
        // Comparing the whole vector also proves that the callback ran exactly once.
        EXPECT_EQ(answers, std::vector<int>{c.answer});
        ASSERT_TRUE(quill::testing::pumpUntil(noneOpen));
    }
}
