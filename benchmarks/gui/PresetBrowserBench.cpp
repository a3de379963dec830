// The preset library's costs, with the 110 factory entries (real previews) and 200 user entries:
// - its full paint, children included, into an image at the scale of a 1650-wide editor (it
//   repaints whole on every rebuild of its list, so at each keystroke in its search field);
// - the list's rebuild at each keystroke of a word typed letter by letter, with and without
//   filters, under each sort (repaint excluded: nothing paints without a window);
// - opening it from the preset bar of a headless plug-in editor (1100 x 504), 200 user presets
//   saved by the processor in a temporary folder: from the selector's request through the first
//   paint of the editor content. The first open of the process (the thread's preview engine built,
//   fonts and glyphs cached) is reported apart; run with --benchmark_filter=presetLibraryOpen to
//   see it.

#include "presets/BrowserPreset.h"
#include "presets/PresetBar.h"
#include "presets/PresetBrowser.h"

#include "benchmarks/gui/TemporaryUserFolder.h"
#include "editor/QuillstreamEditor.h"
#include "look/QuillLookAndFeel.h"
#include "processor/QuillstreamProcessor.h"
#include "processor/UserPresets.h"
#include "tests/editor/EditorParts.h"

#include <benchmark/benchmark.h>

namespace juce
{
// JUCE's Linux event loop: dispatches one message or X event, waiting for one unless told not to.
bool dispatchNextMessageOnSystemQueue(bool returnIfNoPendingMessages);
} // namespace juce

namespace
{
// The factory entries, then `userCount` user entries whose previews copy factory ones.
std::vector<quill::BrowserPreset> library(int userCount)
{
    auto entries = quill::buildLibraryEntries({});
    const auto factoryCount = entries.size();
    for (int i = 0; i < userCount; ++i)
    {
        quill::BrowserPreset user;
        user.name = "User preset " + juce::String(i + 1);
        user.presetFile =
            juce::File("/tmp/quill-bench").getChildFile(user.name + ".QuillstreamPreset");
        user.key = quill::userPresetKey(user.presetFile);
        user.description = quill::userPresetDescription;
        user.pack = quill::userPresetPack;
        user.preview = entries[static_cast<size_t>(i) % factoryCount].preview;
        entries.push_back(std::move(user));
    }
    return entries;
}

void presetBrowserPaint(benchmark::State& state)
{
    const int height = static_cast<int>(state.range(0));
    constexpr float scale = 1.5f;

    quill::QuillLookAndFeel lookAndFeel;
    quill::PresetBrowser browser(library(200), juce::File(), "factory:Kick Anchor");
    browser.setLookAndFeel(&lookAndFeel);
    juce::Component host;
    host.setSize(1100, height);
    host.addAndMakeVisible(browser);
    browser.setBounds(host.getLocalBounds());

    juce::Image image(juce::Image::ARGB, juce::roundToInt(1100 * scale),
                      juce::roundToInt(static_cast<float>(height) * scale), true);
    for (auto _ : state)
    {
        juce::Graphics g(image);
        g.addTransform(juce::AffineTransform::scale(scale));
        browser.paintEntireComponent(g, false);
        benchmark::ClobberMemory();
    }

    host.removeChildComponent(&browser);
    browser.setLookAndFeel(nullptr);
}
BENCHMARK(presetBrowserPaint)->ArgName("height")->Arg(504)->Arg(892)->Unit(benchmark::kMillisecond);
} // namespace

