/*
 * Editor settings are kept as properties on the root of the state tree, so they travel in the
 * host's chunk but add nothing to the undo history. One test follows a setting from the live tree
 * into a saved chunk. The other saves on a second thread while settings change on the first, and
 * looks at the collected results once that thread has ended.
 */
#include "processor/QuillstreamProcessor.h"
#include "tests/processor/StateTestKit.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

namespace
{
juce::ValueTree treeOf(const juce::MemoryBlock& chunk)
{
    const auto xml =
        juce::AudioProcessor::getXmlFromBinary(chunk.getData(), static_cast<int>(chunk.getSize()));
    return xml != nullptr ? juce::ValueTree::fromXml(*xml) : juce::ValueTree{};
}
} // namespace

TEST(EditorSettings, AreWrittenOnTheRootWithoutAnUndoStep)
{
    QuillstreamProcessor processor;
    const auto undoSteps = processor.undoStack.size();

    processor.setEditorSetting(editorDrawKey, 2);
    processor.setEditorSetting(canvasWindowBoundsKey, "121 29 858 446");

    EXPECT_EQ(static_cast<int>(processor.apvts.state.getProperty(editorDrawKey)), 2);
    EXPECT_EQ(processor.apvts.state.getProperty(canvasWindowBoundsKey).toString(),
              "121 29 858 446");
    EXPECT_EQ(processor.undoStack.size(), undoSteps);

    juce::MemoryBlock chunk;
    processor.getStateInformation(chunk);
    EXPECT_EQ(static_cast<int>(treeOf(chunk).getProperty(editorDrawKey)), 2);
}

// Run under ThreadSanitizer: the host saves on its own thread while the canvas changes the draw
// mode on the message thread. Every saved state must be whole and hold a draw mode of its time.
TEST(EditorSettings, AHostSavingOnItsOwnThreadNeverMeetsAHalfWrittenKey)
{
    QuillstreamProcessor processor;
    processor.setEditorSetting(editorDrawKey, 0);

    std::atomic<bool> stop{false};
    std::atomic<int> saves{0};
    // Only the host thread touches this vector until the join, so it needs no lock.
    std::vector<int> savedModes;
    std::thread host(
        [&]
        {
            while (!stop.load(std::memory_order_relaxed))
            {
                juce::MemoryBlock chunk;
                processor.getStateInformation(chunk);
                // A chunk without the key, or one that gives no tree, yields -1, which the range
                // check below rejects.
                savedModes.push_back(treeOf(chunk).getProperty(editorDrawKey, -1));
                saves.fetch_add(1);
            }
        });

    int changes = 0;
    // Both conditions must be met, so a slow saving thread still gets at least 20 saves in while
    // the settings change.
    while (changes < 2000 || saves.load() < 20)
    {
        // The counter goes up before the remainder is taken, so the last mode written is changes %
        // 3: after 2000 changes it is 2.
        const int mode = ++changes % 3;
        processor.setEditorSetting(editorDrawKey, mode);
        processor.setEditorSetting(editorSnapKey, mode != 2);
    }
    stop.store(true, std::memory_order_relaxed);
    host.join();

    ASSERT_FALSE(savedModes.empty());
    for (const int mode : savedModes)
        EXPECT_TRUE(mode >= 0 && mode <= 2) << mode;

    juce::MemoryBlock last;
    processor.getStateInformation(last);
    EXPECT_EQ(static_cast<int>(treeOf(last).getProperty(editorDrawKey)), changes % 3);
}
