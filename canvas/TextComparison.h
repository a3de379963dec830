#pragma once

// Laid-out texts compared by what they draw, so that the canvas's paint records can compare
// whole (the canvas repaints only when what it would show has changed). Declared in quill, where
// the records' defaulted comparisons find them.

#include <juce_graphics/juce_graphics.h>

namespace quill
{
// Each line's place, and each run's font, colour and glyphs where they sit.
bool operator==(const juce::TextLayout& a, const juce::TextLayout& b);
// Each glyph: its character and where it sits.
bool operator==(const juce::GlyphArrangement& a, const juce::GlyphArrangement& b);
} // namespace quill
