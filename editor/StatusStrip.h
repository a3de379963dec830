#pragma once

#include "engine/EngineSnapshots.h"
#include "look/PixelCache.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace quill
{
// The strip along the bottom of the editor. Left: the hover help, or else the tempo field that the
// limits span; right: the playback rate. When the limits do not enclose the tempo, both parts turn
// into a red warning that names the remedy, inside a red frame. The strip keeps to one line: a
// help too long for it is cut after a whole word and ends with an ellipsis and a small raised
// chevron, the sign that the editor shows the rest above the strip while the pointer rests.
// Message thread only; it takes no mouse clicks, so the pointer reaches what lies behind it.
class StatusStrip : public juce::Component
{
public:
    StatusStrip();

    // Takes a snapshot whose limits the caller has already carried to its tempo.
    void update(const AnalysisSnapshot& snapshot);

    // The help of the control under the pointer; empty for none. While the warning shows, the
    // help is kept and appears at the first refresh after the field is valid again.
    void setHelpText(const juce::String& text);
    // The help last handed in, whether or not the warning hides it now.
    const juce::String& getHelpText() const noexcept { return hoverHelp; }

    // Puts the help, or else the field status, into the left label.
    void refresh();

    void paint(juce::Graphics& g) override;
    void paintOverChildren(juce::Graphics& g) override;
    void resized() override;

    // Whether the left label shows the help cut short (the whole help then wants showing).
    bool isHelpCut() const noexcept { return helpCut; }
    // Where the left label's text runs across, in the strip's coordinates.
    juce::Range<int> messageTextColumn() const;
    // The font of both labels.
    static juce::Font labelFont();

    // A help as the strip's one line shows it in `width` px of `font`: whole when it fits;
    // else cut after the last whole word (or, for one long word, the last character) that
    // leaves room for an ellipsis and the sign that there is more (moreSignWidth), cut set.
    struct HelpLine
    {
        juce::String text;
        bool cut = false;
    };
    static HelpLine helpLine(const juce::String& help, const juce::Font& font, float width);
    // The room the sign takes after the ellipsis: a gap and the chevron.
    static constexpr float moreSignWidth = 15.0f;

    // The left label's text while the limits are valid; the hint of the warning otherwise.
    static juce::String fieldStatusText(const AnalysisSnapshot& snapshot);
    static juce::String warningText(const AnalysisSnapshot& snapshot);
    static juce::String warningHint(const AnalysisSnapshot& snapshot);

private:
    juce::Label messageLabel;
    juce::Label detailLabel;
    juce::String hoverHelp;
    juce::String statusText;
    bool fieldValid = true;
    bool helpCut = false;
    PixelCache background;       // the shading, the alert panel and the rules under the labels
    bool backgroundValid = true; // the fieldValid the kept background shows

    void drawBackground(juce::Graphics& g) const;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(StatusStrip)
};
} // namespace quill