namespace
{
// A child (at any depth) of that type and component name; any name when `name` is empty.
template <typename Type> Type* findChild(juce::Component& parent, const juce::String& name = {})
{
    for (auto* child : parent.getChildren())
    {
        if (auto* found = dynamic_cast<Type*>(child);
            found != nullptr && (name.isEmpty() || child->getName() == name))
            return found;
        if (auto* deeper = findChild<Type>(*child, name))
            return deeper;
    }
    return nullptr;
}

// Typing "stutter" letter by letter: each keystroke rebuilds the list of 310 entries. Filters:
// Favorites off, intensity "all" (0) or ACTIVE with latency Low (1). Reported per keystroke.
void presetBrowserKeystroke(benchmark::State& state)
{
    const int sortId = static_cast<int>(state.range(0));
    const bool filtered = state.range(1) != 0;

    quill::PresetBrowser browser(library(200), juce::File(), "factory:Kick Anchor");
    browser.setSize(1100, 504);
    auto* sort = findChild<juce::ComboBox>(browser, "Sort presets");
    auto* intensity = findChild<juce::ComboBox>(browser, "Filter intensity");
    auto* latency = findChild<juce::ComboBox>(browser, "Filter latency");
    if (sort == nullptr || intensity == nullptr || latency == nullptr)
    {
        state.SkipWithError("the browser's boxes are not found");
        return;
    }
    sort->setSelectedId(sortId, juce::dontSendNotification);
    intensity->setSelectedId(filtered ? 4 : 1, juce::dontSendNotification);
    latency->setSelectedId(filtered ? 3 : 1, juce::dontSendNotification);

    const juce::String word = "stutter";
    auto& field = browser.getSearchField();
    for (auto _ : state)
    {
        for (int letters = 1; letters <= word.length(); ++letters)
        {
            field.setText(word.substring(0, letters), false);
            browser.rebuildResults();
        }
        field.setText({}, false);
        browser.rebuildResults();
    }
    // Seconds per keystroke.
    state.counters["perKeystroke"] =
        benchmark::Counter(static_cast<double>(state.iterations() * (word.length() + 1)),
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(presetBrowserKeystroke)
    ->ArgNames({"sort", "filtered"})
    ->ArgsProduct({{1, 2, 3, 4}, {0, 1}})
    ->Unit(benchmark::kMicrosecond);

// Runs the message loop until nothing is left: the toolkit deletes a dismissed library there.
void drainMessages()
{
    for (int i = 0; i < 5; ++i)
        while (juce::dispatchNextMessageOnSystemQueue(true))
        {
        }
}

// 200 user presets saved by the processor, each with its own drawing.
void saveUserPresets(QuillstreamProcessor& processor, int count)
{
    for (int k = 0; k < count; ++k)
    {
        processor.loadFactoryPreset(k % 110);
        processor.saveUserPreset("User preset " + juce::String(k + 1).paddedLeft('0', 3));
    }
}

void presetLibraryOpen(benchmark::State& state)
{
    const quill::bench::TemporaryUserFolder folder;
    QuillstreamProcessor processor;
    saveUserPresets(processor, 200);
    if (listUserPresets().size() != 200)
    {
        state.SkipWithError("the user presets were not saved");
        return;
    }
    processor.loadFactoryPreset(7);

    QuillstreamEditor editor(processor);
    auto& content = editorParts::content(editor);
    auto* selector = findChild<quill::PresetSelector>(editor);
    if (selector == nullptr)
    {
        state.SkipWithError("no preset selector");
        return;
    }
    juce::Image image(juce::Image::ARGB, 1100, 504, true);
    for (auto _ : state)
    {
        selector->showPopup(); // opens the library
        {
            juce::Graphics g(image);
            content.paintEntireComponent(g, false);
        }
        benchmark::ClobberMemory();

        state.PauseTiming();
        if (findChild<quill::PresetBrowser>(content) == nullptr)
            state.SkipWithError("the library did not open");
        selector->showPopup(); // a second ask closes it
        drainMessages();
        state.ResumeTiming();
    }
}
// Registered first, so that a filtered run measures the process's very first open.
BENCHMARK(presetLibraryOpen)
    ->Name("presetLibraryOpen/first")
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(presetLibraryOpen)->Name("presetLibraryOpen")->Unit(benchmark::kMillisecond);
} // namespace
