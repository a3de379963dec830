// Host automation as JUCE's VST3 client applies it: inside process(), on the audio thread, each
// new value set on the parameter, whose listeners (the processor and, with the editor open, its
// controls) hear of it there and then. Neither the blocks nor QUILLSTREAM's part of the automation
// may lock or allocate.

#include "editor/QuillstreamEditor.h"
#include "processor/ParameterIds.h"
#include "processor/QuillstreamProcessor.h"
#include "tests/editor/QuillstreamEditorTestAccess.h"
#include "tests/engine/AllocationCounter.h"
#include "tests/processor/LockCounter.h"
#include "tests/processor/ProcessorTestKit.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <thread>
#include <utility>
#include <vector>

namespace
{
// A processor with one parameter in a parameter tree and no code of its own: what JUCE does when a
// value of such a parameter is set, without any of QUILLSTREAM's callbacks.
class BareProcessor : public juce::AudioProcessor
{
public:
    BareProcessor()
        : parameters(*this, nullptr, "BARE",
                     {std::make_unique<juce::AudioParameterFloat>(juce::ParameterID{"bare", 1},
                                                                  "Bare", 0.0f, 1.0f, 0.0f)})
    {
    }

    const juce::String getName() const override { return "BARE"; }
    void prepareToPlay(double, int) override {}
    void releaseResources() override {}
    void processBlock(juce::AudioBuffer<float>&, juce::MidiBuffer&) override {}
    double getTailLengthSeconds() const override { return 0.0; }
    bool acceptsMidi() const override { return false; }
    bool producesMidi() const override { return false; }
    juce::AudioProcessorEditor* createEditor() override { return nullptr; }
    bool hasEditor() const override { return false; }
    int getNumPrograms() override { return 1; }
    int getCurrentProgram() override { return 0; }
    void setCurrentProgram(int) override {}
    const juce::String getProgramName(int) override { return {}; }
    void changeProgramName(int, const juce::String&) override {}
    void getStateInformation(juce::MemoryBlock&) override {}
    void setStateInformation(const void*, int) override {}

    juce::AudioProcessorValueTreeState parameters;
};
} // namespace

TEST(AudioPath, TakesHostAutomationOnTheAudioThreadWithoutLockingOrAllocating)
{
    if (!LockCounter::available())
        GTEST_SKIP() << "ThreadSanitizer replaces the functions the lock counter replaces";

    // JUCE 7.0.5 itself locks twice whenever a parameter of a parameter tree tells its listeners
    // of a value (the parameter's listener lock, then the tree's lock around its own listeners):
    // measured on a processor without code of its own, what is left is QUILLSTREAM's.
    BareProcessor bareProcessor;
    auto& bare = *bareProcessor.parameters.getParameter("bare");

    // With the editor open every control listens to its parameter as well: the deck shown, the
    // drawing window open, every attachment and both canvases alive.
    for (const bool editorOpen : {false, true})
    {
        SCOPED_TRACE(editorOpen ? "editor open" : "editor closed");
        PlayingProcessor p;
        auto& processor = p.processor;
        draw(processor, [](std::size_t i) { return i < 300 ? 0.8f : -0.4f; });

        // Every parameter, moving every block, each with its value as the parameter tree reads
        // it.
        std::vector<std::pair<juce::AudioProcessorParameter*, const std::atomic<float>*>> automated;
        for (auto* parameter : processor.getParameters())
            automated.emplace_back(
                parameter, processor.apvts.getRawParameterValue(
                               dynamic_cast<juce::RangedAudioParameter&>(*parameter).paramID));
        ASSERT_EQ(automated.size(), parameterCount);

        // A parameter tree calls its listeners on the first value it is given, changed or not;
        // given once beforehand, every parameter calls them only for a value that moves.
        for (auto [parameter, raw] : automated)
            parameter->setValueNotifyingHost(parameter->getValue());
        bare.setValueNotifyingHost(bare.getValue());

        std::unique_ptr<juce::AudioProcessorEditor> editor;
        if (editorOpen)
        {
            processor.setEditorSetting(editorExpandedKey, true);
            editor.reset(processor.createEditor());
            auto& quillEditor = dynamic_cast<QuillstreamEditor&>(*editor);
            quillEditor.openCanvasWindow();
            ASSERT_TRUE(editorParts::deck(quillEditor).isVisible());
            ASSERT_TRUE(editorParts::canvasWindow(quillEditor)->isVisible());
        }

        std::int64_t blockLocks = 0, blockAllocations = 0;
        std::int64_t automationLocks = 0, automationAllocations = 0, juceLocks = 0;
        int automations = 0;
        std::thread audio(
            [&]
            {
                for (int block = 0; block < 120; ++block)
                {
                    for (auto [parameter, raw] : automated)
                    {
                        const float value =
                            0.5f + 0.4f * std::sin(0.37f * static_cast<float>(block) +
                                                   static_cast<float>(automations % 7));
                        if (parameter->getValue() == value)
                            continue; // as the client does: only a new value is applied

                        const float rawBefore = raw->load();
                        {
                            const LockCounter locks;
                            const AllocationCounter allocations;
                            parameter->setValueNotifyingHost(value);
                            automationLocks += locks.count();
                            automationAllocations += allocations.count();
                        }

                        // The same on the bare parameter: a value in its own units that moves
                        // when this one moved (a choice may snap back to the index it had), else
                        // the same.
                        const bool moved = raw->load() != rawBefore;
                        const float current = bare.getValue();
                        {
                            const LockCounter locks;
                            bare.setValueNotifyingHost(moved ? (current > 0.5f ? 0.25f : 0.75f)
                                                             : current);
                            juceLocks += locks.count();
                        }
                        ++automations;
                    }

                    const LockCounter locks;
                    const AllocationCounter allocations;
                    p.play();
                    blockLocks += locks.count();
                    blockAllocations += allocations.count();
                }
            });
        audio.join();

        EXPECT_GT(automations, 1500);
        EXPECT_EQ(blockLocks, 0);
        EXPECT_EQ(blockAllocations, 0);
        // What a failure reports: the locks per change, QUILLSTREAM's and JUCE's own together.
        const double locksPerChange =
            static_cast<double>(automationLocks) / static_cast<double>(automations);
        EXPECT_EQ(automationLocks - juceLocks, 0) // none of QUILLSTREAM's own
            << locksPerChange << " locks per change, JUCE's own "
            << static_cast<double>(juceLocks) / static_cast<double>(automations);
        EXPECT_EQ(automationAllocations, 0) << "in " << automations << " changes";

        // Automation off the message thread makes no undo steps and leaves none for the timer.
        EXPECT_TRUE(processor.undoStack.empty());
        AudioPathTestAccess::tick(processor);
        EXPECT_TRUE(processor.undoStack.empty());
    }
}
