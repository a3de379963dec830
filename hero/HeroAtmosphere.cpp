/*
 * Animates what lies behind the hero's pendulum: a drifting glow, the band between the tempo
 * limits, beat rings, the bob's trail and floating motes, over an optional backdrop. A timer tick
 * runs advance, which reads the processor and the pendulum, moves the clocks and lists on, and
 * ends in updateFrame; that compares a rounded look of the items with the one last shown and
 * recomposes what differs. timerCallback then turns the frame's changed pixels into repaints, and
 * paint copies the frame out. frameFresh ties the two sides together: while it is false, ticks
 * only move the state on, and the next paint composes the whole frame through prepareFrame.
 */
#include "hero/HeroAtmosphere.h"

#include "hero/BackdropCache.h"
#include "hero/HeroTempo.h"
#include "hero/PendulumDisplay.h"
#include "look/Clock.h"
#include "look/Palette.h"
#include "pixels/GlowLayerRow.h"
#include "pixels/ImageStretcher.h"
#include "pixels/PremultipliedPixels.h"
#include "pixels/SamplingGrid.h"
#include "processor/QuillstreamProcessor.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <utility>
#include <vector>

namespace quill
{
namespace
{
// About 30 ticks a second, the rate firstFrameSeconds also stands for.
constexpr int atmosphereTimerIntervalMs = 33;
// Rectangles a tick's repaint is held to, for each device pixel a unit: every rectangle of a
// repaint makes each drawing under it clip a little more, while every pixel that joining two
// takes in is cleared, copied and drawn over once more. A finer screen holds more pixels in the
// area a join takes in, so it is given more rectangles.
constexpr float repaintRectanglesPerScale = 16.0f;
constexpr double firstFrameSeconds = 1.0 / 30.0;
// A tick that comes late moves the animation on by this much at most; the rest of the missed time
// is dropped, so nothing leaps.
constexpr double longestFrameSeconds = 0.1;
// The mask and the motes are worked out in these design units, whatever size the component has.
constexpr float heroWidth = 1100.0f;
constexpr float heroHeight = 434.0f;
// Centre of the beat rings. Marking, composing and direct drawing all take it from here, so that
// the marked area stays on the ring that is drawn.
const juce::Point<float> pivot{550.0f, 98.0f};
constexpr std::uint64_t moteSeed = 0xC48A17C;

// A 48-bit linear congruential generator: the motes come out the same on every start.
class MoteRandom
{
public:
    float next() noexcept
    {
        // The mask keeps the low 48 bits, which is the generator's modulus; the unsigned product
        // may wrap at 64 bits without changing them.
        seed = (seed * 0x5DEECE66DULL + 0xBULL) & ((1ULL << 48) - 1);
        // Uses the upper 32 of the 48 bits: with a power-of-two modulus the lowest bits repeat
        // after very short periods.
        const auto bits = static_cast<std::uint32_t>(seed >> 16);
        // A value close to 2^32 rounds up to 2^32 as a float and would give exactly 1; the cap
        // keeps the result below 1.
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

// The textures hold coverage alone, so each one's colour is given here and joined to it in
// renderLayer.
const juce::Colour HeroAtmosphere::textureColourA{0xffbfe4f2};
const juce::Colour HeroAtmosphere::textureColourB{0xff8fd4e8};

//==================================================================================================
// Rules

float smoothStep(float edge0, float edge1, float x) noexcept
{
    // The edges must differ, since their distance is the divisor. Halfway between them t is 0.5
    // and the result 0.25 * (3 - 1) = 0.5; outside them it stays at 0 or 1.
    const float t = std::clamp((x - edge0) / (edge1 - edge0), 0.0f, 1.0f);
    return t * t * (3.0f - 2.0f * t);
}

// Weight 0..1 of the atmosphere at a point in design units. It is full inside about a third of an
// ellipse around (550, 262) and 0 from the ellipse's edge on, and it also fades in over the top 26
// units and out between y = 284 and 314. At (550, 299) the ellipse still gives 1 and the lower
// fade is halfway, so the weight is 0.5.
float heroFieldMask(float x, float y) noexcept
{
    const float r = std::sqrt(squared((x - 550.0f) / 430.0f) + squared((y - 262.0f) / 236.0f));
    const float weight = (1.0f - smoothStep(0.34f, 1.0f, r)) *
                         (1.0f - smoothStep(284.0f, 314.0f, y)) * smoothStep(0.0f, 26.0f, y);
    return std::clamp(weight, 0.0f, 1.0f);
}

// Draws bright lines where the summed waves cross zero: a pixel is (1 - |t| / sum) to the given
// power, so 255 where the waves cancel and 0 where all of them peak together. A higher power makes
// the lines thinner.
juce::Image makeContourTexture(std::span<const HeroAtmosphere::Wave> waves, float power)
{
    constexpr int size = HeroAtmosphere::textureSize;
    juce::Image texture(juce::Image::SingleChannel, size, size, true, juce::SoftwareImageType());
    double sum = 0.0;
    for (const auto& wave : waves)
        sum += wave.amplitude;
    // The sum is the divisor below. No waves, or amplitudes that add up to nothing, leave the
    // texture clear.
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
            // Runs over one full turn across the texture and stops one pixel short of closing it,
            // so a wave with whole kx and ky continues without a seam when the texture is
            // repeated.
            const double along = i / static_cast<double>(size) * twoPi;
            const auto at = static_cast<std::size_t>(i);
            part.sinRow[at] = std::sin(along * waves[w].ky);
            part.cosRow[at] = std::cos(along * waves[w].ky);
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
            // With amplitudes of 0 or more, |t| cannot exceed their sum except by rounding; the
            // clamp keeps that rounding from handing pow a negative base.
            const double d = std::pow(std::clamp(1.0 - std::abs(t) / sum, 0.0, 1.0), power);
            *pixels.getPixelPointer(static_cast<int>(x), static_cast<int>(y)) =
                static_cast<juce::uint8>(std::lround(255.0 * d));
        }
    return texture;
}

// The list is built on the first call and lives until the program ends, so the reference may be
// kept.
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

// Scatters the motes over the hero. Each mote takes five numbers from the generator in a fixed
// order, so adding, removing or reordering a draw changes every mote that follows.
std::vector<HeroAtmosphere::Mote> HeroAtmosphere::makeMotes()
{
    constexpr float twoPi = juce::MathConstants<float>::twoPi;
    MoteRandom random;
    std::vector<Mote> made;
    made.reserve(moteCount);
    for (int i = 0; i < moteCount; ++i)
    {
        Mote mote{};
        mote.x = heroWidth * random.next();
        mote.y = heroHeight * random.next();
        // Depth runs from 0.35 to 1. A larger one makes a mote bigger, brighter, quicker to rise
        // and wider in its sway.
        mote.depth = 0.35f + 0.65f * random.next();
        mote.phase = twoPi * random.next();
        mote.speed = 0.4f + 0.9f * random.next();
        made.push_back(mote);
    }
    return made;
}

// Seconds to move the animation on by, from two times in milliseconds. A gap of 33 ms gives 0.033,
// one of 250 ms gives the longest step of 0.1, and a clock that went backwards gives 0.
double HeroAtmosphere::frameSeconds(double nowMs, double lastMs) noexcept
{
    // Before the first tick there is no earlier time to measure from.
    if (!(lastMs > 0.0))
        return firstFrameSeconds;
    return std::clamp((nowMs - lastMs) * 0.001, 0.0, longestFrameSeconds);
}

// Brightness 0..1 shared by all items. A slowly breathing share, about 0.29 to 0.37, is there even
// with no effect; the rest follows the morph amount, the displacement and the beat. At breath 0.5,
// with the amount and displacement at 1 and no flash, it is 0.333 + 0.66 = 0.993.
float HeroAtmosphere::glowLevel(const Readings& r, float beatFlash, double timeSeconds) noexcept
{
    const float t = static_cast<float>(timeSeconds);
    const float breath = 0.5f + 0.5f * std::sin(0.55f * t);
    // Even at no displacement 0.45 of the effect remains, and a full beat flash raises it by 55
    // percent. The inner clamp below keeps that rise within the effect's own share.
    float effect = (0.45f + 0.55f * r.absDisplacement) * r.morphAmount * (1.0f + 0.55f * beatFlash);
    // The dampings multiply: a stopped host together with limits out of range leaves 0.55 * 0.3 =
    // 0.165 of the effect.
    if (!r.playing)
        effect *= 0.55f;
    if (!r.inRange)
        effect *= 0.3f;
    if (r.bypassed)
        effect *= 0.12f;
    if (r.frozen)
        effect *= 0.3f;
    return std::clamp(0.34f * (0.86f + 0.24f * breath) + 0.66f * std::clamp(effect, 0.0f, 1.0f),
                      0.0f, 1.0f);
}

// Limiting wins over the range: a limited state is tinted amber even when the limits do not
// enclose the reference tempo.
juce::Colour HeroAtmosphere::stateColour(bool limited, bool inRange) noexcept
{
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
      textureA(makeContourTexture(wavesA(), texturePowerA)),
      textureB(makeContourTexture(wavesB(), texturePowerB)), motes(makeMotes())
{
    // Room for one more than kept, so that a tick never allocates.
    trail.reserve(maxTrailPoints + 1);
    pulses.reserve(maxPulses + 1);
    scene.rings.reserve(maxPulses);
    scene.motes.reserve(moteCount);
    shown.rings.reserve(maxPulses);
    shown.trail.reserve(maxTrailPoints);
    shown.motes.reserve(moteCount);
    // Clicks pass through to what lies beneath.
    setInterceptsMouseClicks(false, false);
    // The frame may have no backdrop and then leaves pixels see-through, so what lies behind has
    // to be painted too.
    setOpaque(false);
    // Ticks may come before the component has a size or was painted; updateFrame returns early for
    // them.
    startTimer(atmosphereTimerIntervalMs);
}

HeroAtmosphere::~HeroAtmosphere()
{
    stopTimer();
}

// The extent of heroFieldMask: its ellipse reaches from x = 120 to 980, and its lower fade ends at
// y = 314. A change to the mask's shape has to be carried over to this rectangle.
juce::Rectangle<int> HeroAtmosphere::dirtyArea() const
{
    return juce::Rectangle<int>(120, 0, 860, 316).getIntersection(getLocalBounds());
}

void HeroAtmosphere::setBackdrop(BackdropSource source)
{
    backdropSource = std::move(source);
    // The composed frame still holds the former backdrop, so the next paint has to compose it
    // whole.
    frameFresh = false;
    repaint();
}

void HeroAtmosphere::resized()
{
    frameFresh = false;
    rebuildMask();
    // One cell more than the rounded-up width, so that the picture reaches past the right edge;
    // the same goes for the height.
    const int cellsAcross =
        static_cast<int>(std::ceil(static_cast<float>(getWidth()) / trailUnitsPerPixel)) + 1;
    const int cellsDown =
        static_cast<int>(std::ceil(static_cast<float>(getHeight()) / trailUnitsPerPixel)) + 1;
    if (trailPicture.getWidth() != cellsAcross || trailPicture.getHeight() != cellsDown)
        trailPicture = juce::Image(juce::Image::ARGB, std::max(1, cellsAcross),
                                   std::max(1, cellsDown), true, juce::SoftwareImageType());
    trailPictureDrawn = {};
}

// Makes the glow's layer and mask for the current size and drops what was drawn from the former
// ones.
void HeroAtmosphere::rebuildMask()
{
    // One layer pixel covers 2 x 2 units, a quarter of the pixels to render: a component of 1100 x
    // 434 gets a layer of 550 x 217.
    const int cw = std::max(1, getWidth() / 2);
    const int ch = std::max(1, getHeight() / 2);
    // While no layer and mask have been made, paint shows the backdrop at most.
    if (cw < 8 || ch < 8)
        return;

    layer = juce::Image(juce::Image::ARGB, cw, ch, true, juce::SoftwareImageType());
    mask = juce::Image(juce::Image::SingleChannel, cw, ch, true, juce::SoftwareImageType());
    // Marks the new layer as not drawn yet: it differs from a running glowClock, so prepareFrame
    // calls renderLayer.
    layerTime = -1.0;
    ++layerVersion;
    glow = {};

    const juce::Image::BitmapData bytes(mask, juce::Image::BitmapData::writeOnly);
    juce::Rectangle<int> lit;
    for (int j = 0; j < ch; ++j)
        for (int i = 0; i < cw; ++i)
        {
            // The pixel's centre, carried to design units, so the mask keeps its proportions at
            // any component size. In a layer 550 pixels wide, pixel 0 lies at 0.5 * 1100 / 550 = 1
            // unit.
            const float x = (static_cast<float>(i) + 0.5f) * heroWidth / static_cast<float>(cw);
            const float y = (static_cast<float>(j) + 0.5f) * heroHeight / static_cast<float>(ch);
            // Weights that round to 0 count as unlit, so the area found below is that of the
            // stored bytes, not of the exact mask.
            const auto weight = static_cast<juce::uint8>(std::lround(255.0f * heroFieldMask(x, y)));
            *bytes.getPixelPointer(i, j) = weight;
            if (weight > 0)
                lit = lit.isEmpty() ? juce::Rectangle<int>(i, j, 1, 1)
                                    : lit.getUnion(juce::Rectangle<int>(i, j, 1, 1));
        }
    // The smallest rectangle holding all the lit pixels. renderLayer fills only this part of the
    // layer, and the frame gets it as the glow's area.
    maskArea = lit;
}

// Gathers one set of values for a tick. Each atomic is loaded on its own without ordering, so
// values written together may arrive one tick apart; they steer only the drawing.
HeroAtmosphere::Readings HeroAtmosphere::read() const
{
    constexpr auto relaxed = std::memory_order_relaxed;
    const auto& display = processor.displayBlock;
    Readings r;
    r.morphAmount = processor.amountValue->load(relaxed);
    r.referenceBpm = heroReferenceTempo(display);
    // The limits are asked for at the reference tempo just read, so that the comparison below and
    // the arc angles use one and the same tempo.
    const auto limits = processor.getLimitsForTempo(r.referenceBpm);
    r.slowBpm = limits.first;
    r.fastBpm = limits.second;
    // Both limits must lie strictly on their own side: 90 and 160 around 120 are in range, 120 and
    // 160 are not.
    r.inRange = r.slowBpm < r.referenceBpm && r.fastBpm > r.referenceBpm;
    // Keeps the glow's shift within 7 units either way and the factors made from the absolute
    // value within 0..1.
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
    // Runs before the check below, so that trail, rings and clocks keep moving while the frame
    // waits for a paint.
    advance(dt);
    // Not composed since its size, scale or backdrop last changed (or never painted): the next
    // paint composes it whole, and all it may show is due.
    if (!frameFresh || !frame.isValid())
    {
        repaint(dirtyArea());
        return;
    }
    // Only the pixels that came out different, in few rectangles: every rectangle of a repaint
    // makes each drawing under it clip a little more.
    changedRects.clear();
    // The limit is 16 rectangles at one device pixel a unit and 32 at two; scales below 1 still
    // get 16.
    frame.takeChanged(changedRects,
                      juce::roundToInt(repaintRectanglesPerScale * std::max(1.0f, frameScale)));
    // Taken from the frame's real pixel size rather than from frameScale, since that size is a
    // whole number of pixels.
    const float toUnitsX =
        static_cast<float>(getWidth()) / static_cast<float>(frame.image().getWidth());
    const float toUnitsY =
        static_cast<float>(getHeight()) / static_cast<float>(frame.image().getHeight());
    // Rounded outwards to whole units, so that every changed pixel is covered: at two pixels a
    // unit, 3 pixels from x = 5 span 2.5 to 4 units and repaint 2 to 4.
    for (const auto& area : changedRects)
        repaint(juce::Rectangle<float>(static_cast<float>(area.getX()) * toUnitsX,
                                       static_cast<float>(area.getY()) * toUnitsY,
                                       static_cast<float>(area.getWidth()) * toUnitsX,
                                       static_cast<float>(area.getHeight()) * toUnitsY)
                    .getSmallestIntegerContainer());
}

// The glow's opacity as a byte, about 107 at full level. updateFrame compares this byte, so a
// change of level too small to move it does not redraw the glow.
juce::uint8 HeroAtmosphere::glowAlpha() const noexcept
{
    return juce::Colours::black.withAlpha(0.42f * glowLevel(readings, beatFlash, time)).getAlpha();
}

// Moves the whole state on by one step. The readings come first because the steps after them use
// them, and updateFrame comes last because it compares the finished state with what is shown.
void HeroAtmosphere::advance(double dtSeconds)
{
    readings = read();
    // While the engine holds still, the glow, rings and motes run on a clock scaled by
    // frozenClockRate; the trail below ages in real time.
    const double clockStep = readings.frozen ? dtSeconds * frozenClockRate : dtSeconds;
    time += clockStep;
    updatePulses(clockStep);
    updateTrail(dtSeconds);
    beatFlash = pendulum.getBeatFlash();

    // The glow drifts by less than a device pixel in a step of its clock: it is rendered anew
    // once its clock has run a step. Its opacity and lean follow every tick.
    if (glowClock < 0.0 || time - glowClock >= glowClockStep)
        glowClock = time;

    // Does nothing until a paint has composed the first frame.
    updateFrame();
}

void HeroAtmosphere::updatePulses(double clockStep)
{
    // A beat is the flash rising through 0.6; the engine holding still beats nothing.
    const float flash = pendulum.getBeatFlash();
    // Only the crossing starts a ring: flashes of 0.2, 0.9, 0.7 and 0.3 on successive ticks start
    // one, at 0.9. New rings go to the front, which keeps the list ordered from youngest to
    // oldest.
    if (flash > 0.6f && lastBeatFlash <= 0.6f && !readings.frozen)
        pulses.insert(pulses.begin(), 0.0f);
    // Kept up to date while frozen as well, so that a flash already high when the hold ends does
    // not start a ring.
    lastBeatFlash = flash;

    for (auto& age : pulses)
        age += static_cast<float>(clockStep);
    // The oldest ring is last, so the loop can stop at the first one still alive.
    while (!pulses.empty() && pulses.back() > pulseLifeSeconds)
        pulses.pop_back();
    // Drops the oldest rings when beats come faster than rings fade.
    if (pulses.size() > maxPulses)
        pulses.resize(maxPulses);
}

// Ages the trail, drops what has expired and adds the bob's place at the front. Without a valid
// bob no point is added, and the trail runs out by age.
void HeroAtmosphere::updateTrail(double dtSeconds)
{
    for (auto& point : trail)
        point.age += static_cast<float>(dtSeconds);
    while (!trail.empty() && trail.back().age > trailLifeSeconds)
        trail.pop_back();

    if (pendulum.isBobValid())
    {
        // The bob's position is local to the pendulum; adding the pendulum's own position gives
        // parent coordinates. They match this component's as long as both share a parent and this
        // one lies at its origin.
        const auto at = pendulum.getPosition().toFloat() + pendulum.getBobPos();
        trail.insert(trail.begin(), TrailPoint{at.x, at.y, 0.0f});
    }
    if (trail.size() > maxTrailPoints)
        trail.resize(maxTrailPoints);
}

//==================================================================================================
// The glow's layer

std::array<HeroAtmosphere::TexturePlacement, 2> HeroAtmosphere::texturePlacements() const
{
    // Each texture turned about its centre, scaled to cover the layer's diagonal and a little
    // more, and drifting about the layer's centre, all on the glow's clock.
    const float lw = static_cast<float>(layer.getWidth());
    const float lh = static_cast<float>(layer.getHeight());
    const float half = static_cast<float>(textureSize) / 2.0f;
    // The layer's diagonal counted in texture widths. For a layer of 550 x 217 it is about 591
    // pixels, so a scale of 1 stretches a texture to 591 pixels a side, whatever textureSize is.
    const float diagonal = std::sqrt(lw * lw + lh * lh) / static_cast<float>(textureSize);
    // The glow's own clock rather than `time`, so that the placements belong to the moment
    // renderLayer records in layerTime.
    const float t = static_cast<float>(glowClock);
    const auto placed = [&](float angle, float scale, juce::Point<float> offset)
    {
        // The texture's centre is moved to the origin before turning and scaling; otherwise it
        // would swing around its corner instead of turning in place.
        return juce::AffineTransform::translation(-half, -half)
            .rotated(angle)
            .scaled(diagonal * scale)
            .translated(lw / 2.0f + offset.x, lh / 2.0f + offset.y);
    };
    // The two textures turn in opposite directions at different speeds, so their lines keep
    // crossing in new places. The sines and cosines hold each drift to a few layer pixels.
    return {TexturePlacement{
                &textureA, textureColourA,
                placed(0.013f * t, 1.2f, {9.0f * std::sin(0.07f * t), 6.0f * std::cos(0.05f * t)}),
                0.85f},
            TexturePlacement{&textureB, textureColourB,
                             placed(-0.021f * t, 0.78f,
                                    {7.0f * std::cos(0.09f * t), 5.0f * std::sin(0.06f * t)}),
                             0.55f}};
}

void HeroAtmosphere::renderLayer()
{
    // Both textures placed onto the clear layer at their opacities (each sampled bilinearly at
    // the layer pixels' centres), then each pixel scaled by the mask, as JUCE would draw them
    // within a few levels: worked out row by row over the mask's area from the textures'
    // coverage, since each texture is one colour.
    layerTime = glowClock;
    // The scene carries this number to the frame. The layer is redrawn in place at the same
    // address, so the pointer alone would not tell a new picture from the last.
    ++layerVersion;
    // layerTime is already set here, so an empty mask is not tried again until the glow's clock
    // has taken another step.
    if (!layer.isValid() || maskArea.isEmpty())
        return;
    // The rows below write every pixel of the mask's area (clear where the mask is 0), and
    // outside it the layer stays clear as it was made: nothing to clear first.

    const auto placements = texturePlacements();
    const auto width = static_cast<std::size_t>(maskArea.getWidth());
    // One block for four runs of `width` places, in the order x and y of the first texture, then x
    // and y of the second.
    std::vector<int> grid(2 * placements.size() * width); // a row's places: each texture's x, y
    // BitmapData has no default constructor, hence the optionals. They must outlive the rows,
    // which point into them.
    std::array<std::optional<juce::Image::BitmapData>, 2> bits;
    std::array<juce::AffineTransform, 2> toTexture;
    std::array<int*, 2> xs, ys;
    std::array<GlowTextureRow, 2> rows;
    for (std::size_t k = 0; k < placements.size(); ++k)
    {
        xs[k] = grid.data() + 2 * k * width;
        ys[k] = xs[k] + width;
        const auto& placement = placements[k];
        bits[k].emplace(*placement.image, juce::Image::BitmapData::readOnly);
        // The rows ask the opposite question of the placement: for a given layer pixel, where in
        // the texture does it lie.
        toTexture[k] = placement.toLayer.inverted();
        auto& row = rows[k];
        row.pixels = &*bits[k];
        row.size = textureSize;
        row.red = placement.colour.getRed();
        row.green = placement.colour.getGreen();
        row.blue = placement.colour.getBlue();
        // Graphics::setOpacity's alpha byte, plus one, applied to a full span as JUCE does.
        const auto alpha = juce::Colours::black.withAlpha(placement.opacity).getAlpha();
        // An opacity of 0.85 is the byte 217, and (255 * 218) >> 8 is 217 again; 0.55 gives 140.
        row.extra = (255u * (alpha + 1u)) >> 8;
        row.hx = xs[k];
        row.hy = ys[k];
    }

    const juce::Image::BitmapData target(layer, juce::Image::BitmapData::readWrite);
    const juce::Image::BitmapData weights(mask, juce::Image::BitmapData::readOnly);
    for (int y = maskArea.getY(); y < maskArea.getBottom(); ++y)
    {
        // Refills the places that hx and hy point to. This has to happen for both textures before
        // glowLayerRow reads them for the line.
        for (std::size_t k = 0; k < rows.size(); ++k)
            samplingGridRow(toTexture[k], maskArea.getX(), y, maskArea.getWidth(), xs[k], ys[k]);
        glowLayerRow(rows.data(), static_cast<int>(rows.size()),
                     weights.getPixelPointer(maskArea.getX(), y),
                     reinterpret_cast<juce::uint32*>(target.getPixelPointer(maskArea.getX(), y)),
                     maskArea.getWidth());
    }
}

// Stretches the half-size layer to device pixels for drawDirect, and keeps the result while the
// layer, the shift and the scale stay the same.
void HeroAtmosphere::updateGlow(float scale)
{
    // The glow leans with the displacement, by up to 7 units to either side. currentLook and
    // fillScene use the same factor and have to change with it.
    const float shift = 7.0f * readings.displacement;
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
    // The lit area in units, cut to the component and to the shifted layer. With a shift of 7, the
    // leftmost 7 units are outside the layer and get no glow.
    const auto area = juce::Rectangle<float>(reach.getX() * sx + shift, reach.getY() * sy,
                                             reach.getWidth() * sx, reach.getHeight() * sy)
                          .getIntersection(getLocalBounds().toFloat())
                          .getIntersection({shift, 0.0f, static_cast<float>(getWidth()),
                                            static_cast<float>(getHeight())});
    // Grown to whole device pixels, so that a partly covered pixel at the edge is included.
    glowPixels = (area * scale).getSmallestIntegerContainer();
    if (glowPixels.isEmpty())
    {
        glow = {};
        return;
    }
    // Allocated anew only when the pixel size changes. The image may start with undefined content
    // because the loop below writes each of its rows in full width.
    if (glow.getBounds() != glowPixels.withZeroOrigin())
        glow = juce::Image(juce::Image::ARGB, glowPixels.getWidth(), glowPixels.getHeight(), false,
                           juce::SoftwareImageType());

    // Source position of a device pixel's centre, in layer pixels from the first pixel's centre,
    // split into the pixel on its left or top and a weight 0..256 for the next one.
    const int lastColumn = layer.getWidth() - 1;
    const int lastRow = layer.getHeight() - 1;
    // The columns are the same for each row, so their split is worked out once.
    glowColumns.prepare(glowPixels.getX(), glowPixels.getWidth(), sx, shift, scale, lastColumn);

    // Premultiplied channels interpolate alike; the weights of the four pixels sum to 65536.
    ImageStretcher stretcher(layer, glowColumns, 0, glowPixels.getWidth(), glowUpper, glowLower);
    const juce::Image::BitmapData target(glow, juce::Image::BitmapData::writeOnly);
    for (int y = 0; y < glowPixels.getHeight(); ++y)
    {
        // At two device pixels a unit and two units a layer pixel, device row 4 has its centre at
        // 4.5 / 2 = 2.25 units, which is layer position 2.25 / 2 - 0.5 = 0.625: row 0, with a
        // weight of 160 for row 1.
        const float unit = (static_cast<float>(glowPixels.getY() + y) + 0.5f) / scale;
        int row = 0, wy = 0;
        splitPosition(unit / sy - 0.5f, lastRow, row, wy);
        stretcher.rowAt(row, wy, lastRow,
                        reinterpret_cast<juce::uint32*>(target.getLinePointer(y)));
    }
}

//==================================================================================================
// What the items show

juce::Point<float> HeroAtmosphere::motePosition(const Mote& mote, float t) noexcept
{
    // Motes rise by 3 + 9 * depth units a second and come in again at the bottom. fmod keeps the
    // sign, hence the correction: from y = 10 at depth 1, two seconds give 10 - 24 = -14, which
    // becomes 420. The jump is not seen, since the mask is 0 at both ends.
    float y = std::fmod(mote.y - (3.0f + 9.0f * mote.depth) * t, heroHeight);
    if (y < 0.0f)
        y += heroHeight;
    return {mote.x + 11.0f * mote.depth * std::sin(0.12f * mote.speed * t + mote.phase), y};
}

// Size and opacity of a ring from its age. It grows from 18 to 268 units while thinning from 3 to
// 1 and fading with the square of the life left: at half its life the radius is 143, the thickness
// 2 and the alpha 0.075 * level.
HeroAtmosphere::RingLook HeroAtmosphere::ringLook(float age, float level) noexcept
{
    const float p = std::clamp(age / pulseLifeSeconds, 0.0f, 1.0f);
    const float k = 1.0f - p;
    const float alpha = 0.3f * k * k * level;
    // About one step of an alpha byte: a ring fainter than this is left out before its life has
    // ended.
    if (alpha < 0.004f)
        return {};
    return {18.0f + 250.0f * p, 1.0f + 2.0f * k, alpha, true};
}

HeroAtmosphere::MoteLook HeroAtmosphere::moteLook(const Mote& mote, float t, float level) const
{
    const auto at = motePosition(mote, t);
    const float m = heroFieldMask(at.x, at.y);
    // A mote where the mask is next to nothing is not drawn; only its centre is filled in.
    if (m <= 0.02f)
        return {at};
    const float twinkle = 0.5f + 0.5f * std::sin(mote.speed * t + mote.phase);
    // The radius lies between about 0.9 and 1.6 units. Alpha is at most 0.3, and even at its
    // dimmest the twinkle leaves 35 percent of it.
    return {at, 0.5f + 1.1f * mote.depth, (0.35f + 0.65f * twinkle) * 0.3f * m * level * mote.depth,
            true};
}

juce::Rectangle<float> HeroAtmosphere::moteArea(const Mote& mote, float t) const
{
    // Neither place nor radius depends on the level, so 1 stands in for it.
    const auto look = moteLook(mote, t, 1.0f);
    if (!look.shown)
        return {};
    return juce::Rectangle<float>(2.0f * look.radius, 2.0f * look.radius)
        .withCentre(look.centre)
        .expanded(1.0f);
}

// Turns the trail's points into lights, oldest first so that the newest ends on top. The picture,
// its area and the look compared from tick to tick all come from this list, so they agree with one
// another.
std::vector<SoftLight> HeroAtmosphere::trailLights() const
{
    std::vector<SoftLight> lights;
    if (trail.empty())
        return lights;
    // Behind a bob that stands still every point lies on the bob, and only their ages differ
    // with the jitter of the timer: drawn as a steady 30 Hz timer leaves them, the trail keeps
    // its look from tick to tick.
    const auto& newest = trail.front();
    const bool still =
        std::all_of(trail.begin(), trail.end(),
                    [&newest](const TrailPoint& p) { return p.x == newest.x && p.y == newest.y; });
    // As many points as a timer ticking exactly at stillTrailStep would leave alive, the newest at
    // age 0 included.
    const auto steadyCount = static_cast<std::size_t>(trailLifeSeconds / stillTrailStep) + 1;
    const std::size_t count = still ? std::min(trail.size(), steadyCount) : trail.size();
    const float level = glowLevel(readings, beatFlash, time);
    lights.reserve(count);
    // The test comes before the decrement, so the body sees count - 1 down to 0, and an unsigned n
    // does not wrap inside it.
    for (std::size_t n = count; n-- > 0;) // back (oldest) to front
    {
        const auto& point = trail[n];
        const float age =
            still ? static_cast<float>(static_cast<double>(n) * stillTrailStep) : point.age;
        const float p = std::clamp(age / trailLifeSeconds, 0.0f, 1.0f);
        const float m = heroFieldMask(point.x, point.y);
        // Points outside the field are skipped, so there can be fewer lights than trail points.
        if (m <= 0.01f)
            continue;
        // Lights shrink from about 63 units to 40.5 and fade to nothing with age: at half the life
        // the radius is about 51.6 and the alpha 0.04 * level * m.
        lights.push_back(
            {point.x, point.y, 40.5f * (1.55f - 0.55f * p), 0.16f * squared(1.0f - p) * level * m});
    }
    return lights;
}

juce::Rectangle<float> HeroAtmosphere::trailArea() const
{
    // A union with an empty rectangle gives the other one, so the first light sets the area;
    // without lights it stays empty.
    juce::Rectangle<float> area;
    for (const auto& light : trailLights())
        area = area.getUnion(juce::Rectangle<float>(2.0f * light.radius, 2.0f * light.radius)
                                 .withCentre({light.x, light.y})
                                 .expanded(1.0f));
    return area;
}

// Compares two trail looks light by light: place, radius and colour must match, the alpha may be
// off by one byte step. Lists of different lengths are not the same.
bool HeroAtmosphere::trailShowsTheSame(const std::vector<std::array<int, 4>>& shown,
                                       const std::vector<std::array<int, 4>>& now) noexcept
{
    return std::equal(shown.begin(), shown.end(), now.begin(), now.end(),
                      [](const std::array<int, 4>& a, const std::array<int, 4>& b)
                      {
                          // Back to unsigned before shifting: an alpha of 128 or more makes the
                          // stored int negative, and its shift would carry the sign along.
                          const auto colourA = static_cast<juce::uint32>(a[3]);
                          const auto colourB = static_cast<juce::uint32>(b[3]);
                          const auto alphaA = static_cast<int>(colourA >> 24);
                          const auto alphaB = static_cast<int>(colourB >> 24);
                          return a[0] == b[0] && a[1] == b[1] && a[2] == b[2] &&
                                 (colourA & 0x00ffffffu) == (colourB & 0x00ffffffu) &&
                                 std::abs(alphaA - alphaB) <= 1;
                      });
}

std::vector<std::array<int, 4>> HeroAtmosphere::trailLook() const
{
    // Each light's place and radius to an eighth of a unit and its colour.
    const auto colour = stateColour(readings.limited, readings.inRange);
    std::vector<std::array<int, 4>> look;
    // The colours are not premultiplied, so a change of alpha leaves the other bytes alone;
    // trailShowsTheSame relies on that to tell fading from a change of colour.
    for (const auto& light : trailLights())
        look.push_back({juce::roundToInt(8.0f * light.x), juce::roundToInt(8.0f * light.y),
                        juce::roundToInt(8.0f * light.radius),
                        static_cast<int>(colour.withAlpha(light.alpha).getARGB())});
    return look;
}

// Area that holds all the rings. It counts on the list being ordered by age and repeats ringLook's
// radius, so both have to change together.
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
    // The wider stroke is 26 units thick and so reaches 13 to either side of the arc; 15 leaves 2
    // to spare.
    return arcPath(tempoToArcAngle(readings.slowBpm, readings.referenceBpm),
                   tempoToArcAngle(readings.fastBpm, readings.referenceBpm), 0.0f)
        .getBounds()
        .expanded(15.0f);
}

std::pair<juce::uint32, juce::uint32> HeroAtmosphere::bandAlphas() const
{
    // What drawLimitBand draws with: its two colours, or none.
    const float level = glowLevel(readings, beatFlash, time);
    if (!readings.inRange || !(level > 0.01f))
        return {0, 0};
    const auto colour = stateColour(readings.limited, readings.inRange);
    // With the pendulum at rest the band keeps 0.22 of its strength; a displacement of 0.5 gives
    // 0.22 + 0.39 = 0.61, times the level.
    const float strength = (0.22f + 0.78f * readings.absDisplacement) * level;
    return {colour.withAlpha(0.05f * strength).getARGB(),
            colour.withAlpha(0.09f * strength).getARGB()};
}

// Takes down what would be drawn now, with places and sizes rounded and colours as whole numbers,
// so that a plain comparison ignores differences too small to show. In steps of 1/64 unit, 10 and
// 10.005 both become 640.
HeroAtmosphere::Look HeroAtmosphere::currentLook() const
{
    Look look;
    look.glowClock = glowClock;
    look.glowAlpha = glowAlpha();
    look.glowShift = 7.0f * readings.displacement;
    look.band = bandAlphas();
    look.bandArea = bandArea();
    const float level = glowLevel(readings, beatFlash, time);
    const auto colour = stateColour(readings.limited, readings.inRange);
    for (const float age : pulses)
        if (const auto ring = ringLook(age, level); ring.shown)
            look.rings.push_back({juce::roundToInt(64.0f * ring.radius),
                                  juce::roundToInt(64.0f * ring.thickness),
                                  static_cast<int>(colour.withAlpha(ring.alpha).getARGB())});
    look.trail = trailLook();
    look.trailArea = trailArea();
    const float t = static_cast<float>(time);
    for (const auto& mote : motes)
    {
        const auto shows = moteLook(mote, t, level);
        // A hidden mote still takes its place in the list, because updateFrame pairs motes by
        // index.
        if (!shows.shown)
            look.motes.push_back({0, 0, 0});
        else
            look.motes.push_back(
                {juce::roundToInt(64.0f * shows.centre.x), juce::roundToInt(64.0f * shows.centre.y),
                 static_cast<int>(palette::frost.withAlpha(shows.alpha).getARGB())});
    }
    return look;
}

// Fills the scene the frame composes from, with exact values where currentLook rounds. The lists
// are cleared and filled again, which keeps their reserved memory.
void HeroAtmosphere::fillScene()
{
    const auto alpha = glowAlpha();
    // The scene only points to the layer, and further down to the trail picture; both stay members
    // of this component.
    scene.glow.layer = &layer;
    scene.glow.area = maskArea;
    scene.glow.version = layerVersion;
    scene.glow.shift = 7.0f * readings.displacement;
    // Alpha plus one, so that 255 becomes a factor of 256, the whole in steps of 1/256. 0 stands
    // for no glow.
    scene.glow.factor = layer.isValid() && alpha > 0 ? alpha + 1u : 0u;
    const auto [wide, narrow] = bandAlphas();
    scene.bandWide = pixels::premultiplied(juce::Colour(wide));
    scene.bandNarrow = pixels::premultiplied(juce::Colour(narrow));
    scene.pivot = pivot;
    scene.rings.clear();
    const float level = glowLevel(readings, beatFlash, time);
    const auto colour = stateColour(readings.limited, readings.inRange);
    for (const float age : pulses)
        if (const auto ring = ringLook(age, level); ring.shown)
            scene.rings.push_back(
                {ring.radius, ring.thickness, pixels::premultiplied(colour.withAlpha(ring.alpha))});
    scene.trail.picture = &trailPicture;
    scene.trail.unitsPerPixel = trailUnitsPerPixel;
    scene.trail.area = trailArea();
    scene.motes.clear();
    const float t = static_cast<float>(time);
    for (const auto& mote : motes)
        if (const auto look = moteLook(mote, t, level); look.shown)
            scene.motes.push_back({look.centre.x, look.centre.y, look.radius,
                                   pixels::premultiplied(palette::frost.withAlpha(look.alpha))});
}

//==================================================================================================
// The frame

void HeroAtmosphere::renderTrailPicture()
{
    if (!trailPicture.isValid())
        return;
    const auto area = trailArea();
    // From units to picture cells, with one cell more all round, cut to the picture.
    const auto cells = (area / trailUnitsPerPixel)
                           .getSmallestIntegerContainer()
                           .expanded(1)
                           .getIntersection(trailPicture.getBounds());
    // The trail may have moved away from its former cells, and lights left there would stay
    // visible.
    if (!trailPictureDrawn.isEmpty())
        trailPicture.clear(trailPictureDrawn);
    trailPictureDrawn = cells;
    if (cells.isEmpty())
        return;
    trailPicture.clear(cells);
    stackSoftLights(trailPicture, cells, trailLights(),
                    stateColour(readings.limited, readings.inRange), trailUnitsPerPixel);
}

// Rebuilds the band's two outlines, but only when an end or the accuracy has changed, since
// stroking a path is costly.
void HeroAtmosphere::strokeBand(float accuracy)
{
    const float from = tempoToArcAngle(readings.slowBpm, readings.referenceBpm);
    const float to = tempoToArcAngle(readings.fastBpm, readings.referenceBpm);
    if (from == bandFrom && to == bandTo && accuracy == bandAccuracy)
        return;
    bandFrom = from;
    bandTo = to;
    bandAccuracy = accuracy;
    // The frame still has the former outlines until setBandOutlines is called. The flag lets
    // updateFrame notice this even when the outlines were rebuilt from elsewhere.
    bandInFrame = false;
    const auto band = arcPath(from, to, 0.0f);
    for (const auto& [thickness, outline] :
         {std::pair{26.0f, &bandOutlineWide}, std::pair{13.0f, &bandOutlineNarrow}})
    {
        outline->clear();
        juce::PathStrokeType(thickness, juce::PathStrokeType::curved, juce::PathStrokeType::rounded)
            .createStrokedPath(*outline, band, {}, accuracy);
    }
}

// Brings the frame to the component's size and scale and composes it whole when needed. Returns
// false when the frame has no valid size to paint.
bool HeroAtmosphere::prepareFrame(float scale)
{
    const auto size = BackdropCache::pixelSize(getWidth(), getHeight(), scale);
    const juce::Image* base = backdropSource ? backdropSource(size.getBottomRight()) : nullptr;
    // A backdrop of another pixel size is treated as none, so the frame is composed without it.
    if (base != nullptr && base->getBounds() != size)
        base = nullptr;
    // Has to be asked before setBase replaces the former state. A backdrop that appears or goes
    // away changes the whole frame.
    bool whole = frame.hasBase() != (base != nullptr);
    frame.setBase(base);
    if (frame.setSize({size.getWidth(), size.getHeight()},
                      {static_cast<float>(getWidth()), static_cast<float>(getHeight())}))
        whole = true;
    if (!frame.isValid())
        return false;
    // The usual case: ticks have already composed their changes, and there is nothing left to do.
    if (!whole && frameFresh && scale == frameScale)
        return true;

    // Everything composed anew for this size and scale.
    frameScale = scale;
    // The layer depends on its clock alone, not on the scale, so it is kept when only the scale
    // has changed.
    if (layer.isValid() && glowClock != layerTime)
        renderLayer();
    strokeBand(scale);
    frame.setBandOutlines(bandOutlineWide, bandOutlineNarrow);
    bandInFrame = true;
    renderTrailPicture();
    fillScene();
    frame.markGlow(scene.glow, true);
    frame.composeAll(scene);
    // Records what was just composed; the next tick marks its differences from exactly this.
    shown = currentLook();
    frameFresh = true;
    return true;
}

void HeroAtmosphere::updateFrame()
{
    // Before the first paint (or after a change of size) there is nothing to bring up to date:
    // the next paint composes the whole frame.
    if (!frameFresh || !frame.isValid())
        return;
    auto now = currentLook();
    // Composing uses the new scene, while the marks below come from comparing the old and the new
    // look.
    fillScene();

    // The glow where it would show differently.
    if (now.glowClock != shown.glowClock || now.glowAlpha != shown.glowAlpha ||
        now.glowShift != shown.glowShift)
    {
        if (layer.isValid() && glowClock != layerTime)
        {
            renderLayer();
            scene.glow.version = layerVersion; // the check compares the layer just drawn
        }
        frame.markGlow(scene.glow, false);
    }

    // The band along its strokes, where it was and is.
    if (now.band != shown.band || now.bandArea != shown.bandArea)
    {
        // Marked before the outlines are replaced, so that the place the band leaves is drawn
        // over; the second call marks the place it moves to.
        frame.markBand();
        if (now.bandArea != shown.bandArea || !bandInFrame)
        {
            strokeBand(frameScale);
            frame.setBandOutlines(bandOutlineWide, bandOutlineNarrow);
            bandInFrame = true;
            frame.markBand();
        }
    }

    // Each ring along its circle, where it was and is.
    if (now.rings != shown.rings)
        for (const auto* rings : {&std::as_const(shown.rings), &std::as_const(now.rings)})
            for (const auto& ring : *rings)
                frame.markRing(pivot, static_cast<float>(ring[0]) / 64.0f,
                               static_cast<float>(ring[1]) / 128.0f + 1.0f);

    // The trail, where it was and is. A trail that shows the same keeps its picture, and the
    // frame keeps showing it: its alphas drift from the picture's by a byte at most.
    if (trailShowsTheSame(shown.trail, now.trail))
    {
        // Keeps the look the picture was drawn from. Taking the new one instead would let
        // differences of one step add up from tick to tick without a redraw.
        now.trail = shown.trail;
        now.trailArea = shown.trailArea;
    }
    else
    {
        // The former area is marked as well as the new one, so that the trail disappears from
        // where it was.
        frame.markUnits(shown.trailArea);
        renderTrailPicture();
        frame.markUnits(now.trailArea);
    }

    // Each mote that moved or twinkled, where it was and is.
    for (std::size_t i = 0; i < motes.size() && i < now.motes.size() && i < shown.motes.size(); ++i)
    {
        if (now.motes[i] == shown.motes[i])
            continue;
        // The mote's radius as moteLook has it, plus a unit for its soft edge and for the rounding
        // of the stored place.
        const float radius = 0.5f + 1.1f * motes[i].depth + 1.0f;
        for (const auto* look : {&std::as_const(shown.motes[i]), &std::as_const(now.motes[i])})
            if ((*look)[2] != 0)
                frame.markUnits(
                    juce::Rectangle<float>(2.0f * radius, 2.0f * radius)
                        .withCentre(juce::Point<float>(static_cast<float>((*look)[0]) / 64.0f,
                                                       static_cast<float>((*look)[1]) / 64.0f)));
    }

    // Composes the marked parts only. timerCallback then fetches the pixels that really came out
    // different.
    frame.composeMarked(scene);
    shown = now;
}

//==================================================================================================
// Painting

void HeroAtmosphere::drawLimitBand(juce::Graphics& g, juce::Colour colour, float level)
{
    if (!readings.inRange || !(level > 0.01f))
        return;
    // Stroked as Graphics::strokePath strokes: as finely as the device pixels ask.
    strokeBand(g.getInternalContext().getPhysicalPixelScaleFactor());
    // The same strength and alphas as in bandAlphas, which the frame uses; the two have to stay in
    // step.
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
        const auto ring = ringLook(age, level);
        if (!ring.shown)
            continue;
        g.setColour(colour.withAlpha(ring.alpha));
        g.drawEllipse(
            juce::Rectangle<float>(2.0f * ring.radius, 2.0f * ring.radius).withCentre(pivot),
            ring.thickness);
    }
}

void HeroAtmosphere::drawMotes(juce::Graphics& g, float level) const
{
    const float t = static_cast<float>(time);
    for (const auto& mote : motes)
    {
        const auto look = moteLook(mote, t, level);
        if (!look.shown)
            continue;
        g.setColour(palette::frost.withAlpha(look.alpha));
        g.fillEllipse(
            juce::Rectangle<float>(2.0f * look.radius, 2.0f * look.radius).withCentre(look.centre));
    }
}

// Draws from back to front: band, rings, trail, motes. One level and one colour are shared by the
// items, except that motes keep their own colour.
void HeroAtmosphere::drawItems(juce::Graphics& g)
{
    const float level = glowLevel(readings, beatFlash, time);
    const auto colour = stateColour(readings.limited, readings.inRange);
    drawLimitBand(g, colour, level);
    drawPulses(g, colour, level);
    fillSoftLights(g, trailLights(), colour);
    drawMotes(g, level);
}

// Draws the glow and the items straight into the given context, without the composed frame and
// without the backdrop.
void HeroAtmosphere::drawDirect(juce::Graphics& g, float scale)
{
    updateGlow(scale);
    if (glow.isValid())
    {
        // One device pixel per glow pixel: JUCE copies it without resampling.
        const juce::Graphics::ScopedSaveState state(g);
        g.setImageResamplingQuality(juce::Graphics::mediumResamplingQuality);
        // Through the rounded byte, so that the opacity is the one currentLook compares.
        g.setOpacity(static_cast<float>(glowAlpha()) / 255.0f);
        g.drawImageTransformed(
            glow, juce::AffineTransform::translation(static_cast<float>(glowPixels.getX()),
                                                     static_cast<float>(glowPixels.getY()))
                      .scaled(1.0f / scale));
    }
    drawItems(g);
}

void HeroAtmosphere::paint(juce::Graphics& g)
{
    if (glowClock < 0.0)
        glowClock = time; // painted before its first tick: the glow as the readings stand
    // The bounds limit the frame's memory: at 4, a hero of 1100 x 434 units takes 4400 x 1736
    // pixels.
    const float scale =
        std::clamp(g.getInternalContext().getPhysicalPixelScaleFactor(), 0.25f, 4.0f);
    if (!layer.isValid() || !mask.isValid())
    {
        // Too small for an atmosphere: at most the backdrop.
        if (backdropSource)
            if (const auto* base = backdropSource(
                    BackdropCache::pixelSize(getWidth(), getHeight(), scale).getBottomRight()))
                g.drawImage(*base, getLocalBounds().toFloat());
        return;
    }
    // Must come before the frame is painted: after a change of size, scale or backdrop it is this
    // call that composes the picture.
    prepareFrame(scale);
    frame.paint(g, getLocalBounds().toFloat());
}
} // namespace quill
