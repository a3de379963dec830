/*
 * Turns lists of step values into line drawings, at two sizes. The large portrait goes straight
 * from a preview to paintPortrait, which scales it by its own peak. The small strips take two
 * stages: addPortraitToStrip reduces each portrait to a few values within -1 to 1 ahead of time,
 * and paintPortraitStrip later only scales and strokes them. Both sizes share the staircase
 * builder and the choice of joints.
 */
#include "presets/PortraitDrawing.h"

#include "look/Palette.h"

#include <algorithm>
#include <cmath>

namespace quill
{
namespace
{
float peakMagnitude(const std::vector<float>& values) noexcept
{
    float peak = 0.0f;
    for (const float v : values)
        peak = std::max(peak, std::abs(v));
    return peak;
}

// Appends a staircase from (x0, yOf(0)): value k holds from x0 + k * width to x0 + (k + 1) * width
// at yOf(k), and a vertical line joins it to the next value. A run of equal values becomes one
// horizontal line: the same figure with fewer corners for the stroker.
template <typename YOf>
void addStaircase(juce::Path& path, float x0, float stepWidth, int count, YOf&& yOf)
{
    // Reads value 0 before the loop, so count must be at least 1; the callers return early on
    // empty data. For values 1, 1, 3 with steps 10 wide, the line runs level to x0 + 20, jumps,
    // then runs level to x0 + 30.
    float y = yOf(0);
    path.startNewSubPath(x0, y);
    for (int k = 0; k < count; ++k)
    {
        const bool isLast = k == count - 1;
        const float next = isLast ? y : yOf(k + 1);
        if (isLast || next != y)
        {
            const float x = x0 + static_cast<float>(k + 1) * stepWidth;
            path.lineTo(x, y);
            if (!isLast)
                path.lineTo(x, next);
        }
        y = next;
    }
}

// A line of curved joints and rounded ends, except where its corners stand closer together on
// the device than round and mitred joints can be told apart: there JUCE's stroker would spend a
// fan of segments on every corner (a 768-step portrait costs ten times as much), for nothing.
juce::PathStrokeType lineStroke(juce::Graphics& g, float thickness, float stepWidth)
{
    // The scale factor turns the step into physical pixels, so the same portrait may get other
    // joints on a denser display.
    const float devicePixels = stepWidth * g.getInternalContext().getPhysicalPixelScaleFactor();
    return {thickness, portraitJointStyle(devicePixels), juce::PathStrokeType::rounded};
}
} // namespace

juce::PathStrokeType::JointStyle portraitJointStyle(float stepWidthDevicePixels) noexcept
{
    return stepWidthDevicePixels >= roundJoinStepPixels ? juce::PathStrokeType::curved
                                                        : juce::PathStrokeType::mitered;
}

juce::Colour intensityColour(int intensity)
{
    const auto last = static_cast<int>(palette::intensityColours.size()) - 1;
    // An intensity outside the table takes the nearest end's colour instead of reading past it.
    return palette::intensityColours[static_cast<std::size_t>(std::clamp(intensity, 0, last))];
}

int portraitCentreRow(juce::Rectangle<float> area) noexcept
{
    return juce::roundToInt(area.getY() + area.getHeight() * 0.5f);
}

juce::Path portraitPath(juce::Rectangle<float> area, const std::vector<float>& portrait)
{
    juce::Path path;
    if (portrait.empty())
        return path;

    const int n = static_cast<int>(portrait.size());
    // A portrait whose peak is under the floor is divided by the floor instead, so it stays small
    // rather than being blown up to the full swing.
    const float peak = std::max(peakMagnitude(portrait), portraitPeakFloor);
    const float centre = area.getY() + area.getHeight() * 0.5f;
    const float scale = area.getHeight() * portraitSwing / peak;
    // Values are subtracted from the centre because y grows downwards: positive ones rise above
    // the line.
    addStaircase(path, area.getX(), area.getWidth() / static_cast<float>(n), n,
                 [&](int k) { return centre - portrait[static_cast<std::size_t>(k)] * scale; });
    return path;
}

void paintPortrait(juce::Graphics& g, juce::Rectangle<float> area, const PresetPreview& preview,
                   float thickness)
{
    // The centre line comes before the validity test, so a preset without a usable preview still
    // shows an empty axis.
    g.setColour(palette::outline);
    if (area.getWidth() > 0.0f)
        g.fillRect(juce::Rectangle<float>(area.getX(), static_cast<float>(portraitCentreRow(area)),
                                          area.getWidth(), 1.0f));

    if (!preview.valid || preview.portrait.empty())
        return;

    g.setColour(intensityColour(preview.intensity).withAlpha(0.88f));
    const float stepWidth = area.getWidth() / static_cast<float>(preview.portrait.size());
    g.strokePath(portraitPath(area, preview.portrait), lineStroke(g, thickness, stepWidth));
}

void addPortraitToStrip(std::vector<MiniPortrait>& strip, const std::vector<float>& portrait)
{
    const int count = static_cast<int>(portrait.size());
    const float peak = peakMagnitude(portrait);
    // Skips what would make no useful line: a single value, an entry beyond the strip's capacity,
    // or a portrait too faint to divide by its peak below.
    if (count < 2 || static_cast<int>(strip.size()) >= stripCapacity || peak < stripPeakFloor)
        return;

    MiniPortrait entry;
    const int n = std::min(count, miniPortraitValueCount);
    // A portrait that fits is copied value for value and keeps its steps; a longer one is only
    // sampled, so stripEntryPath joins its points with slanted lines.
    entry.stepped = count <= miniPortraitValueCount;
    entry.values.reserve(static_cast<std::size_t>(n));
    // With as many values as steps, j equals k. With twice as many, k = 0 picks value 1 and k = 1
    // picks value 3. The min guards the last index.
    for (int k = 0; k < n; ++k)
    {
        // The step whose span holds the centre of mini step k.
        const auto j = std::min(count - 1, static_cast<int>(static_cast<double>(count) * (k + 0.5) /
                                                            static_cast<double>(n)));
        entry.values.push_back(portrait[static_cast<std::size_t>(j)] / peak);
    }
    strip.push_back(std::move(entry));
}

juce::Rectangle<float> stripInnerArea(juce::Rectangle<float> area) noexcept
{
    // At least 3 px on each side: a 32 x 28 strip gets margins of 3 and 5.04, which leaves 26 x
    // 17.92. Boxes smaller than their margins come out with zero size, not negative.
    const float mx = std::max(area.getWidth() * 0.09f, 3.0f);
    const float my = std::max(area.getHeight() * 0.18f, 3.0f);
    return {area.getX() + mx, area.getY() + my, std::max(0.0f, area.getWidth() - 2.0f * mx),
            std::max(0.0f, area.getHeight() - 2.0f * my)};
}

juce::Path stripEntryPath(juce::Rectangle<float> inner, const MiniPortrait& entry)
{
    juce::Path path;
    const int m = static_cast<int>(entry.values.size());
    if (m == 0)
        return path;

    const float stepWidth = inner.getWidth() / static_cast<float>(m);
    const float centre = inner.getCentreY();
    const auto yOf = [&](int k)
    { return centre - entry.values[static_cast<std::size_t>(k)] * inner.getHeight() * 0.5f; };

    if (entry.stepped)
    {
        addStaircase(path, inner.getX(), stepWidth, m, yOf);
        return path;
    }

    // Sampled points sit in the middle of their steps, with a level half step at either end so
    // that the line spans the full width. Four values over a width of 40 put corners at 0, 5, 15,
    // 25, 35 and 40.
    path.startNewSubPath(inner.getX(), yOf(0));
    for (int k = 0; k < m; ++k)
        path.lineTo(inner.getX() + (static_cast<float>(k) + 0.5f) * stepWidth, yOf(k));
    path.lineTo(inner.getRight(), yOf(m - 1));
    return path;
}

float stripLineWidth(float boxHeight, bool isFirstEntry) noexcept
{
    // A library button's 28 px strip takes the thinner pair of widths, 1.15 and 0.8.
    const bool tall = boxHeight > 36.0f;
    if (isFirstEntry)
        return tall ? 1.6f : 1.15f;
    return tall ? 1.0f : 0.8f;
}

void paintPortraitStrip(const std::vector<MiniPortrait>& strip, juce::Graphics& g,
                        juce::Rectangle<float> area, juce::Colour colour, bool active)
{
    const auto rgb = colour.withAlpha(1.0f);
    const float x = area.getX();
    const float y = area.getY();
    const float w = area.getWidth();
    const float h = area.getHeight();
    const float radius = std::min(h * 0.18f, 5.0f);

    g.setGradientFill(juce::ColourGradient(rgb.withAlpha(active ? 0.24f : 0.14f), x, y,
                                           palette::background.withAlpha(0.9f), x + w, y + h,
                                           false));
    g.fillRoundedRectangle(area, radius);

    g.setColour(rgb.withAlpha(active ? 0.55f : 0.22f));
    // Inset by half a pixel so that the 1 px border stays inside the filled area.
    g.drawRoundedRectangle({x + 0.5f, y + 0.5f, std::max(0.0f, w - 1.0f), std::max(0.0f, h - 1.0f)},
                           radius, 1.0f);

    const auto inner = stripInnerArea(area);
    if (inner.getWidth() > 0.0f)
    {
        g.setColour(rgb.withAlpha(0.16f));
        g.fillRect(juce::Rectangle<float>(inner.getX(),
                                          static_cast<float>(juce::roundToInt(inner.getCentreY())),
                                          inner.getWidth(), 1.0f));
    }

    // Runs backwards so that the first entry, the strongest and thickest, is painted last and lies
    // over the faint ones.
    for (auto k = static_cast<int>(strip.size()) - 1; k >= 0; --k)
    {
        const bool isFirst = k == 0;
        const float alpha = isFirst ? (active ? 1.0f : 0.82f) : (active ? 0.24f : 0.16f);
        g.setColour(rgb.withAlpha(alpha));
        const auto& entry = strip[static_cast<std::size_t>(k)];
        // The minimum of 1 avoids dividing by zero for an entry without values, whose path is
        // empty anyway.
        const float stepWidth =
            inner.getWidth() / static_cast<float>(std::max<std::size_t>(1, entry.values.size()));
        g.strokePath(stripEntryPath(inner, entry),
                     lineStroke(g, stripLineWidth(h, isFirst), stepWidth));
    }
}
} // namespace quill
