#pragma once

#include "canvas/PaintFrame.h"

#include <juce_graphics/juce_graphics.h>

// The texts and readouts a drawing canvas draws around and over its plot: the header line, the
// MORPH percentage and box, the TEMPO and AUDIO lanes, the MORPH hint and the step card, the
// status line, the rush-room readout with its SET chip, the legend, and the balance card under
// the CONSERVE meter. What they say is chosen in CanvasPaintTexts, StepCard and BalanceTexts and
// travels in the PaintFrame; here it is only drawn.
namespace quill::canvasReadouts
{
// The header line along the top, whole items that fit.
void paintHeader(juce::Graphics& g, const PaintFrame& frame);
// Everything else, in its order: the MORPH readout, the lanes, the MORPH hint and the step card,
// the status line, the rush-room readout, the legend and the balance card.
void paintReadouts(juce::Graphics& g, const PaintFrame& frame);

// The units the lanes under the plot draw in (with their captions, text and cycle-start mark),
// and the units of the legend's row, or none where the frame shows none.
juce::Rectangle<int> lanesArea(const PaintFrame& frame);
juce::Rectangle<int> legendArea(const PaintFrame& frame);
} // namespace quill::canvasReadouts
