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

    ++uses;
    auto found = std::find_if(kept.begin(), kept.end(),
                              [&](const Kept& k)
                              { return k.opacity == opacity && k.pixels.holds(g, square); });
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
            g, square,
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
