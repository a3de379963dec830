// What LOAD SHAPE does before the menu shows: lists the Shapes folder and builds the menu of the
// 79 built-in shapes and the saved ones, here 200 saved shape files (and 200 other files beside
// them) in a temporary application-data folder.

#include "panels/ShapeMenu.h"

#include "processor/ShapeFiles.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <unistd.h>

namespace
{
// A temporary application-data folder (XDG_CONFIG_HOME) holding `count` saved shapes and as many
// files of other kinds; removed, and the variable put back, at the end.
struct SavedShapesFolder
{
    explicit SavedShapesFolder(int count)
    {
        if (const char* old = std::getenv("XDG_CONFIG_HOME"))
            previous = old;
        ::setenv("XDG_CONFIG_HOME", base.getFullPathName().toRawUTF8(), 1);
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

    ~SavedShapesFolder()
    {
        base.deleteRecursively();
        if (previous.isNotEmpty())
            ::setenv("XDG_CONFIG_HOME", previous.toRawUTF8(), 1);
        else
            ::unsetenv("XDG_CONFIG_HOME");
    }

    const juce::File base{
        juce::File::getSpecialLocation(juce::File::tempDirectory)
            .getNonexistentChildFile("quill-shape-bench-" + juce::String(::getpid()), "", false)};
    juce::String previous;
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
