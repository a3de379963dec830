// What LOAD SHAPE does before the menu shows: lists the Shapes folder and builds the menu of the
// 79 built-in shapes and the saved ones, here 200 saved shape files (and 200 other files beside
// them) in a temporary application-data folder.

#include "deck/ShapeMenu.h"

#include "processor/ShapeFiles.h"

#include "benchmarks/gui/TemporaryUserFolder.h"

#include <benchmark/benchmark.h>

namespace
{
// A temporary application-data folder holding `count` saved shapes and as many files of other
// kinds.
struct SavedShapesFolder
{
    explicit SavedShapesFolder(int count)
    {
        const auto shapes = shapeFolder();
        shapes.createDirectory();
        for (int k = 0; k < count; ++k)
        {
            const auto stem = "Shape " + juce::String(count - k).paddedLeft('0', 3);
            juce::File(shapes.getFullPathName() + "/" + stem + shapeExtension)
                .replaceWithText("<QuillShape points=\"0.5 -0.5\"/>");
            juce::File(shapes.getFullPathName() + "/" + stem + ".txt").replaceWithText("notes");
        }
    }

    const quill::bench::TemporaryUserFolder folder;
};

void shapeMenuWithSavedShapes(benchmark::State& state)
{
    const SavedShapesFolder folder(static_cast<int>(state.range(0)));
    if (listShapes().size() != state.range(0))
    {
        state.SkipWithError("the saved shapes are not listed");
        return;
    }
    for (auto _ : state)
    {
        auto menu = quill::buildShapeMenu(listShapes());
        benchmark::DoNotOptimize(menu);
    }
}
BENCHMARK(shapeMenuWithSavedShapes)->Arg(0)->Arg(200)->Unit(benchmark::kMicrosecond);
} // namespace
