/*
 * Decides whether two laid-out texts are equal by walking them down to their glyphs. A TextLayout
 * is compared by size, then line by line and run by run through sameLine and sameRun; a
 * GlyphArrangement is one flat sequence. Positions and widths are compared exactly, without
 * tolerance, so the smallest shift counts as a difference.
 */
#include "canvas/TextComparison.h"

#include <algorithm>

namespace quill
{
namespace
{
bool sameRun(const juce::TextLayout::Run& a, const juce::TextLayout::Run& b)
{
    // The glyph counts must match before the loop, which uses a's indices on b.
    if (a.font != b.font || a.colour != b.colour || a.glyphs.size() != b.glyphs.size())
        return false;
    for (int i = 0; i < a.glyphs.size(); ++i)
    {
        const auto& ga = a.glyphs.getReference(i);
        const auto& gb = b.glyphs.getReference(i);
        if (ga.glyphCode != gb.glyphCode || ga.anchor != gb.anchor || ga.width != gb.width)
            return false;
    }
    return true;
}

bool sameLine(const juce::TextLayout::Line& a, const juce::TextLayout::Line& b)
{
    if (a.lineOrigin != b.lineOrigin || a.runs.size() != b.runs.size())
        return false;
    // Unchecked access relies on the equal run counts established above.
    for (int i = 0; i < a.runs.size(); ++i)
        if (!sameRun(*a.runs.getUnchecked(i), *b.runs.getUnchecked(i)))
            return false;
    return true;
}
} // namespace

bool operator==(const juce::TextLayout& a, const juce::TextLayout& b)
{
    // Equal line counts also keep getLine(i) on b within its range below.
    if (a.getNumLines() != b.getNumLines() || a.getWidth() != b.getWidth() ||
        a.getHeight() != b.getHeight())
        return false;
    for (int i = 0; i < a.getNumLines(); ++i)
        if (!sameLine(a.getLine(i), b.getLine(i)))
            return false;
    return true;
}

bool operator==(const juce::GlyphArrangement& a, const juce::GlyphArrangement& b)
{
    // Passing both ends makes arrangements of different lengths unequal instead of reading past
    // the shorter one.
    return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                      [](const juce::PositionedGlyph& ga, const juce::PositionedGlyph& gb)
                      {
                          return ga.getCharacter() == gb.getCharacter() &&
                                 ga.getBaselineY() == gb.getBaselineY() &&
                                 ga.getBounds() == gb.getBounds();
                      });
}
} // namespace quill
