#include "look/KnobBody.h"

#include <algorithm>

namespace quill
{
KnobBody::KnobBody(std::function<juce::Image()> decodeFunction) : decode(std::move(decodeFunction))
{
}

juce::Image KnobBody::picture() const
{
    if (useStandIn)
        return standIn;
    return decode ? decode() : juce::Image();
}

void KnobBody::usePicture(juce::Image picture)
{
    standIn = std::move(picture);
    useStandIn = true;
    missing = !standIn.isValid();
    for (auto& k : kept)
        k = {};
}

bool KnobBody::draw(juce::Graphics& g, juce::Rectangle<float> square, float opacity)
{
    if (missing)
        return false;

    // A dimmed knob (none of the editor's is ever disabled) draws the picture straight: JUCE
    // blends a resampled picture at an opacity otherwise than a kept copy of it.
    if (opacity < 1.0f)
    {
        const auto source = picture();
        if (!source.isValid())
        {
            missing = true;
            return false;
        }
        const juce::Graphics::ScopedSaveState saved(g);
        g.setImageResamplingQuality(juce::Graphics::highResamplingQuality);
        g.setOpacity(opacity);
        g.drawImage(source, square, juce::RectanglePlacement::stretchToFit);
        return true;
    }

    // Kept from the origin on, so that the picture is resampled with the very transform it
    // would be drawn with straight; the cache keeps only the square's pixels of it.
    const juce::Rectangle<float> area(0.0f, 0.0f, std::max(0.0f, square.getRight()),
                                      std::max(0.0f, square.getBottom()));
    ++uses;
    auto found = std::find_if(kept.begin(), kept.end(),
                              [&](const Kept& k)
                              { return k.opacity == opacity && k.pixels.holds(g, area); });
    if (found == kept.end())
    {
        const auto source = picture();
        if (!source.isValid())
        {
            missing = true;
            return false;
        }
        found =
            std::min_element(kept.begin(), kept.end(),
                             [](const Kept& a, const Kept& b) { return a.lastUse < b.lastUse; });
        found->opacity = opacity;
        found->pixels.render(
            g, area,
            [&](juce::Graphics& into)
            {
                into.setImageResamplingQuality(juce::Graphics::highResamplingQuality);
                into.setOpacity(opacity);
                into.drawImage(source, square, juce::RectanglePlacement::stretchToFit);
            });
    }
    found->lastUse = uses;
    found->pixels.paint(g);
    return true;
}
} // namespace quill
