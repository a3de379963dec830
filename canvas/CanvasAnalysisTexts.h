#pragma once

#include "canvas/CanvasAnalysis.h"
#include "canvas/CanvasRecords.h"
#include "canvas/PaintFrame.h"

#include <juce_graphics/juce_graphics.h>

class QuillstreamProcessor;

namespace quill
{
// The texts that a drawing canvas shows from its analysis, as the canvas stands: the explanation
// of the hovered step, the MORPH and one-sided hints with their boxes, the header line, the
// limit status line and the auto-balance card over the CONSERVE meter. The words and their
// layout are the pure functions of StepExplanations, StepCard, CanvasPaintTexts and BalanceTexts;
// this part gathers what they are fed. The canvas owns one and paints what it answers. Message
// thread.
class CanvasAnalysisTexts
{
public:
    CanvasAnalysisTexts(QuillstreamProcessor& processor, const CanvasAnalysisView& view,
                        const CanvasAnalysis& analysis, const WheelDepthScaler& wheel,
                        const ConserveMeter& meter) noexcept;

    //==============================================================================================
    // The plot

    // The explanation of the hovered step; an invalid one while there is none to explain.
    StepExplanation explainStep() const;
    juce::String morphRangeHint() const;
    // Where the MORPH hint goes, writing the text to show into `text` when given; `explanation`,
    // when given, is the one shown (else it is worked out).
    juce::Rectangle<float> morphHintBounds(juce::String* text,
                                           const StepExplanation* explanation) const;
    juce::String oneSidedHint() const;
    // The texts that the plot and its header show, with their boxes; paint draws exactly these.
    PlotTexts plotTexts() const;

    //==============================================================================================
    // Status and balance

    juce::String limitStatus() const;
    juce::String balanceSummary(bool autoChipHovered) const;
    juce::String autoChipLabel() const; // "A" beside the compact meter, else "AUTO"
    // The pointer is on the meter, the meter shows and there is something to say.
    bool isBalanceCardShown() const;
    juce::TextLayout layoutBalanceText(float width) const;
    // The card under the meter, or empty while it is not shown.
    juce::Rectangle<float> balanceCardBounds() const;

private:
    QuillstreamProcessor& processor;
    const CanvasAnalysisView& view;
    const CanvasAnalysis& analysis;
    const WheelDepthScaler& wheel;
    const ConserveMeter& meter;
};
} // namespace quill
