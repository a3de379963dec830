#pragma once

#include "editor/ProductMenu.h"
#include "engine/EngineSnapshots.h"
#include "look/ParameterAttachment.h"
#include "look/PixelCache.h"
#include "presets/PresetBar.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <functional>
#include <memory>

class QuillstreamProcessor;

namespace quill
{
// Draws the maker's mark (a level band that sweeps down in an S-curve, light with a dark right
// half) scaled into the box.
void drawBrandMark(juce::Graphics& g, juce::Rectangle<float> box);

// The strip across the top of the editor, left to right: the brand button that opens the product
// menu, the host tempo readout, Undo and Redo, the preset row and the Bypass toggle. The editor
// calls update() after construction, on every tick and after a keyboard undo or redo. Message
// thread only. Clicks on its empty parts fall through to what lies behind it.
class HeaderBar : public juce::Component
{
public:
    // The Undo or Redo glyph: an open arc with an arrow head, drawn in the button's state colour.
    class HistoryButton : public juce::Button
    {
    public:
        HistoryButton(const juce::String& name, bool isRedo);

        // The colour for the state, first match wins: disabled, pressed or focused, hovered.
        static juce::Colour glyphColour(bool enabled, bool downOrFocused, bool over);

        // The arc (stroked) and its arrow head (filled) in a button of that size.
        struct Glyph
        {
            juce::Path arc;
            juce::Path head;
        };
        static Glyph glyph(float width, float height, bool isRedo);

    protected:
        void paintButton(juce::Graphics& g, bool isMouseOver, bool isButtonDown) override;

    private:
        const bool isRedo;
    };

    // The product name with its chevron, the maker's mark and name, and the version.
    class BrandButton : public juce::Button
    {
    public:
        BrandButton();

    protected:
        void paintButton(juce::Graphics& g, bool isMouseOver, bool isButtonDown) override;
    };

    explicit HeaderBar(QuillstreamProcessor& processor);

    // Fired after the preset row loaded a preset, and after Undo or Redo ran.
    std::function<void()> onPresetChanged;
    std::function<void()> onHistoryChanged;

    // Per-tick refresh: the preset name, Undo and Redo by the histories, the host tempo readout
    // (repainted alone, and only when the tempo changed).
    void update(const AnalysisSnapshot& snapshot);

    // The readout's text: two decimals, or "--" without a host tempo.
    static juce::String tempoText(double hostBpm);
    // The host tempo the readout shows (BPM; 0 shows "--"): it follows update() only beyond
    // approximate equality.
    double getShownTempo() const noexcept { return displayedHostTempo; }

    // Where the parts go in a header of that size, left to right: the brand button, the tempo
    // readout, Undo and Redo (centred in their slot, at a negative y below 22 high), and from the
    // right the Bypass toggle and the preset row. Slots shrink to what is left, never below 0.
    struct Layout
    {
        juce::Rectangle<int> brand;
        juce::Rectangle<int> tempo;
        juce::Rectangle<int> undo;
        juce::Rectangle<int> redo;
        juce::Rectangle<int> presetBar;
        juce::Rectangle<int> bypass;
    };
    static Layout layout(int width, int height);

    // The menu behind the brand button, for those that reach outside the plug-in through it
    // (openAddress, copyText) or run one of its items.
    ProductMenu& getProductMenu() noexcept { return productMenu; }

    void paint(juce::Graphics& g) override;
    void resized() override;

private:
    QuillstreamProcessor& processor;
    HistoryButton undoButton{"Undo", false};
    HistoryButton redoButton{"Redo", true};
    PresetBar presetBar;
    BrandButton brandButton;
    ProductMenu productMenu;
    juce::ToggleButton bypassButton{"Bypass"};
    std::unique_ptr<ParameterAttachment> bypassAttachment;
    double displayedHostTempo = 0.0; // BPM; 0 shows "--"
    juce::Rectangle<int> tempoArea;
    PixelCache background; // the shading and rules under the texts

    void drawBackground(juce::Graphics& g) const;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(HeaderBar)
};
} // namespace quill
