// A musician's library of 100, 10,000 and 50,000 user presets (one preset saved by the processor,
// the rest hard links to it in the same temporary preset folder, so that 50,000 files cost no
// disk), and thousands of stars:
// - opening the editor: its construction, where the preset row lists the folder and shows the
//   current preset (the last user preset);
// - one refresh of the row after a tweak: the " *" marker comes or goes, with the last user
//   preset loaded;
// - one step with "<" or ">" between the last two user presets, the posted load included;
// - the stars of 50,000 entries read from a favorites file of 9,000 (applyFavorites);
// - the listing of the preset folder, as each fill of the row and each opening of the library
//   makes it;
// - the library of 50,000 user presets: their entries with the portraits (the previews), the
//   library built from the entries, and the whole open from the selector's request through the
//   first paint of the editor content: the first (no portrait kept, as after the plug-in was
//   loaded) and a re-open (every portrait kept from the opening before);
// - the memory that the kept portraits of 50,000 user presets take.
// The large cases take seconds an iteration: run them with --benchmark_filter=hugeLibrary.

#include "presets/BrowserPreset.h"
#include "presets/FavoritesFile.h"
#include "presets/PortraitCache.h"
#include "presets/PresetBar.h"
#include "presets/PresetBrowser.h"

#include "benchmarks/gui/TemporaryUserFolder.h"
#include "editor/QuillstreamEditor.h"
#include "processor/ParameterIds.h"
#include "processor/QuillstreamProcessor.h"
#include "processor/UserPresets.h"
#include "tests/editor/EditorParts.h"

#include <benchmark/benchmark.h>

#include <malloc.h>
#include <memory>
#include <unistd.h>
#include <vector>

namespace juce
{
// JUCE's Linux event loop: dispatches one message or X event, waiting for one unless told not to.
bool dispatchNextMessageOnSystemQueue(bool returnIfNoPendingMessages);
} // namespace juce

namespace
{
// The preset counts of the row's cases.
void presetCounts(benchmark::internal::Benchmark* benchmark)
{
    benchmark->ArgName("presets")->Arg(100)->Arg(10000)->Arg(50000);
}

juce::String hugePresetName(int k)
{
    return "P" + juce::String(k).paddedLeft('0', 6);
}

// The factory rows that the user presets are saved from: one whose portrait has 4 steps (a 1/16
// cycle at its grid), and one of the longest, 768.
constexpr int fourStepPreset = 17;
constexpr int longestPortraitPreset = 77;

// A temporary application-data folder whose preset folder holds `count` user presets, listed in
// the order of k, each a factory row as saved; the processor is left with the last one loaded.
class HugePresetFolder
{
public:
    HugePresetFolder(QuillstreamProcessor& processor, int count,
                     int savedFactoryRow = fourStepPreset)
    {
        processor.loadFactoryPreset(savedFactoryRow);
        processor.saveUserPreset(hugePresetName(0));
        const auto first = fileOf(0).getFullPathName();
        for (int k = 1; k < count; ++k)
            ::link(first.toRawUTF8(), fileOf(k).getFullPathName().toRawUTF8());
        listed = static_cast<int>(listUserPresetFiles().size());
        processor.loadUserPreset(fileOf(count - 1));
    }

    // By path: getUserPresetFile walks the folder for a name it does not find.
    static juce::File fileOf(int k)
    {
        return presetFolder().getChildFile(hugePresetName(k) + userPresetExtension);
    }

