/*
 * Animates a glow over the hero: two turning contour textures under a soft mask, with a tempo
 * band, beat rings, a trail behind the bob and rising motes. On each timer tick advance() takes
 * new readings, moves the clock and the items, and either marks the whole picture stale or
 * collects the rectangles that changed. paint() then updates three cached images in order: `layer`
 * (textures times mask, at half size), `glow` (the layer at device pixels) and `picture` (glow
 * plus items), and draws the motes on top. resized() has to build the layer and the mask before
 * anything shows.
 */
#include "panels/HeroAtmosphere.h"

#include "look/Clock.h"
#include "look/Palette.h"
#include "panels/HeroTempo.h"
#include "panels/PendulumDisplay.h"
#include "processor/QuillstreamProcessor.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>

namespace quill
{
namespace
{
constexpr int timerIntervalMs = 33;
constexpr double firstFrameSeconds = 1.0 / 30.0;
constexpr double longestFrameSeconds = 0.1;
constexpr float heroWidth = 1100.0f;
constexpr float heroHeight = 434.0f;
// The same point as the centre of pivotPart: 539 + 22 / 2 = 550 and 87 + 22 / 2 = 98.
const juce::Point<float> pivot{550.0f, 98.0f};
constexpr std::uint64_t moteSeed = 0xC48A17C;

// A 48-bit linear congruential generator: the motes come out the same on every start.
class MoteRandom
{
public:
    float next() noexcept
    {
        // The product may overflow 64 bits; unsigned arithmetic wraps, which leaves the low 48
        // bits right, and the mask keeps just those.
        seed = (seed * 0x5DEECE66DULL + 0xBULL) & ((1ULL << 48) - 1);
        const auto bits = static_cast<std::uint32_t>(seed >> 16);
        // The upper 32 of the 48 bits, scaled to 0 .. 1. A value close to 2^32 rounds up to it
        // when converted to float and would give exactly 1, hence the limit just below 1.
        return std::min(0.9999999f, static_cast<float>(bits) * 0x1p-32f);
    }

private:
    std::uint64_t seed = moteSeed;
};

float squared(float x) noexcept
{
    return x * x;
}
} // namespace

const juce::Colour HeroAtmosphere::textureColourA{0xffbfe4f2};
const juce::Colour HeroAtmosphere::textureColourB{0xff8fd4e8};

//==================================================================================================
// Rules

float smoothStep(float edge0, float edge1, float x) noexcept
{
    // The edges must differ, or this divides by zero. Halfway between them the result is 0.5: for
    // edges 0 and 26, x = 13 gives t = 0.5 and 0.25 * (3 - 1) = 0.5.
    const float t = std::clamp((x - edge0) / (edge1 - edge0), 0.0f, 1.0f);
    return t * t * (3.0f - 2.0f * t);
}

float heroFieldMask(float x, float y) noexcept
{
    // The distance from (550, 262), measured so that 1 lies on an ellipse with radii 430 and 236.
    // The weight is full up to 0.34 and 0 from 1 outwards.
    const float r = std::sqrt(squared((x - 550.0f) / 430.0f) + squared((y - 262.0f) / 236.0f));
    // The three fades multiply, so a single one at 0 hides the point. At (550, 299) r is about
    // 0.16 and the first factor is 1, the lower fade is halfway from 284 to 314, the upper one is
    // 1, and the weight is 0.5.
    const float weight = (1.0f - smoothStep(0.34f, 1.0f, r)) *
                         (1.0f - smoothStep(284.0f, 314.0f, y)) * smoothStep(0.0f, 26.0f, y);
    return std::clamp(weight, 0.0f, 1.0f);
}

// Fills a square with one colour whose alpha is highest where the waves cancel out. With t the sum
// of the waves at a pixel and `sum` the total amplitude, the alpha is (1 - |t| / sum) ^ power: the
// zero crossings show as bright lines, and a higher power makes them thinner. With a power of 2,
// |t| / sum = 0.5 gives 0.25, an alpha byte of 64.
juce::Image makeContourTexture(juce::Colour colour, std::span<const HeroAtmosphere::Wave> waves,
                               float power)
{
    constexpr int size = HeroAtmosphere::textureSize;
    juce::Image texture(juce::Image::ARGB, size, size, true, juce::SoftwareImageType());
    double sum = 0.0;
    for (const auto& wave : waves)
        sum += wave.amplitude;
    // Without waves, or with a total that is not positive or is NaN, the division below has no
    // meaning. The texture was created cleared, so the result is fully transparent.
    if (!(sum > 0.0))
        return texture;

    // sin(a + b) = sin a cos b + cos a sin b splits each wave into a row part and a column part,
    // computed once per row and column instead of once per pixel.
    struct Parts
    {
        std::vector<double> sinRow, cosRow, sinColumn, cosColumn;
    };
    std::vector<Parts> parts(waves.size());
    constexpr double twoPi = juce::MathConstants<double>::twoPi;
    for (std::size_t w = 0; w < waves.size(); ++w)
    {
        auto& part = parts[w];
        for (auto* table : {&part.sinRow, &part.cosRow, &part.sinColumn, &part.cosColumn})
            table->resize(size);
        for (int i = 0; i < size; ++i)
        {
            // One side of the texture spans a full turn, so kx and ky count wave cycles across its
            // width and height.
            const double along = i / static_cast<double>(size) * twoPi;
            const auto at = static_cast<std::size_t>(i);
            part.sinRow[at] = std::sin(along * waves[w].ky);
            part.cosRow[at] = std::cos(along * waves[w].ky);
            // The phase goes into the column part alone: it belongs to the angle a + b once, and
            // adding it to the row part too would count it twice.
            part.sinColumn[at] = std::sin(along * waves[w].kx + waves[w].phase);
            part.cosColumn[at] = std::cos(along * waves[w].kx + waves[w].phase);
        }
    }

    const juce::Image::BitmapData pixels(texture, juce::Image::BitmapData::writeOnly);
    for (std::size_t y = 0; y < static_cast<std::size_t>(size); ++y)
        for (std::size_t x = 0; x < static_cast<std::size_t>(size); ++x)
        {
            double t = 0.0;
            for (std::size_t w = 0; w < waves.size(); ++w)
            {
                const auto& part = parts[w];
                t += (part.sinRow[y] * part.cosColumn[x] + part.cosRow[y] * part.sinColumn[x]) *
                     waves[w].amplitude;
            }
            const double d = std::pow(std::clamp(1.0 - std::abs(t) / sum, 0.0, 1.0), power);
            pixels.setPixelColour(
                static_cast<int>(x), static_cast<int>(y),
                colour.withAlpha(static_cast<juce::uint8>(std::lround(255.0 * d))));
        }
    return texture;
}

const std::vector<HeroAtmosphere::Wave>& HeroAtmosphere::wavesA()
{
    static const std::vector<Wave> waves{{1.0f, 2.0f, 0.0f, 1.0f},
                                         {2.0f, -1.0f, 1.7f, 0.85f},
                                         {3.0f, 1.0f, 2.9f, 0.62f},
                                         {-1.0f, 3.0f, 0.55f, 0.55f},
                                         {2.0f, 3.0f, 4.1f, 0.4f}};
    return waves;
}

const std::vector<HeroAtmosphere::Wave>& HeroAtmosphere::wavesB()
{
    static const std::vector<Wave> waves{{3.0f, 2.0f, 1.1f, 1.0f},
                                         {-2.0f, 3.0f, 3.4f, 0.8f},
                                         {4.0f, -1.0f, 0.2f, 0.6f},
                                         {1.0f, 4.0f, 2.2f, 0.5f},
                                         {5.0f, 2.0f, 5.0f, 0.32f}};
    return waves;
}

std::vector<HeroAtmosphere::Mote> HeroAtmosphere::makeMotes()
{
    constexpr float twoPi = juce::MathConstants<float>::twoPi;
    MoteRandom random;
    std::vector<Mote> made;
    made.reserve(moteCount);
    for (int i = 0; i < moteCount; ++i)
    {
        Mote mote{};
        // Each call takes the next number of the fixed sequence, so reordering these lines or
        // adding a draw between them changes the whole field of motes. Depth ends up in 0.35 .. 1
        // and scales a mote's size, brightness, rise and sway; speed ends up in 0.4 .. 1.3 and
        // sets the pace of its twinkle and sway.
        mote.x = heroWidth * random.next();
        mote.y = heroHeight * random.next();
        mote.depth = 0.35f + 0.65f * random.next();
        mote.phase = twoPi * random.next();
        mote.speed = 0.4f + 0.9f * random.next();
        made.push_back(mote);
    }
    return made;
}

double HeroAtmosphere::frameSeconds(double nowMs, double lastMs) noexcept
{
    // A last time of 0 or less, or a NaN, counts as no earlier tick, since the difference to it
    // would be meaningless.
    if (!(lastMs > 0.0))
        return firstFrameSeconds;
    // Keeps the animation from jumping after a stall: 33 ms give 0.033 s, 250 ms give only 0.1 s,
    // and a clock that went back gives 0.
    return std::clamp((nowMs - lastMs) * 0.001, 0.0, longestFrameSeconds);
}

float HeroAtmosphere::glowLevel(const Readings& r, float beatFlash, double timeSeconds) noexcept
{
    const float t = static_cast<float>(timeSeconds);
    // A slow swing between 0 and 1; one takes 2 pi / 0.55, about 11.4 seconds.
    const float breath = 0.5f + 0.5f * std::sin(0.55f * t);
    // The part that follows the sound engine: it grows with the displacement and the amount, and a
    // beat flash of 1 adds 55 %. The factors below multiply, so stopped and bypassed together
    // leave 0.55 * 0.12 = 0.066 of it.
    float effect = (0.45f + 0.55f * r.absDisplacement) * r.morphAmount * (1.0f + 0.55f * beatFlash);
    if (!r.playing)
        effect *= 0.55f;
    if (!r.inRange)
        effect *= 0.3f;
    if (r.bypassed)
        effect *= 0.12f;
    if (r.frozen)
        effect *= 0.3f;
    // The breathing part alone lies between 0.34 * 0.86 = 0.29 and 0.34 * 1.10 = 0.37, so the glow
    // stays visible with an effect of 0. With the full effect the sum can reach 1.03, hence the
    // outer clamp.
    return std::clamp(0.34f * (0.86f + 0.24f * breath) + 0.66f * std::clamp(effect, 0.0f, 1.0f),
                      0.0f, 1.0f);
}

juce::Colour HeroAtmosphere::stateColour(bool limited, bool inRange) noexcept
{
    // The limited state is tested first, so it wins over being in range.
    if (limited)
        return palette::accent.interpolatedWith(palette::amber, 0.55f);
    if (inRange)
        return palette::accent;
    return palette::accent.interpolatedWith(palette::arcTick, 0.6f);
}

//==================================================================================================
// The component

HeroAtmosphere::HeroAtmosphere(QuillstreamProcessor& quillProcessor,
                               const PendulumDisplay& heroPendulum)
    : processor(quillProcessor), pendulum(heroPendulum),
      textureA(makeContourTexture(textureColourA, wavesA(), texturePowerA)),
      textureB(makeContourTexture(textureColourB, wavesB(), texturePowerB)), motes(makeMotes())
{
    // Room for one more than kept, so that a tick never allocates.
    trail.reserve(maxTrailPoints + 1);
    pulses.reserve(maxPulses + 1);
    // Mouse events pass through to whatever lies behind the atmosphere.
    setInterceptsMouseClicks(false, false);
    setOpaque(false);
    startTimer(timerIntervalMs);
}

HeroAtmosphere::~HeroAtmosphere()
{
    // Each tick reads the processor and the pendulum, so both have to outlive this component.
    stopTimer();
}

juce::Rectangle<int> HeroAtmosphere::dirtyArea() const
{
    // The sides and the top are those of the field mask: 550 - 430 = 120 and 120 + 860 = 980, and
    // the mask is 0 from y = 314 down. The timer's repaints are clipped to this rectangle.
    return juce::Rectangle<int>(120, 0, 860, 316).getIntersection(getLocalBounds());
}

void HeroAtmosphere::resized()
{
    pictureStale = true;
    rebuildMask();
}

void HeroAtmosphere::rebuildMask()
{
    // The layer and the mask have half the component's width and height, a quarter of its pixels;
    // updateGlow() stretches the soft result back.
    const int cw = std::max(1, getWidth() / 2);
    const int ch = std::max(1, getHeight() / 2);
    // Below 8 pixels a side nothing is rebuilt. The images of an earlier size stay, or remain
    // null, in which case paint() draws nothing.
    if (cw < 8 || ch < 8)
        return;

    layer = juce::Image(juce::Image::ARGB, cw, ch, true, juce::SoftwareImageType());
    mask = juce::Image(juce::Image::SingleChannel, cw, ch, true, juce::SoftwareImageType());
    // Both caches that depend on the new images are invalidated here. The glow clock is not
    // negative once it is set, so a layer time of -1 makes paint() render the layer, and a null
    // glow keeps updateGlow() from returning early.
    layerTime = -1.0;
    glow = {};

    const juce::Image::BitmapData bytes(mask, juce::Image::BitmapData::writeOnly);
    juce::Rectangle<int> lit;
    for (int j = 0; j < ch; ++j)
        for (int i = 0; i < cw; ++i)
        {
            // The mask is sampled at the centre of each pixel, in design units. In a layer 550
            // wide, column 0 stands for x = 0.5 * 1100 / 550 = 1.
            const float x = (static_cast<float>(i) + 0.5f) * heroWidth / static_cast<float>(cw);
            const float y = (static_cast<float>(j) + 0.5f) * heroHeight / static_cast<float>(ch);
            const auto weight = static_cast<juce::uint8>(std::lround(255.0f * heroFieldMask(x, y)));
            *bytes.getPixelPointer(i, j) = weight;
            // Collects the bounding box of the weights that did not round to 0. Clearing, drawing
            // and multiplying the layer are later limited to this box.
            if (weight > 0)
                lit = lit.isEmpty() ? juce::Rectangle<int>(i, j, 1, 1)
                                    : lit.getUnion(juce::Rectangle<int>(i, j, 1, 1));
        }
    maskArea = lit;
}

HeroAtmosphere::Readings HeroAtmosphere::read() const
{
    // The values are read one by one without any ordering between them, so a set of readings may
    // mix two updates of the display block. Nothing but the look of a tick depends on them.
    constexpr auto relaxed = std::memory_order_relaxed;
    const auto& display = processor.displayBlock;
    Readings r;
    r.morphAmount = processor.amountValue->load(relaxed);
    r.referenceBpm = heroReferenceTempo(display);
    const auto limits = processor.getLimitsForTempo(r.referenceBpm);
    r.slowBpm = limits.first;
    r.fastBpm = limits.second;
    // Both comparisons are strict: with limits of 80 and 160, a reference of 120 is in range and
    // one of 80 is not.
    r.inRange = r.slowBpm < r.referenceBpm && r.fastBpm > r.referenceBpm;
    // The clamp bounds the sideways lean of the glow too: advance() multiplies this by 7, so the
    // lean stays within 7 units.
    r.displacement = std::clamp(display.displacement.load(relaxed), -1.0f, 1.0f);
    r.absDisplacement = std::abs(r.displacement);
    r.playing = display.hostPlaying.load(relaxed);
    r.frozen = display.holding.load(relaxed);
    r.limited = display.limiterEngaged.load(relaxed) || display.rateClamped.load(relaxed);
    r.bypassed = processor.bypassValue->load(relaxed) > 0.5f;
    return r;
}

void HeroAtmosphere::timerCallback()
{
    const double now = Clock::millisecondsHiRes();
    const double dt = frameSeconds(now, lastMs);
    lastMs = now;
    advance(dt);
    // A stale picture is drawn anew as a whole, so its area is repainted at once. Otherwise just
    // the rectangles that advance() collected are, each grown to whole pixels.
    if (pictureStale)
        repaint(dirtyArea());
    else
        for (const auto* areas : {&changedItems, &movedMotes})
            for (const auto& area : *areas)
                repaint(area.getSmallestIntegerContainer().getIntersection(dirtyArea()));
    // `changedItems` is not cleared here: redrawItems() still needs it in the next paint to bring
    // the picture up to date, and several ticks may add to it before that. The motes are not in
    // the picture, so their rectangles have served their purpose.
    movedMotes.clear();
}

juce::uint8 HeroAtmosphere::glowAlpha() const noexcept
{
    // Taken as a byte, so that advance() sees a new brightness only when the drawn alpha really
    // changes. It is at most 0.42 of full, 107 of 255.
    return juce::Colours::black.withAlpha(0.42f * glowLevel(readings, beatFlash, time)).getAlpha();
}

void HeroAtmosphere::advance(double dtSeconds)
{
    // Where the items were, to repaint them there as well when only they move.
    const double before = time;
    // These are computed from `readings`, `time`, `beatFlash`, the pulses and the trail, so they
    // have to be taken before any of those is updated below.
    const auto trailBefore = trailArea();
    const auto trailLookBefore = trailLook();
    const auto pulsesBefore = pulsesArea();
    const auto bandBefore = bandAlphas();
    const auto bandAreaBefore = bandArea();

    readings = read();
    // While the engine holds, the textures, the motes and the pulses run at the frozen rate. The
    // trail gets the real step and fades at its usual pace.
    const double clockStep = readings.frozen ? dtSeconds * frozenClockRate : dtSeconds;
    time += clockStep;
    updatePulses(clockStep);
    updateTrail(dtSeconds);
    beatFlash = pendulum.getBeatFlash();

    // The glow drifts by less than a device pixel in a step of its clock: it is drawn anew once
    // its clock has run a step, or at once when its brightness or its lean changed. In between
    // only the items that moved are drawn again, over the glow as it was.
    const auto alpha = glowAlpha();
    const float shift = 7.0f * readings.displacement;
    if (glowClock < 0.0 || time - glowClock >= glowClockStep || alpha != shownGlowAlpha ||
        shift != shownGlowShift)
    {
        // The glow clock moves only when a step is due. A change of brightness alone leaves it
        // where it is, so paint() reuses the layer and the glow and merely builds the picture
        // again with the new alpha.
        if (glowClock < 0.0 || time - glowClock >= glowClockStep)
            glowClock = time;
        shownGlowAlpha = alpha;
        shownGlowShift = shift;
        pictureStale = true;
        // The rebuild draws every item, so rectangles gathered by earlier ticks are no longer
        // needed.
        changedItems.clear();
        return;
    }

    // The motes are drawn over the picture at each paint: only the screen needs them again.
    for (const auto& mote : motes)
        for (const double t : {before, time})
            if (const auto area = moteArea(mote, static_cast<float>(t)); !area.isEmpty())
                movedMotes.add(area);
    // A trail behind a bob that stands still keeps its look from tick to tick.
    if (trailLookBefore != trailLook())
        changedItems.add(trailBefore.getUnion(trailArea()));
    // A ring widens as the clock runs, so its area is added without comparing looks. The area from
    // before the update also covers a ring that has just ended.
    changedItems.add(pulsesBefore.getUnion(pulsesArea()));
    // Equal colours in an equal place give the same band, so it is drawn again only when one of
    // them differs.
    if (bandBefore != bandAlphas() || bandAreaBefore != bandArea())
        changedItems.add(bandAreaBefore.getUnion(bandArea()));
}

void HeroAtmosphere::updatePulses(double clockStep)
{
    // A beat is the flash rising through 0.6; the engine holding still beats nothing.
    const float flash = pendulum.getBeatFlash();
    // Testing the previous value as well makes a flash that stays above 0.6 for several ticks
    // count once. New pulses go to the front, which keeps the ages in ascending order.
    if (flash > 0.6f && lastBeatFlash <= 0.6f && !readings.frozen)
        pulses.insert(pulses.begin(), 0.0f);
    // Stored during a hold too, so that a flash that rose while the engine was frozen does not
    // start a pulse late, when the hold ends.
    lastBeatFlash = flash;

    for (auto& age : pulses)
        age += static_cast<float>(clockStep);
    // The oldest pulse is at the back, so looking there is enough to find the expired ones.
    while (!pulses.empty() && pulses.back() > pulseLifeSeconds)
        pulses.pop_back();
    if (pulses.size() > maxPulses)
        pulses.resize(maxPulses);
}

void HeroAtmosphere::updateTrail(double dtSeconds)
{
    for (auto& point : trail)
        point.age += static_cast<float>(dtSeconds);
    // Points are added at the front, so the back holds the oldest here as well.
    while (!trail.empty() && trail.back().age > trailLifeSeconds)
        trail.pop_back();

    // Without a valid bob no point is added, and the ones already there go on ageing until they
    // are removed.
    if (pendulum.isBobValid())
    {
        // The bob's position is relative to the pendulum component; adding that component's own
        // position puts it into the coordinates of its parent. The trail is drawn with these
        // values unchanged, which relies on this component sharing that origin.
        const auto at = pendulum.getPosition().toFloat() + pendulum.getBobPos();
        trail.insert(trail.begin(), TrailPoint{at.x, at.y, 0.0f});
    }
    if (trail.size() > maxTrailPoints)
        trail.resize(maxTrailPoints);
}

//==================================================================================================
// Painting

void HeroAtmosphere::drawTexture(juce::Graphics& g, const juce::Image& texture, float angle,
                                 float scale, juce::Point<float> offset, float opacity) const
{
    const float lw = static_cast<float>(layer.getWidth());
    const float lh = static_cast<float>(layer.getHeight());
    const float half = static_cast<float>(textureSize) / 2.0f;
    // At a scale of 1 the texture's side equals the layer's diagonal, so a centred texture covers
    // the layer at every angle. For a layer of 550 x 217 that side is about 591 pixels.
    const float k = std::sqrt(lw * lw + lh * lh) / static_cast<float>(textureSize) * scale;
    g.setOpacity(opacity);
    // The texture's middle is moved to the origin first, so that turning and scaling happen about
    // it; the last step puts it at the layer's centre plus the offset, in layer pixels.
    g.drawImageTransformed(texture, juce::AffineTransform::translation(-half, -half)
                                        .rotated(angle)
                                        .scaled(k)
                                        .translated(lw / 2.0f + offset.x, lh / 2.0f + offset.y));
}

void HeroAtmosphere::multiplyLayerByMask()
{
    // Outside the mask's area the layer stays clear: nothing is drawn there.
    const juce::Image::BitmapData target(layer, juce::Image::BitmapData::readWrite);
    const juce::Image::BitmapData weights(mask, juce::Image::BitmapData::readOnly);
    // The layer and the mask are made with the same size, so one pair of coordinates serves both.
    for (int y = maskArea.getY(); y < maskArea.getBottom(); ++y)
    {
        // Premultiplied pixels: scaling all four bytes alike scales the colour with its alpha.
        auto* pixel = target.getPixelPointer(maskArea.getX(), y);
        const auto* weight = weights.getPixelPointer(maskArea.getX(), y);
        for (int x = maskArea.getX(); x < maskArea.getRight();
             ++x, pixel += target.pixelStride, weight += weights.pixelStride)
        {
            const unsigned m = *weight;
            // Full weight has to be skipped for the pixel to stay exact: (200 * 255) >> 8 would
            // give 199. A weight of 128 gives (200 * 128) >> 8 = 100.
            if (m == 255)
                continue;
            for (int c = 0; c < 4; ++c)
                pixel[c] = static_cast<juce::uint8>((pixel[c] * m) >> 8);
        }
    }
}

void HeroAtmosphere::renderLayer()
{
    // Only the mask's area can show: the textures are drawn there alone.
    layer.clear(maskArea);
    {
        juce::Graphics g(layer);
        g.reduceClipRegion(maskArea);
        // The mask is clear outside its ellipse too (grown by a pixel for the antialiased edge).
        const float perUnitX = static_cast<float>(layer.getWidth()) / heroWidth;
        const float perUnitY = static_cast<float>(layer.getHeight()) / heroHeight;
        juce::Path ellipse;
        ellipse.addEllipse(juce::Rectangle<float>(2.0f * (430.0f * perUnitX + 1.0f),
                                                  2.0f * (236.0f * perUnitY + 1.0f))
                               .withCentre({550.0f * perUnitX, 262.0f * perUnitY}));
        g.reduceClipRegion(ellipse);
        g.setImageResamplingQuality(juce::Graphics::mediumResamplingQuality);
        // Uses the stepped glow clock and not `time`, so that the layer matches the value stored
        // in `layerTime` at the end.
        const float t = static_cast<float>(glowClock);
        // The two textures turn in opposite directions, one turn in about 8 minutes and the other
        // in about 5, and each drifts by a few layer pixels, so the pattern they form together
        // keeps changing.
        drawTexture(g, textureA, 0.013f * t, 1.2f,
                    {9.0f * std::sin(0.07f * t), 6.0f * std::cos(0.05f * t)}, 0.85f);
        drawTexture(g, textureB, -0.021f * t, 0.78f,
                    {7.0f * std::cos(0.09f * t), 5.0f * std::sin(0.06f * t)}, 0.55f);
    }
    // The multiplication works on the raw pixels, so it comes after the block above has ended the
    // Graphics that draws into the layer.
    multiplyLayerByMask();
    layerTime = glowClock;
}

void HeroAtmosphere::updateGlow(float scale)
{
    const float shift = shownGlowShift;
    // The glow depends on the layer, the lean and the scale. The brightness is left out on
    // purpose: it is applied when the glow is copied, so a new alpha needs no resampling.
    if (glow.isValid() && glowTime == layerTime && glowShift == shift && glowScale == scale)
        return;
    glowTime = layerTime;
    glowShift = shift;
    glowScale = scale;

    // The layer stretched over (shift, 0, width, height): a layer pixel covers sx x sy units.
    // Bilinear sampling reaches one layer pixel past the mask's area, and no further.
    const float sx = static_cast<float>(getWidth()) / static_cast<float>(layer.getWidth());
    const float sy = static_cast<float>(getHeight()) / static_cast<float>(layer.getHeight());
    const auto reach = maskArea.expanded(1).toFloat();
    // From layer pixels to component units, moved by the lean, then cut to the component and to
    // the stretched layer itself.
    const auto area = juce::Rectangle<float>(reach.getX() * sx + shift, reach.getY() * sy,
                                             reach.getWidth() * sx, reach.getHeight() * sy)
                          .getIntersection(getLocalBounds().toFloat())
                          .getIntersection({shift, 0.0f, static_cast<float>(getWidth()),
                                            static_cast<float>(getHeight())});
    glowPixels = (area * scale).getSmallestIntegerContainer();
    if (glowPixels.isEmpty())
    {
        glow = {};
        return;
    }
    // The image is reused at an equal size and is not cleared, since the loop at the end writes
    // every one of its pixels.
    if (glow.getBounds() != glowPixels.withZeroOrigin())
        glow = juce::Image(juce::Image::ARGB, glowPixels.getWidth(), glowPixels.getHeight(), false,
                           juce::SoftwareImageType());

    // Source position of a device pixel's centre, in layer pixels from the first pixel's centre,
    // split into the pixel on its left or top and a weight 0..256 for the next one. Past the
    // layer's edges the edge pixels repeat, as JUCE's own drawing does.
    const int lastColumn = layer.getWidth() - 1;
    const int lastRow = layer.getHeight() - 1;
    const auto split = [](float position, int last, int& index, int& weight)
    {
        // A position of 3.25 gives index 3 and weight 64, that is 192 / 256 of pixel 3 and 64 /
        // 256 of pixel 4. A fraction close to 1 may round to weight 256, which takes the next
        // pixel alone.
        const float below = std::floor(position);
        index = static_cast<int>(below);
        weight = static_cast<int>(std::lround((position - below) * 256.0f));
        if (index < 0)
            index = weight = 0;
        else if (index >= last)
        {
            index = last;
            weight = 0;
        }
    };
    // Index and weight of each column lie side by side, at 2 * x and 2 * x + 1. They are the same
    // for every row and so are worked out once.
    glowColumns.resize(static_cast<std::size_t>(2 * glowPixels.getWidth()));
    for (int x = 0; x < glowPixels.getWidth(); ++x)
    {
        // With scale 2, sx 2 and no lean, device pixel 5 has its centre at 5.5 / 2 = 2.75 units
        // and lies at 2.75 / 2 - 0.5 = 0.875 in the layer: index 0, weight 224.
        const float unit = (static_cast<float>(glowPixels.getX() + x) + 0.5f) / scale;
        split((unit - shift) / sx - 0.5f, lastColumn, glowColumns[static_cast<std::size_t>(2 * x)],
              glowColumns[static_cast<std::size_t>(2 * x + 1)]);
    }

    // Separable: each source row is spread to the glow's columns once (16-bit sums of two pixels
    // weighted 0..256), then each glow row blends the two spread rows around it.
    const juce::Image::BitmapData source(layer, juce::Image::BitmapData::readOnly);
    const juce::Image::BitmapData target(glow, juce::Image::BitmapData::writeOnly);
    const auto values = static_cast<std::size_t>(4 * glowPixels.getWidth());
    glowUpper.resize(values);
    glowLower.resize(values);
    const auto spread = [&](int row, std::vector<juce::uint16>& into)
    {
        const auto* line = source.getLinePointer(row);
        const int* columns = glowColumns.data();
        juce::uint16* sums = into.data();
        for (std::size_t x = 0; x < values / 4; ++x)
        {
            const int column = columns[2 * x];
            const int wx = columns[2 * x + 1];
            // 0 in the last column, where a step to the next pixel would read past the end of the
            // line.
            const int next = std::min(column + 1, lastColumn) - column;
            const auto* a = line + column * source.pixelStride;
            const auto* b = a + next * source.pixelStride;
            // The two weights add up to 256, so a sum is at most 255 * 256 = 65280 and fits 16
            // bits.
            for (std::size_t k = 0; k < 4; ++k)
                sums[4 * x + k] = static_cast<juce::uint16>(a[k] * (256 - wx) + b[k] * wx);
        }
    };

    // The layer rows that the two buffers hold at the moment; -1 matches no row, so the first pass
    // fills both.
    int upperRow = -1, lowerRow = -1;
    for (int y = 0; y < glowPixels.getHeight(); ++y)
    {
        const float unit = (static_cast<float>(glowPixels.getY() + y) + 0.5f) / scale;
        int row = 0, wy = 0;
        split(unit / sy - 0.5f, lastRow, row, wy);
        const int below = std::min(row + 1, lastRow);
        if (row != upperRow)
        {
            // Going down by one layer row, the former lower row becomes the upper one. Swapping
            // the buffers reuses it, and `lowerRow` has to follow because that buffer now holds
            // the old upper row. With the layer at half size and a scale of 2, about four glow
            // rows share each pair.
            if (row == lowerRow)
            {
                std::swap(glowUpper, glowLower);
                lowerRow = upperRow;
            }
            else
            {
                spread(row, glowUpper);
            }
            upperRow = row;
        }
        if (below != lowerRow)
        {
            spread(below, glowLower);
            lowerRow = below;
        }

        // Premultiplied channels interpolate alike; the weights of the four pixels sum to 65536.
        juce::uint8* out = target.getLinePointer(y);
        const juce::uint16* upper = glowUpper.data();
        const juce::uint16* lower = glowLower.data();
        // The largest sum, 65280 * 256 + 32768, fits 32 bits and gives 255 after the shift. Adding
        // 32768, half of 65536, rounds to the nearest value.
        const auto wUpper = static_cast<juce::uint32>(256 - wy);
        const auto wLower = static_cast<juce::uint32>(wy);
        for (std::size_t i = 0; i < values; ++i)
            out[i] =
                static_cast<juce::uint8>((upper[i] * wUpper + lower[i] * wLower + 32768u) >> 16);
    }
}

void HeroAtmosphere::drawLimitBand(juce::Graphics& g, juce::Colour colour, float level)
{
    if (!readings.inRange || !(level > 0.01f))
        return;
    // The band's outlines follow the limits only: stroked once for them, filled on every draw.
    const float from = tempoToArcAngle(readings.slowBpm, readings.referenceBpm);
    const float to = tempoToArcAngle(readings.fastBpm, readings.referenceBpm);
    // Stroked as Graphics::strokePath strokes: as finely as the device pixels ask.
    const float accuracy = g.getInternalContext().getPhysicalPixelScaleFactor();
    // Stroking again is needed only when an end of the band or the accuracy changed; a new colour
    // or strength reuses both outlines.
    if (from != bandFrom || to != bandTo || accuracy != bandAccuracy)
    {
        bandFrom = from;
        bandTo = to;
        bandAccuracy = accuracy;
        const auto band = arcPath(from, to, 0.0f);
        for (const auto& [thickness, outline] :
             {std::pair{26.0f, &bandOutlineWide}, std::pair{13.0f, &bandOutlineNarrow}})
        {
            outline->clear();
            juce::PathStrokeType(thickness, juce::PathStrokeType::curved,
                                 juce::PathStrokeType::rounded)
                .createStrokedPath(*outline, band, {}, accuracy);
        }
    }
    // A bob at rest leaves 22 % of the strength. The narrow outline lies over the wide one, so the
    // middle 13 units get both alphas, about 0.135 together at full strength, and the rim gets
    // 0.05.
    const float strength = (0.22f + 0.78f * readings.absDisplacement) * level;
    for (const auto& [outline, alpha] :
         {std::pair{&bandOutlineWide, 0.05f}, std::pair{&bandOutlineNarrow, 0.09f}})
    {
        g.setColour(colour.withAlpha(alpha * strength));
        g.fillPath(*outline);
    }
}

void HeroAtmosphere::drawPulses(juce::Graphics& g, juce::Colour colour, float level) const
{
    for (const float age : pulses)
    {
        const float p = std::clamp(age / pulseLifeSeconds, 0.0f, 1.0f);
        const float k = 1.0f - p;
        const float alpha = 0.3f * k * k * level;
        if (alpha < 0.004f)
            continue;
        const float radius = 18.0f + 250.0f * p;
        g.setColour(colour.withAlpha(alpha));
        g.drawEllipse(juce::Rectangle<float>(2.0f * radius, 2.0f * radius).withCentre(pivot),
                      1.0f + 2.0f * k);
    }
}

void HeroAtmosphere::drawTrail(juce::Graphics& g, juce::Colour colour, float level) const
{
    // From the oldest to the newest, so that the light nearest the bob is drawn last, over the
    // others.
    for (auto point = trail.rbegin(); point != trail.rend(); ++point)
    {
        const float p = std::clamp(point->age / trailLifeSeconds, 0.0f, 1.0f);
        const float m = heroFieldMask(point->x, point->y);
        if (m <= 0.01f)
            continue;
        // A light starts at 40.5 * 1.55, about 63 units, and shrinks to 40.5 as it ages, while its
        // alpha falls with the square of the life left. trailArea(), itemsArea() and trailLook()
        // repeat this formula and have to change with it, or repaints would miss part of a light.
        const float radius = 40.5f * (1.55f - 0.55f * p);
        const float alpha = 0.16f * squared(1.0f - p) * level * m;
        const juce::Point<float> centre{point->x, point->y};
        // The gradient reaches alpha 0 exactly at the ellipse's edge, so no rim shows.
        g.setGradientFill(juce::ColourGradient(colour.withAlpha(alpha), centre,
                                               colour.withAlpha(0.0f),
                                               centre.translated(radius, 0.0f), true));
        g.fillEllipse(juce::Rectangle<float>(2.0f * radius, 2.0f * radius).withCentre(centre));
    }
}

void HeroAtmosphere::drawMotes(juce::Graphics& g, float level) const
{
    const float t = static_cast<float>(time);
    for (const auto& mote : motes)
    {
        const auto [x, y] = motePosition(mote, t);
        const float m = heroFieldMask(x, y);
        // moteArea() uses the same limit; if the two differed, motes could be drawn that no tick
        // repaints.
        if (m <= 0.02f)
            continue;
        const float twinkle = 0.5f + 0.5f * std::sin(mote.speed * t + mote.phase);
        // The twinkle moves the factor between 0.35 and 1, so a mote never blinks out by itself;
        // the mask and the level dim it further.
        const float alpha = (0.35f + 0.65f * twinkle) * 0.3f * m * level * mote.depth;
        const float radius = 0.5f + 1.1f * mote.depth;
        g.setColour(palette::frost.withAlpha(alpha));
        g.fillEllipse(juce::Rectangle<float>(2.0f * radius, 2.0f * radius).withCentre({x, y}));
    }
}

juce::Point<float> HeroAtmosphere::motePosition(const Mote& mote, float t) noexcept
{
    // The place follows from the time alone, with nothing carried from tick to tick, which lets
    // advance() ask for the place at an earlier time. A mote rises by 3 + 9 * depth units per
    // second.
    float y = std::fmod(mote.y - (3.0f + 9.0f * mote.depth) * t, heroHeight);
    // std::fmod keeps the sign of its first argument, so a mote that left at the top gets a
    // negative y. From y = 10 at depth 1, two seconds give 10 - 24 = -14, which becomes 420 near
    // the bottom.
    if (y < 0.0f)
        y += heroHeight;
    return {mote.x + 11.0f * mote.depth * std::sin(0.12f * mote.speed * t + mote.phase), y};
}

// Bounds what drawItems() draws, in component units. updatePicture() sizes the picture by it, and
// redrawItems() then keeps within that size until the next full rebuild.
juce::Rectangle<float> HeroAtmosphere::itemsArea() const
{
    // The motes and the trail's lights only show where the field mask is above 0.
    auto area = juce::Rectangle<float>(116.0f, 0.0f, 868.0f, 318.0f);
    if (readings.inRange)
        area = area.getUnion(arcPath(tempoToArcAngle(readings.slowBpm, readings.referenceBpm),
                                     tempoToArcAngle(readings.fastBpm, readings.referenceBpm), 0.0f)
                                 .getBounds()
                                 .expanded(15.0f));
    if (!pulses.empty())
    {
        // The newest ring is the smallest, the oldest the widest; rings are at most 3 units wide.
        const float radius =
            18.0f + 250.0f * std::clamp(pulses.back() / pulseLifeSeconds, 0.0f, 1.0f);
        area = area.getUnion(
            juce::Rectangle<float>(2.0f * radius, 2.0f * radius).withCentre(pivot).expanded(3.0f));
    }
    for (const auto& point : trail)
    {
        const float radius =
            40.5f * (1.55f - 0.55f * std::clamp(point.age / trailLifeSeconds, 0.0f, 1.0f));
        area = area.getUnion(juce::Rectangle<float>(2.0f * radius, 2.0f * radius)
                                 .withCentre({point.x, point.y})
                                 .expanded(1.0f));
    }
    return area;
}

juce::Rectangle<float> HeroAtmosphere::moteArea(const Mote& mote, float t) const
{
    const auto at = motePosition(mote, t);
    // Empty for a mote that drawMotes() skips. Leaving it out of the repaint is right only while
    // both use the same limit and the same radius.
    if (heroFieldMask(at.x, at.y) <= 0.02f)
        return {};
    const float radius = 0.5f + 1.1f * mote.depth;
    return juce::Rectangle<float>(2.0f * radius, 2.0f * radius).withCentre(at).expanded(1.0f);
}

// Encloses all the trail's lights, including those the mask hides, so it may be larger than what
// is drawn. The extra unit around each light covers its antialiased edge.
juce::Rectangle<float> HeroAtmosphere::trailArea() const
{
    juce::Rectangle<float> area;
    for (const auto& point : trail)
    {
        const float radius =
            40.5f * (1.55f - 0.55f * std::clamp(point.age / trailLifeSeconds, 0.0f, 1.0f));
        area = area.getUnion(juce::Rectangle<float>(2.0f * radius, 2.0f * radius)
                                 .withCentre({point.x, point.y})
                                 .expanded(1.0f));
    }
    return area;
}

std::vector<std::array<int, 4>> HeroAtmosphere::trailLook() const
{
    // Each light's place and radius to an eighth of a unit and its strength as a byte.
    const float level = glowLevel(readings, beatFlash, time);
    const auto colour = stateColour(readings.limited, readings.inRange);
    std::vector<std::array<int, 4>> look;
    look.reserve(trail.size());
    for (const auto& point : trail)
    {
        const float p = std::clamp(point.age / trailLifeSeconds, 0.0f, 1.0f);
        const float m = heroFieldMask(point.x, point.y);
        // The same limit as in drawTrail(), so that hidden lights do not count as a change.
        if (m <= 0.01f)
            continue;
        // The colour goes in with the alpha, so a change of state is noticed as well. The rounding
        // can hide small differences in age between uneven ticks. The numbers are only compared
        // for equality, so the sign after the cast does not matter.
        look.push_back({juce::roundToInt(8.0f * point.x), juce::roundToInt(8.0f * point.y),
                        juce::roundToInt(8.0f * 40.5f * (1.55f - 0.55f * p)),
                        static_cast<int>(
                            colour.withAlpha(0.16f * squared(1.0f - p) * level * m).getARGB())});
    }
    return look;
}

juce::Rectangle<float> HeroAtmosphere::pulsesArea() const
{
    if (pulses.empty())
        return {};
    // The newest ring is the smallest, the oldest the widest; rings are at most 3 units wide.
    const float radius = 18.0f + 250.0f * std::clamp(pulses.back() / pulseLifeSeconds, 0.0f, 1.0f);
    return juce::Rectangle<float>(2.0f * radius, 2.0f * radius).withCentre(pivot).expanded(3.0f);
}

juce::Rectangle<float> HeroAtmosphere::bandArea() const
{
    if (!readings.inRange)
        return {};
    // The widest stroke reaches 26 / 2 = 13 units beyond the arc; 15 leaves 2 more for its
    // antialiased edge.
    return arcPath(tempoToArcAngle(readings.slowBpm, readings.referenceBpm),
                   tempoToArcAngle(readings.fastBpm, readings.referenceBpm), 0.0f)
        .getBounds()
        .expanded(15.0f);
}

std::pair<juce::uint32, juce::uint32> HeroAtmosphere::bandAlphas() const
{
    // What drawLimitBand draws with: its two colours, or none.
    const float level = glowLevel(readings, beatFlash, time);
    // This test and the two alphas below repeat those in drawLimitBand(). They have to stay equal,
    // or the band could change without advance() asking for it to be drawn again.
    if (!readings.inRange || !(level > 0.01f))
        return {0, 0};
    const auto colour = stateColour(readings.limited, readings.inRange);
    const float strength = (0.22f + 0.78f * readings.absDisplacement) * level;
    return {colour.withAlpha(0.05f * strength).getARGB(),
            colour.withAlpha(0.09f * strength).getARGB()};
}

void HeroAtmosphere::drawItems(juce::Graphics& g, bool withMotes)
{
    const float level = glowLevel(readings, beatFlash, time);
    const auto colour = stateColour(readings.limited, readings.inRange);
    // The order is from back to front: band, rings, trail, motes. The cached picture is drawn
    // without the motes because paint() puts them on the screen itself.
    drawLimitBand(g, colour, level);
    drawPulses(g, colour, level);
    drawTrail(g, colour, level);
    if (withMotes)
        drawMotes(g, level);
}

void HeroAtmosphere::drawDirect(juce::Graphics& g, float scale)
{
    updateGlow(scale);
    if (glow.isValid())
    {
        // One device pixel per glow pixel: JUCE copies it without resampling.
        const juce::Graphics::ScopedSaveState state(g);
        g.setImageResamplingQuality(juce::Graphics::mediumResamplingQuality);
        g.setOpacity(static_cast<float>(shownGlowAlpha) / 255.0f);
        g.drawImageTransformed(
            glow, juce::AffineTransform::translation(static_cast<float>(glowPixels.getX()),
                                                     static_cast<float>(glowPixels.getY()))
                      .scaled(1.0f / scale));
    }
    drawItems(g);
}

void HeroAtmosphere::updatePicture(float scale)
{
    // While the size of the pixels is the same and nothing marked the picture stale, only the
    // changed rectangles are drawn again.
    if (!pictureStale && pictureScale == scale)
    {
        redrawItems(scale);
        return;
    }
    // The rebuild takes in every change up to now, so the flag and the collected rectangles are
    // reset together.
    pictureStale = false;
    pictureScale = scale;
    changedItems.clear();
    updateGlow(scale);

    const auto bounds = (getLocalBounds().toFloat() * scale).getSmallestIntegerContainer();
    picturePixels = (itemsArea() * scale).getSmallestIntegerContainer().getIntersection(bounds);
    // The union is cut to the component once more, so the picture holds no pixel outside it.
    if (glow.isValid())
        picturePixels = picturePixels.getUnion(glowPixels).getIntersection(bounds);
    if (picturePixels.isEmpty())
    {
        picture = {};
        return;
    }
    if (picture.getBounds() != picturePixels.withZeroOrigin())
        picture = juce::Image(juce::Image::ARGB, picturePixels.getWidth(),
                              picturePixels.getHeight(), false, juce::SoftwareImageType());
    // Needed for a reused image and a new one alike, as a new one is created without clearing; the
    // translucent items would otherwise mix with old pixels.
    picture.clear(picture.getBounds());

    if (glow.isValid())
    {
        // The glow at its opacity, as JUCE blends an image at an opacity onto clear pixels: each
        // premultiplied byte times (alpha + 1) / 256.
        copyGlow(glowPixels);
    }

    juce::Graphics g(picture);
    // Scales first, then moves the picture's corner to 0, 0. With scale 2 and a picture that
    // starts at pixel 232, x = 550 lands at 1100 - 232 = 868.
    g.addTransform(juce::AffineTransform::scale(scale).translated(
        static_cast<float>(-picturePixels.getX()), static_cast<float>(-picturePixels.getY())));
    drawItems(g, false);
}

void HeroAtmosphere::copyGlow(juce::Rectangle<int> pixels)
{
    // The glow at its opacity, as JUCE blends an image at an opacity onto clear pixels: each
    // premultiplied byte times (alpha + 1) / 256.
    const auto area = pixels.getIntersection(glowPixels).getIntersection(picturePixels);
    // The area has been cut to both images. The pixel pointers below rely on that, as they would
    // otherwise reach outside the image data.
    if (area.isEmpty())
        return;
    const auto factor = static_cast<juce::uint32>(shownGlowAlpha) + 1u;
    const juce::Image::BitmapData source(glow, juce::Image::BitmapData::readOnly);
    const juce::Image::BitmapData target(picture, juce::Image::BitmapData::writeOnly);
    // `area` counts device pixels from the component's corner; these are the same corner within
    // each of the two images.
    const auto from = area.getPosition() - glowPixels.getPosition();
    const auto to = area.getPosition() - picturePixels.getPosition();
    const auto bytes = static_cast<std::size_t>(4 * area.getWidth());
    for (int y = 0; y < area.getHeight(); ++y)
    {
        const auto* in = source.getPixelPointer(from.x, from.y + y);
        auto* out = target.getPixelPointer(to.x, to.y + y);
        // This overwrites the target and does not blend. With alpha 107 the factor is 108, and a
        // byte of 200 becomes (200 * 108) >> 8 = 84.
        for (std::size_t i = 0; i < bytes; ++i)
            out[i] = static_cast<juce::uint8>((in[i] * factor) >> 8);
    }
}

void HeroAtmosphere::redrawItems(float scale)
{
    if (changedItems.isEmpty() || !picture.isValid())
        return;
    // The picture's pixels where items moved: the glow copied again, the items drawn over it.
    juce::RectangleList<int> pixels;
    // Rectangles in component units grow to whole device pixels, so that a partly covered pixel is
    // drawn again as a whole.
    for (const auto& area : changedItems)
        pixels.add((area * scale).getSmallestIntegerContainer().getIntersection(picturePixels));
    changedItems.clear();
    if (pixels.isEmpty())
        return;
    for (const auto& area : pixels)
    {
        // The items are translucent, so their old pixels have to go first, or each redraw would
        // add to them. Clearing also covers the places the glow does not reach.
        picture.clear(area - picturePixels.getPosition());
        if (glow.isValid())
            copyGlow(area);
    }
    juce::Graphics g(picture);
    g.addTransform(juce::AffineTransform::translation(static_cast<float>(-picturePixels.getX()),
                                                      static_cast<float>(-picturePixels.getY())));
    // The clip comes between the two transforms because `pixels` is in device pixels while the
    // items are in component units. All items are drawn again, but the clip leaves everything
    // outside the changed places as it was.
    g.reduceClipRegion(pixels);
    g.addTransform(juce::AffineTransform::scale(scale));
    drawItems(g, false);
}

void HeroAtmosphere::paint(juce::Graphics& g)
{
    // Nothing can be drawn until rebuildMask() has run once at a large enough size.
    if (!layer.isValid() || !mask.isValid())
        return;
    if (glowClock < 0.0)
    {
        // Painted before its first tick: the glow as the readings stand.
        glowClock = time;
        shownGlowAlpha = glowAlpha();
        shownGlowShift = 7.0f * readings.displacement;
    }
    // Since the glow clock moves in steps, the costly layer is rendered once per step and not on
    // every paint.
    if (glowClock != layerTime)
        renderLayer();

    // The limits bound the size of the cached images. Within them a picture pixel is exactly one
    // device pixel; beyond them the picture is stretched or shrunk on drawing.
    const float scale =
        std::clamp(g.getInternalContext().getPhysicalPixelScaleFactor(), 0.25f, 4.0f);
    updatePicture(scale);
    if (picture.isValid())
    {
        // One device pixel per picture pixel: JUCE copies it without resampling.
        const juce::Graphics::ScopedSaveState state(g);
        g.drawImageTransformed(
            picture, juce::AffineTransform::translation(static_cast<float>(picturePixels.getX()),
                                                        static_cast<float>(picturePixels.getY()))
                         .scaled(1.0f / scale));
    }
    // The motes, last as ever, straight onto the screen: they move on every tick, and each
    // repaints only its own few pixels.
    drawMotes(g, glowLevel(readings, beatFlash, time));
}
} // namespace quill
