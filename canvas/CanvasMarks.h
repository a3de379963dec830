#pragma once

#include "canvas/PaintFrame.h"

#include <juce_graphics/juce_graphics.h>

#include <optional>

// What a drawing canvas draws over its two scenes (canvasScenes): the header line, the marks over
// the plot (the one-sided hint, the RAMPS points, the hovered run, the MORPH shading, the block
// and the selection rectangle) and the zoom bar; and the playhead, which goes over them but under
// every box of the readouts (canvasReadouts). Drawn from the frame's plain values alone.
namespace quill::canvasMarks
{
// The header, the marks over the plot and the zoom bar, in that order.
void paintMarks(juce::Graphics& g, const PaintFrame& frame);

// The column of the playhead's line, where the frame shows one.
std::optional<int> playheadColumn(const PaintFrame& frame);
void paintPlayhead(juce::Graphics& g, const PaintFrame& frame);
} // namespace quill::canvasMarks