    int listed = 0;

private:
    const quill::bench::TemporaryUserFolder folder;
};

void runPostedMessages()
{
    while (juce::dispatchNextMessageOnSystemQueue(true))
    {
    }
}

void hugeLibraryEditorOpening(benchmark::State& state)
{
    const int count = static_cast<int>(state.range(0));
    QuillstreamProcessor processor;
    const HugePresetFolder folder(processor, count);
    for (auto _ : state)
    {
        auto editor = std::make_unique<QuillstreamEditor>(processor);
        benchmark::DoNotOptimize(editor.get());
        state.PauseTiming();
        editor.reset();
        runPostedMessages();
        state.ResumeTiming();
    }
    state.counters["listed"] = folder.listed;
}
BENCHMARK(hugeLibraryEditorOpening)->Apply(presetCounts)->Unit(benchmark::kMillisecond);

void hugeLibraryRowRefresh(benchmark::State& state)
{
    const int count = static_cast<int>(state.range(0));
    QuillstreamProcessor processor;
    const HugePresetFolder folder(processor, count);
    quill::PresetBar bar(processor);
    bar.setSize(460, 28);

    // The tweak and its undoing: "amount" away from the preset's value and back.
    auto* amount = processor.apvts.getParameter(paramIds::amount);
    const float loaded = amount->getValue();
    const float tweaked = loaded > 0.5f ? loaded - 0.25f : loaded + 0.25f;
    bool away = false;
    for (auto _ : state)
    {
        state.PauseTiming();
        away = !away;
        amount->setValueNotifyingHost(away ? tweaked : loaded);
        state.ResumeTiming();
        bar.refreshPresetDisplay();
    }
    state.counters["listed"] = folder.listed;
}
BENCHMARK(hugeLibraryRowRefresh)->Apply(presetCounts)->Unit(benchmark::kMillisecond);

void hugeLibraryStep(benchmark::State& state)
{
    const int count = static_cast<int>(state.range(0));
    QuillstreamProcessor processor;
    const HugePresetFolder folder(processor, count);
    quill::PresetBar bar(processor);
    bar.setSize(460, 28);
    auto& previous = quill::testing::partNamed<juce::TextButton>(bar, "Load previous preset");
    auto& next = quill::testing::partNamed<juce::TextButton>(bar, "Load next preset");

    // From the last preset back one and forth again; the load is posted, as a choice in the list.
    bool back = true;
    for (auto _ : state)
    {
        (back ? previous : next).onClick();
        runPostedMessages();
        back = !back;
    }
    state.counters["listed"] = folder.listed;
    if (processor.getPresetName() != hugePresetName(count - (back ? 1 : 2)))
        state.SkipWithError("the steps did not load the neighbouring presets");
}
BENCHMARK(hugeLibraryStep)->Apply(presetCounts)->Unit(benchmark::kMillisecond);

// 50,000 user entries, without portraits, and a favorites file that stars 9,000 of them.
void hugeLibraryFavorites(benchmark::State& state)
{
    const quill::bench::TemporaryUserFolder folder;
    std::vector<quill::BrowserPreset> entries(50000);
    juce::XmlElement stars(quill::favoritesRootTag);
    for (size_t k = 0; k < entries.size(); ++k)
    {
        entries[k].presetFile = HugePresetFolder::fileOf(static_cast<int>(k));
        entries[k].key = quill::userPresetKey(entries[k].presetFile);
        if (k % 50 < 9) // 9,000 stars spread over the list
            stars.createNewChildElement(quill::favoriteTag)
                ->setAttribute(quill::favoriteKeyAttribute, entries[k].key);
    }
    const auto file = quill::favoritesFileLocation();
    file.getParentDirectory().createDirectory();
    stars.writeTo(file);

    int starred = 0;
    for (auto _ : state)
    {
        quill::applyFavorites(entries, file);
        benchmark::ClobberMemory();
    }
    for (const auto& entry : entries)
        starred += entry.favorite ? 1 : 0;
    state.counters["starred"] = starred;
}
BENCHMARK(hugeLibraryFavorites)->Unit(benchmark::kMillisecond);

// The preset folder listed, as each fill of the preset row and each opening of the library lists
// it.
void hugeLibraryListing(benchmark::State& state)
{
    QuillstreamProcessor processor;
    const HugePresetFolder folder(processor, static_cast<int>(state.range(0)));
    for (auto _ : state)
    {
        auto listing = listUserPresetFiles();
        benchmark::DoNotOptimize(listing.data());
    }
    state.counters["listed"] = folder.listed;
}
BENCHMARK(hugeLibraryListing)->Apply(presetCounts)->Unit(benchmark::kMillisecond);

// The library of 50,000 user presets: the entries with their portraits, every one made afresh,
// as the preset bar makes them at the first opening.
void hugeLibraryEntries(benchmark::State& state)
{
    QuillstreamProcessor processor;
    const HugePresetFolder folder(processor, 50000);
    const auto listing = listUserPresetFiles();
    for (auto _ : state)
    {
        auto entries = quill::buildLibraryEntries(listing);
        benchmark::DoNotOptimize(entries.data());
        state.PauseTiming();
        entries.clear();
        state.ResumeTiming();
    }
    state.counters["listed"] = folder.listed;
}
BENCHMARK(hugeLibraryEntries)->Unit(benchmark::kMillisecond)->Iterations(2);

// The library built from those entries: its banks, stars, list and details.
void hugeLibraryBuild(benchmark::State& state)
{
    QuillstreamProcessor processor;
    const HugePresetFolder folder(processor, 50000);
    const auto entries = quill::buildLibraryEntries(listUserPresetFiles());
    const auto currentKey = processor.getPresetBrowserKey();
    for (auto _ : state)
    {
        state.PauseTiming();
        auto copy = entries;
        state.ResumeTiming();
        auto library = std::make_unique<quill::PresetBrowser>(
            std::move(copy), quill::favoritesFileLocation(), currentKey);
        benchmark::DoNotOptimize(library.get());
        state.PauseTiming();
        library.reset();
        state.ResumeTiming();
    }
    state.counters["listed"] = folder.listed;
}
BENCHMARK(hugeLibraryBuild)->Unit(benchmark::kMillisecond);

// The whole open: from the selector's request through the first paint of the editor content.
// With `keepPortraits` off, the kept portraits are forgotten before each open, as at the first
// one after the plug-in was loaded; with it on, every one of them is kept from the open before.
// The counter "made" tells how many portraits an open made.
void openLibrary(benchmark::State& state, bool keepPortraits)
{
    QuillstreamProcessor processor;
    const HugePresetFolder folder(processor, static_cast<int>(state.range(0)));
    QuillstreamEditor editor(processor);
    auto& content = editorParts::content(editor);
    auto& selector = quill::testing::partOf<quill::PresetSelector>(editor);
    const auto portraits = quill::sharedPortraitCache();
    juce::Image image(juce::Image::ARGB, 1100, 504, true);

    const auto closeLibrary = [&]
    {
        if (quill::testing::findPart<quill::PresetBrowser>(content) == nullptr)
            state.SkipWithError("the library did not open");
        selector.showPopup(); // a second ask closes it
        runPostedMessages();
    };
    if (keepPortraits)
    {
        selector.showPopup();
        closeLibrary();
    }

    const auto madeBefore = portraits->previewsMade();
    for (auto _ : state)
    {
        if (!keepPortraits)
        {
            state.PauseTiming();
            portraits->clear();
            state.ResumeTiming();
        }
        selector.showPopup(); // opens the library
        {
            juce::Graphics g(image);
            content.paintEntireComponent(g, false);
        }
        benchmark::ClobberMemory();

        state.PauseTiming();
        closeLibrary();
        state.ResumeTiming();
    }
    state.counters["listed"] = folder.listed;
    state.counters["made"] =
        benchmark::Counter(static_cast<double>(portraits->previewsMade() - madeBefore),
                           benchmark::Counter::kAvgIterations);
}

void hugeLibraryOpen(benchmark::State& state)
{
    openLibrary(state, false);
}
BENCHMARK(hugeLibraryOpen)->Apply(presetCounts)->Unit(benchmark::kMillisecond)->Iterations(2);

void hugeLibraryReopen(benchmark::State& state)
{
    openLibrary(state, true);
}
BENCHMARK(hugeLibraryReopen)->Apply(presetCounts)->Unit(benchmark::kMillisecond);

// The heap that the kept portraits of 50,000 user presets take once the opening is over (their
// paths included, which the listing shared until then), for portraits of 4 and of 768 steps (the
// longest): the counters "MiB" and "bytes/preset".
void hugeLibraryPortraitMemory(benchmark::State& state)
{
    QuillstreamProcessor processor;
    const int steps = static_cast<int>(state.range(0));
    const HugePresetFolder folder(processor, 50000,
                                  steps == 768 ? longestPortraitPreset : fourStepPreset);
    double heldBytes = 0.0;
    for (auto _ : state)
    {
        const auto before = ::mallinfo2().uordblks;
        quill::PortraitCache portraits;
        for (const auto& preset : listUserPresetFiles())
            if (portraits.userPortrait(preset).preview.portrait.size() !=
                static_cast<size_t>(steps))
                state.SkipWithError("the portrait has another length");
        heldBytes = static_cast<double>(::mallinfo2().uordblks - before);
    }
    state.counters["listed"] = folder.listed;
    state.counters["MiB"] = heldBytes / (1024.0 * 1024.0);
    state.counters["bytes/preset"] = heldBytes / folder.listed;
}
BENCHMARK(hugeLibraryPortraitMemory)
    ->ArgName("steps")
    ->Arg(4)
    ->Arg(768)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);
} // namespace
