// The preset folder with 1,000 preset files whose names are all of one kind, in a temporary
// application-data folder:
// - ordinary names ("P0001.QuillstreamPreset");
// - a lower-case extension ("P0001.quillstreampreset"), which the listing takes as well;
// - a control character in every name ("P\x01" "0001.QuillstreamPreset").
// Measured: the listing, as the editor, the library, SAVE and LOAD SHAPE make it (the counter
// "listed" tells how many files it found), and the library's user entries built from it. The
// files hold no preset, so each entry's portrait is refused at once: what is left of the entries
// is finding and keying the files.

#include "presets/BrowserPreset.h"
#include "processor/UserPresets.h"

#include "benchmarks/gui/TemporaryUserFolder.h"

#include <benchmark/benchmark.h>

#include <fstream>
#include <string>
#include <vector>

namespace
{
constexpr int presetCount = 1000;
const char* const kindNames[] = {"ordinary", "lower-case extension", "control character"};

std::string fileNameOf(int kind, int k)
{
    const auto number = juce::String(k + 1).paddedLeft('0', 4).toStdString();
    if (kind == 1)
        return "P" + number + ".quillstreampreset";
    if (kind == 2)
        return "P\x01" + number + ".QuillstreamPreset";
    return "P" + number + ".QuillstreamPreset";
}

// A temporary application-data folder whose preset folder holds `count` files of one kind of
// name.
struct PresetFilesOfOneKind
{
    PresetFilesOfOneKind(int kind, int count)
    {
        const auto presets = presetFolder();
        presets.createDirectory();
        for (int k = 0; k < count; ++k)
            std::ofstream(presets.getFullPathName().toStdString() + "/" + fileNameOf(kind, k))
                << "not a preset";
    }

    const quill::bench::TemporaryUserFolder folder;
};

void userPresetListing(benchmark::State& state)
{
    const int kind = static_cast<int>(state.range(0));
    const PresetFilesOfOneKind files(kind, presetCount);
    state.SetLabel(kindNames[kind]);
    int listed = 0;
    for (auto _ : state)
    {
        const auto names = listUserPresets();
        listed = names.size();
        benchmark::DoNotOptimize(names);
    }
    state.counters["listed"] = listed;
}
BENCHMARK(userPresetListing)->DenseRange(0, 2)->Unit(benchmark::kMillisecond);

void userLibraryEntries(benchmark::State& state)
{
    const int kind = static_cast<int>(state.range(0));
    const PresetFilesOfOneKind files(kind, presetCount);
    state.SetLabel(kindNames[kind]);
    size_t built = 0;
    for (auto _ : state)
    {
        std::vector<quill::BrowserPreset> entries;
        for (const auto& preset : listUserPresetFiles())
            entries.push_back(quill::makeUserEntry(preset));
        built = entries.size();
        benchmark::DoNotOptimize(entries);
    }
    state.counters["listed"] = static_cast<double>(built);
}
BENCHMARK(userLibraryEntries)->DenseRange(0, 2)->Unit(benchmark::kMillisecond);
} // namespace
