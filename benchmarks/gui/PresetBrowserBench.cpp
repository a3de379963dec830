// The preset browser repaints whole on every rebuild of its list, so at each keystroke in its
// search field: its full paint, children included, with the 110 factory entries (real
// previews) and 200 user entries, into an image at the scale of a 1650-wide editor.

#include "presets/BrowserPreset.h"
#include "presets/PresetBrowser.h"

#include "editor/QuillLookAndFeel.h"

#include <benchmark/benchmark.h>

namespace
{
// The message manager that the components need, alive for the whole run.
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
