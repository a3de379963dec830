// The plug-in with its editor open (the deck shown, the drawing window open) under the threads a
// host runs it on, for a long while: the host's thread restores a whole state every 100 ms (and
// saves one now and then), the audio thread plays blocks and applies automation, and the message
// thread runs the editor: its timers and the controls' polls, paints, a user's edits and undo,
// the drawing window and the editor itself closed and opened again. CI runs it under
// ThreadSanitizer, which reports any access that crosses threads without synchronisation; there
// it runs a minute. A build without the sanitizer cannot see a race, so there it runs a few
// seconds and checks only that the editor follows the host's last restore.

#include "editor/QuillstreamEditor.h"
#include "processor/ParameterIds.h"
#include "processor/QuillstreamProcessor.h"
#include "tests/concurrency/processor/HostThreadsKit.h"
#include "tests/deck/DeckParts.h"
#include "tests/editor/EditorParts.h"
#include "tests/hero/HeroPanelTestAccess.h"
#include "tests/processor/ProcessorTestKit.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <memory>
#include <thread>

namespace juce
{
// JUCE's Linux event loop: dispatches one message or X event, waiting for one unless told not to.
bool dispatchNextMessageOnSystemQueue(bool returnIfNoPendingMessages);
} // namespace juce

namespace
{
using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

#if defined(__SANITIZE_THREAD__)
constexpr auto soakTime = std::chrono::seconds(60);
#else
constexpr auto soakTime = std::chrono::seconds(4);
#endif
constexpr auto restoreInterval = milliseconds(100);
using quill::testing::restore;
using quill::testing::threadsBlockSize;
using quill::testing::threadsSampleRate;

// What the two restored states hold, each different from the other and from the defaults.
struct StoredState
{
    float slewMs, amount;
    int renderer;
    bool bypass;
    int drawMode, pen;
    const char* windowBounds;
    float cell;
};
constexpr StoredState stateA{40.0f, 0.25f, 1, true, 1, 2, "100 80 700 360", 0.6f};
constexpr StoredState stateB{120.0f, 0.75f, 0, false, 2, 3, "140 60 760 380", -0.3f};

juce::MemoryBlock savedState(const StoredState& s)
{
    QuillstreamProcessor source;
    source.setParameterValue(paramIds::slew, s.slewMs);
    source.setParameterValue(paramIds::amount, s.amount);
    source.setParameterValue(paramIds::renderer, static_cast<float>(s.renderer));
    source.setParameterValue(paramIds::bypass, s.bypass ? 1.0f : 0.0f);
    source.setEditorSetting(editorExpandedKey, true);
    source.setEditorSetting(editorDrawKey, s.drawMode);
    source.setEditorSetting(editorSnapKey, s.drawMode != 2);
    source.setEditorSetting(editorPenKey, s.pen);
    source.setEditorSetting(canvasWindowBoundsKey, s.windowBounds);
    for (int i = 0; i < drawingCellCount; ++i)
        source.setPaintCell(i, i % 96 < 48 ? s.cell : -s.cell);
    source.writeDrawingToState();

    juce::MemoryBlock chunk;
    source.getStateInformation(chunk);
    return chunk;
}

// Dispatches what is waiting on the message thread: timers, polls, posted updates.
void dispatchPendingMessages()
{
    while (juce::dispatchNextMessageOnSystemQueue(true))
    {
    }
}

void pumpFor(milliseconds time)
{
    const auto end = Clock::now() + time;
    while (Clock::now() < end)
    {
        dispatchPendingMessages();
        std::this_thread::sleep_for(milliseconds(1));
    }
}

// The editor as a host opens it, with the deck shown and the drawing window open.
std::unique_ptr<QuillstreamEditor> openEditor(QuillstreamProcessor& processor)
{
    std::unique_ptr<QuillstreamEditor> editor(
        dynamic_cast<QuillstreamEditor*>(processor.createEditor()));
    editor->setExpanded(true);
    editor->openCanvasWindow();
    return editor;
}
} // namespace

