#pragma once

#include "engine/EngineSnapshots.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace quill
{
// The strip along the bottom of the editor. Left: the hover help, or else the tempo field that the
// limits span; right: the playback rate. When the limits do not enclose the tempo, both parts turn
// into a red warning that names the remedy, inside a red frame. Message thread only; it takes no
// mouse clicks, so the pointer reaches what lies behind it.
class StatusStrip : public juce::Component
{
public:
    StatusStrip();

    // Takes a snapshot whose limits the caller has already carried to its tempo.
    void update(const AnalysisSnapshot& snapshot);

    // The help of the control under the pointer; empty for none. While the warning shows, the
    // help is kept and appears at the first refresh after the field is valid again.
    void setHelpText(const juce::String& text);

    // Puts the help, or else the field status, into the left label.
    void refresh();

    void paint(juce::Graphics& g) override;
    void resized() override;

    // The left label's text while the limits are valid; the hint of the warning otherwise.
    static juce::String fieldStatusText(const AnalysisSnapshot& snapshot);
    static juce::String warningText(const AnalysisSnapshot& snapshot);
    static juce::String warningHint(const AnalysisSnapshot& snapshot);

private:
    friend struct StatusStripTestAccess;

    juce::Label messageLabel;
    juce::Label detailLabel;
    juce::String hoverHelp;
    juce::String statusText;
    bool fieldValid = true;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(StatusStrip)
};
} // namespace quill
