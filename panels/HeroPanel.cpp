/*
 * Places the hero's two children and paints the artwork behind them. Painting goes through a
 * cached copy that is resampled only when the physical pixel size changes, so a repaint caused by
 * a child costs one image copy. Without valid artwork nothing is painted.
 */
#include "panels/HeroPanel.h"

#include "processor/QuillstreamProcessor.h"

#include <cmath>

namespace quill
{
namespace
{
// Centred across the 1100-unit hero: 350 + 400 / 2 = 550.
const juce::Rectangle<int> pendulumArea{350, 82, 400, 225};
} // namespace

HeroPanel::HeroPanel(QuillstreamProcessor& processorToUse)
    : fieldArc(processorToUse), pendulum(processorToUse.displayBlock), plate(sharedHeroPlate())
{
    addAndMakeVisible(fieldArc);
    // Added after the arc, so it lies in front of it where the two overlap.
    addAndMakeVisible(pendulum);
    pendulum.getProperties().set("helpText", "The pendulum swings with playback tempo. The arc "
                                             "cursor shows how fast the audio is moving.");
}

HeroPanel::~HeroPanel() = default;

void HeroPanel::resized()
{
    fieldArc.setBounds(getLocalBounds());
    pendulum.setBounds(pendulumArea);
}

void HeroPanel::paint(juce::Graphics& g)
{
    if (plate == nullptr || !plate->image.isValid())
        return; // without the artwork the arc draws its own track

    const auto area = getLocalBounds().toFloat();
    // The limits bound the cache's memory. At scale 1.5 a 1100 x 434 panel needs 1650 x 651
    // pixels.
    const float scale =
        juce::jlimit(0.5f, 4.0f, g.getInternalContext().getPhysicalPixelScaleFactor());
    const int pixelWidth = static_cast<int>(std::nearbyint(area.getWidth() * scale));
    const int pixelHeight = static_cast<int>(std::nearbyint(area.getHeight() * scale));
    if (pixelWidth <= 0 || pixelHeight <= 0)
        return;

    // Size is a sufficient key because the plate is chosen once, in the constructor.
    if (backdropCache.getWidth() != pixelWidth || backdropCache.getHeight() != pixelHeight)
    {
        backdropCache = juce::Image(juce::Image::ARGB, pixelWidth, pixelHeight, true,
                                    juce::SoftwareImageType());
        juce::Graphics cacheGraphics(backdropCache);
        cacheGraphics.setImageResamplingQuality(juce::Graphics::highResamplingQuality);
        cacheGraphics.drawImage(plate->image, backdropCache.getBounds().toFloat(),
                                juce::RectanglePlacement::stretchToFit);
    }
    g.drawImage(backdropCache, area, juce::RectanglePlacement::stretchToFit);
}
} // namespace quill