TEST(EditorUnderHostThreads, StaysWholeWhileAHostRestoresEveryTenthOfASecondAndAudioPlays)
{
    QuillstreamProcessor processor;
    FakePlayHead playHead;
    processor.setPlayHead(&playHead);
    processor.prepareToPlay(threadsSampleRate, threadsBlockSize);

    const auto chunkA = savedState(stateA);
    const auto chunkB = savedState(stateB);
    auto editor = openEditor(processor);

    std::atomic<bool> hostStop{false}, audioStop{false};
    std::atomic<int> restores{0}, blocks{0};

    // The audio thread: a block about every block's length, MIX automated all the while.
    std::thread audio(
        [&]
        {
            juce::AudioBuffer<float> buffer(2, threadsBlockSize);
            juce::MidiBuffer midi;
            auto* mix = processor.apvts.getParameter(paramIds::mix);
            for (int block = 0; !audioStop.load(); ++block)
            {
                const float value = 0.5f + 0.5f * std::sin(0.05f * static_cast<float>(block));
                if (mix->getValue() != value)
                    mix->setValueNotifyingHost(value);
                buffer.clear();
                processor.processBlock(buffer, midi);
                playHead.advance(threadsBlockSize, threadsSampleRate);
                blocks.fetch_add(1);
                std::this_thread::sleep_for(milliseconds(5));
            }
        });

    // The host's thread: a restore every 100 ms, the two states in turn, and a save every
    // fifth time.
    std::thread host(
        [&]
        {
            for (int i = 0; !hostStop.load(); ++i)
            {
                restore(processor, i % 2 == 0 ? chunkA : chunkB);
                restores.fetch_add(1);
                if (i % 5 == 4)
                {
                    juce::MemoryBlock saved;
                    processor.getStateInformation(saved);
                }
                std::this_thread::sleep_for(restoreInterval);
            }
        });

    // The message thread: the editor's timers and the controls' polls run between these steps.
    const auto start = Clock::now();
    auto nextPaint = start, nextEdit = start, nextWindow = start, nextEditor = start;
    for (int step = 0; Clock::now() - start < soakTime; ++step)
    {
        dispatchPendingMessages();
        auto& deck = editorParts::deck(*editor);
        const auto now = Clock::now();

        if (now >= nextPaint) // what a paint of the window draws
        {
            nextPaint = now + milliseconds(400);
            editor->createComponentSnapshot(editor->getLocalBounds(), true, 1.0f);
        }
        if (now >= nextEdit) // the user: a draw mode, a pen, a slider, an undo
        {
            nextEdit = now + milliseconds(250);
            deck.canvas.setDrawMode(step % 3);
            deck.canvas.setPenShape(step % 4);
            auto& slew = deckParts::paramRow(deck, "Slew").slider;
            slew.setValue(slew.getValue() + 1.0, juce::sendNotificationSync);
            processor.undo();
        }
        if (now >= nextWindow) // the drawing window closed and opened again
        {
            nextWindow = now + milliseconds(1000);
            if (auto* window = editorParts::canvasWindow(*editor))
                window->close();
            editor->openCanvasWindow();
        }
        if (now >= nextEditor) // the whole editor closed and opened again
        {
            nextEditor = now + milliseconds(3000);
            editor.reset();
            editor = openEditor(processor);
        }
        std::this_thread::sleep_for(milliseconds(2));
    }

    hostStop.store(true);
    host.join();

    // The host restores once more, now that the user is done: the editor follows it through the
    // controls' polls and the canvases' timers.
    std::thread([&] { restore(processor, chunkB); }).join();
    pumpFor(milliseconds(300));
    audioStop.store(true);
    audio.join();

    EXPECT_GE(restores.load(), static_cast<int>(soakTime / restoreInterval) / 2);
    EXPECT_GT(blocks.load(), 100);

    auto& deck = editorParts::deck(*editor);
    auto& header = editorParts::header(*editor);
    auto& hero = editorParts::hero(*editor);
    auto* window = editorParts::canvasWindow(*editor);
    ASSERT_NE(window, nullptr);
    EXPECT_DOUBLE_EQ(deckParts::paramRow(deck, "Slew").slider.getValue(), stateB.slewMs);
    EXPECT_EQ(deckParts::choiceRow(deck, "Engine").box.getSelectedItemIndex(), stateB.renderer);
    EXPECT_EQ(editorParts::bypass(header).getToggleState(), stateB.bypass);
    EXPECT_DOUBLE_EQ(quill::HeroPanelTestAccess::morphSlider(hero).getValue(), stateB.amount);
    EXPECT_EQ(deck.canvas.getDrawMode(), stateB.drawMode);
    EXPECT_EQ(window->canvas.getPenShape(), stateB.pen);
    EXPECT_EQ(processor.getEditorSetting(canvasWindowBoundsKey).toString(), stateB.windowBounds);
    EXPECT_FLOAT_EQ(processor.getPaintCell(0), stateB.cell);

    editor.reset();
    processor.setPlayHead(nullptr);
}
