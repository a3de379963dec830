// The default message boxes are the toolkit's: on Linux alert windows, so these tests run on the
// display (xvfb-run). What a component asks through them is tested headless with a recorder.

#include "look/MessageBoxes.h"

#include "tests/support/gui/GuiTestSupport.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
using quill::testing::alertWindows;
using quill::testing::everythingClosed;
using quill::testing::press;

// A window left open by one test would be counted by the next, so each test ends by pumping
// messages until every window has closed.
class MessageBoxesOnScreen : public testing::Test
{
protected:
    // A fatal failure here makes GoogleTest skip the test body, so no box is asked for without a
    // display; TearDown still runs.
    void SetUp() override
    {
        ASSERT_TRUE(quill::testing::hasDisplay())
            << "this test opens windows: run it with an X display (xvfb-run; scripts/test.sh does)";
    }
    void TearDown() override { quill::testing::pumpUntil(everythingClosed); }

    // Waits for exactly one alert window, then reads the list again, so that a wait that runs out
    // fails with the count it found. It returns null in that case, and callers must assert on the
    // result before using it.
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

TEST_F(MessageBoxesOnScreen, TheWarningShowsTitleAndMessageAndReturnsAtOnce)
{
    boxes.showWarning("Shape not saved", "\"x\": That name is too long.", nullptr);
    auto* box = onlyBox();
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->getName(), "Shape not saved");
    // The description is the title and the message joined by a full stop and a space.
    EXPECT_EQ(box->getDescription(), "Shape not saved. \"x\": That name is too long.");
    EXPECT_EQ(box->getNumButtons(), 1);
    EXPECT_TRUE(press(*box, juce::KeyPress::returnKey));
    EXPECT_TRUE(quill::testing::pumpUntil(everythingClosed));
}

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
        // A list rather than a single int, so that a callback run twice would show as {1, 1}
        // against {1}.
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
        ASSERT_TRUE(quill::testing::pumpUntil([&answers] { return !answers.empty(); }));
        EXPECT_EQ(answers, std::vector<int>{c.answer});
        // The next round's onlyBox expects a single window, so this round's must be gone first.
        ASSERT_TRUE(quill::testing::pumpUntil(everythingClosed));
    }
}
