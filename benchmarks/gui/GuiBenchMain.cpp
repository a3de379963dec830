// The GUI benchmarks' main: JUCE's message manager and GUI singletons live for the whole run and
// are torn down before main returns. Torn down by a static destructor instead, they would go in
// an arbitrary order with other statics (font bank, shared pictures) and crash at exit.

#include <juce_gui_basics/juce_gui_basics.h>

#include <benchmark/benchmark.h>

int main(int argc, char** argv)
{
    const juce::ScopedJuceInitialiser_GUI juce;
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
