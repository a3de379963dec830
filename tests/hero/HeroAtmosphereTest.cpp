// The hero's animated backdrop: its motes, textures and mask, the frame times it takes from the
// editor's clock, the beat rings and the bob's trail over time, how bright it glows and in which
// colour, and what it paints.

#include "hero/HeroAtmosphere.h"

#include "hero/HeroTempo.h"
#include "hero/PendulumDisplay.h"
#include "look/Clock.h"
#include "look/Palette.h"
#include "processor/ParameterIds.h"
#include "tests/hero/HeroAtmosphereTestAccess.h"
#include "tests/hero/PendulumDisplayTestAccess.h"
#include "tests/processor/ProcessorTestKit.h"
#include "tests/support/gui/GuiTestSupport.h"
#include "tests/support/gui/PanelTestKit.h"
#include "tests/support/gui/PixelChecks.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace
{
using quill::HeroAtmosphere;
using AtmosphereAccess = quill::HeroAtmosphereTestAccess;

class Atmosphere : public ::testing::Test
{
protected:
    Atmosphere()
    {
        pendulum.setBounds(350, 82, 400, 225);
        atmosphere.setBounds(0, 0, 1100, 434);
    }

    // The pendulum crosses into a new beat: its flash jumps to 0.8 at this tick.
    void beat()
    {
        phase = phase < 1.0f ? 1.5f : 0.5f;
        display().playedBeatPhase.store(phase);
        PendulumDisplayTestAccess::tick(pendulum);
    }

    // A pendulum tick within the beat: the flash decays by 0.8.
    void fade() { PendulumDisplayTestAccess::tick(pendulum); }

    DisplayTelemetry& display() { return processor.displayBlock; }
    const std::vector<float>& pulses() const { return AtmosphereAccess::pulses(atmosphere); }

    juce::Image paint()
    {
        juce::Image image(juce::Image::ARGB, 1100, 434, true, juce::SoftwareImageType());
        juce::Graphics g(image);
        atmosphere.paint(g);
        return image;
    }

    QuillstreamProcessor processor;
    PendulumDisplay pendulum{processor.displayBlock};
    HeroAtmosphere atmosphere{processor, pendulum};
    float phase = 0.5f;
};
} // namespace

TEST(AtmosphereMotes, StartTheSameOnEveryRun)
{
    const auto motes = HeroAtmosphere::makeMotes();
    ASSERT_EQ(motes.size(), 46u);
    EXPECT_NEAR(motes[0].x, 556.3f, 0.05f);
    EXPECT_NEAR(motes[0].y, 191.6f, 0.05f);
    EXPECT_NEAR(motes[0].depth, 0.837f, 0.0005f);
    EXPECT_NEAR(motes[0].phase, 3.293f, 0.0005f);
    EXPECT_NEAR(motes[0].speed, 0.513f, 0.0005f);
    EXPECT_NEAR(motes[1].x, 300.7f, 0.05f);
    EXPECT_NEAR(motes[1].y, 68.8f, 0.05f);
    EXPECT_NEAR(motes[1].depth, 0.670f, 0.0005f);
    for (const auto& mote : motes)
    {
        EXPECT_TRUE(mote.x >= 0.0f && mote.x < 1100.0f);
        EXPECT_TRUE(mote.y >= 0.0f && mote.y < 434.0f);
    }
}

TEST(AtmosphereTexture, TilesWithoutASeam)
{
    // Moving the waves by half the texture's width in x (a phase of kx pi) must give the texture
    // rolled by 160 pixels: the columns that meet at the roll's seam are the texture's own edges.
    auto shifted = HeroAtmosphere::wavesA();
    for (auto& wave : shifted)
        wave.phase += wave.kx * juce::MathConstants<float>::pi;
    const auto texture = quill::makeContourTexture(HeroAtmosphere::wavesA(), 6.5f);
    const auto rolled = quill::makeContourTexture(shifted, 6.5f);
    ASSERT_EQ(texture.getWidth(), 320);
    ASSERT_EQ(texture.getHeight(), 320);
    EXPECT_EQ(texture.getFormat(), juce::Image::SingleChannel); // a quarter of ARGB's memory

    int largest = 0;
    int lit = 0;
    int brightest = 0;
    for (int y = 0; y < 320; y += 3)
        for (int x = 0; x < 320; ++x)
        {
            const int a = texture.getPixelAt((x + 160) % 320, y).getAlpha();
            const int b = rolled.getPixelAt(x, y).getAlpha();
            largest = std::max(largest, std::abs(a - b));
            lit += a > 128;
            brightest = std::max(brightest, a);
        }
    EXPECT_LE(largest, 1); // rounding of the last bit only
    EXPECT_GT(lit, 100);   // there are bright lines to compare
    EXPECT_GE(brightest, 250);
}

TEST(AtmosphereMask, IsFullInsideFadesOutPastTheEllipseAndAtTheTopAndBottom)
{
    struct Case
    {
        float x, y, weight;
    };
    for (const auto& c :
         {Case{550.0f, 262.0f, 1.0f}, Case{550.0f, 150.0f, 0.8922f}, Case{1000.0f, 262.0f, 0.0f},
          Case{90.0f, 262.0f, 0.0f}, Case{550.0f, 300.0f, 0.4510f}, Case{550.0f, 320.0f, 0.0f},
          Case{550.0f, 20.0f, 0.0f}, Case{550.0f, -5.0f, 0.0f}})
    {
        SCOPED_TRACE(testing::Message() << c.x << ", " << c.y);
        EXPECT_NEAR(quill::heroFieldMask(c.x, c.y), c.weight, 0.001f);
    }
    EXPECT_FLOAT_EQ(quill::smoothStep(0.0f, 26.0f, 13.0f), 0.5f);
    EXPECT_FLOAT_EQ(quill::smoothStep(0.0f, 26.0f, -1.0f), 0.0f);
    EXPECT_FLOAT_EQ(quill::smoothStep(0.0f, 26.0f, 30.0f), 1.0f);
}

TEST_F(Atmosphere, KeepsItsLayerAndMaskAtHalfItsSize)
{
    const auto& mask = AtmosphereAccess::mask(atmosphere);
    ASSERT_EQ(mask.getFormat(), juce::Image::SingleChannel);
    EXPECT_EQ(mask.getBounds(), juce::Rectangle<int>(550, 217));
    EXPECT_EQ(AtmosphereAccess::layer(atmosphere).getBounds(), juce::Rectangle<int>(550, 217));
    EXPECT_EQ(mask.getPixelAt(275, 131).getAlpha(), 255); // the centre
    EXPECT_EQ(mask.getPixelAt(20, 131).getAlpha(), 0);    // past the ellipse
    EXPECT_EQ(mask.getPixelAt(275, 5).getAlpha(), 0);     // the top

    atmosphere.setSize(15, 400); // too small: the last layer and mask stay
    EXPECT_EQ(AtmosphereAccess::mask(atmosphere).getBounds(), juce::Rectangle<int>(550, 217));
    atmosphere.setSize(16, 16);
    EXPECT_EQ(AtmosphereAccess::mask(atmosphere).getBounds(), juce::Rectangle<int>(8, 8));
    EXPECT_EQ(atmosphere.dirtyArea(), juce::Rectangle<int>());
    atmosphere.setSize(1100, 434);
    EXPECT_EQ(atmosphere.dirtyArea(), juce::Rectangle<int>(120, 0, 860, 316));
    atmosphere.setSize(700, 200);
    EXPECT_EQ(atmosphere.dirtyArea(), juce::Rectangle<int>(120, 0, 580, 200));
}

TEST_F(Atmosphere, FadesItsLayerWithTheMask)
{
    processor.amountValue->store(1.0f);
    atmosphere.advance(3.0);
    atmosphere.renderLayer();
    const auto& layer = AtmosphereAccess::layer(atmosphere);
    EXPECT_EQ(AtmosphereAccess::layerTime(atmosphere), atmosphere.getTime());
    for (const auto& corner : {juce::Point<int>(0, 0), juce::Point<int>(549, 0),
                               juce::Point<int>(0, 216), juce::Point<int>(549, 216)})
        EXPECT_EQ(layer.getPixelAt(corner.x, corner.y).getARGB(), 0u);

    // Inside the ellipse the textures' lines show through.
    int lit = 0;
    for (int x = 200; x < 350; ++x)
        lit += layer.getPixelAt(x, 120).getAlpha() > 60;
    EXPECT_GT(lit, 0);
}

// The layer is worked out pixel by pixel instead of drawn: at clocks that turn and move both
// textures, across the mask's soft edge and where the textures' edges are held, it comes out as
// JUCE draws it within the rounding of taking each texture's alpha first and colouring it after
// (JUCE resamples the premultiplied colour's every byte).
TEST_F(Atmosphere, RendersItsLayerAsJuceDrawsTheTexturesAndTheMask)
{
    processor.amountValue->store(1.0f);
    for (const double clock : {0.0, 3.0, 47.6, 611.0, 4000.2})
    {
        SCOPED_TRACE(clock);
        atmosphere.advance(clock - atmosphere.getTime());
        atmosphere.renderLayer();
        const auto& layer = AtmosphereAccess::layer(atmosphere);
        EXPECT_LE(quill::testing::largestDifference(layer,
                                                    AtmosphereAccess::layerAsJuceDraws(atmosphere)),
                  3);
        int lit = 0;
        for (int x = 0; x < layer.getWidth(); ++x)
            lit += layer.getPixelAt(x, 120).getAlpha() > 0;
        EXPECT_GT(lit, 100);
    }
}

TEST_F(Atmosphere, StretchesItsLayerOverItselfAsJuceWouldAtEachScale)
{
    processor.amountValue->store(1.0f);
    atmosphere.advance(4.0);
    atmosphere.renderLayer();
    const auto& layer = AtmosphereAccess::layer(atmosphere);

    struct Case
    {
        float scale, displacement;
    };
    for (const auto& c : {Case{1.0f, 0.0f}, Case{1.0f, -0.42f}, Case{1.5f, 0.3f}, Case{2.0f, 1.0f},
                          Case{0.75f, 0.0f}})
    {
        SCOPED_TRACE(testing::Message() << c.scale << " " << c.displacement);
        display().displacement.store(c.displacement);
        atmosphere.advance(0.0);
        atmosphere.renderLayer();

        // What JUCE draws for the layer stretched over (7 d, 0, 1100, 434) at that scale.
        const int width = juce::roundToInt(1100.0f * c.scale);
        const int height = juce::roundToInt(434.0f * c.scale);
        juce::Image reference(juce::Image::ARGB, width, height, true, juce::SoftwareImageType());
        {
            juce::Graphics g(reference);
            g.addTransform(juce::AffineTransform::scale(c.scale));
            g.setImageResamplingQuality(juce::Graphics::mediumResamplingQuality);
            g.drawImage(layer, {7.0f * c.displacement, 0.0f, 1100.0f, 434.0f});
        }

        const auto& glow = AtmosphereAccess::glowAt(atmosphere, c.scale);
        const auto at = AtmosphereAccess::glowPixels(atmosphere);
        ASSERT_TRUE(glow.isValid());
        int largest = 0;
        int lit = 0;
        for (int y = 0; y < height; y += 2)
            for (int x = 0; x < width; x += 2)
            {
                const auto expected = reference.getPixelAt(x, y);
                lit += expected.getAlpha() > 40;
                const auto inside = at.contains(x, y);
                const auto actual = inside ? glow.getPixelAt(x - at.getX(), y - at.getY())
                                           : juce::Colours::transparentBlack;
                largest = std::max(largest, std::abs(expected.getAlpha() - actual.getAlpha()));
            }
        EXPECT_LE(largest, 2);
        EXPECT_GT(lit, 1000);
    }
}

TEST_F(Atmosphere, StepsItsClockByTheTimeBetweenTicks)
{
    quill::SteppedClock clock(5000.0);
    struct Step
    {
        double advanceMs;
        bool frozen;
        double clockStep;
    };
    const Step steps[] = {
        {0.0, false, 1.0 / 30.0},                      // the first tick: one frame at 30 Hz
        {33.0, false, 0.033},     {250.0, false, 0.1}, // a stall counts as 0.1 s
        {250.0, true, 0.014},                          // frozen: 0.14 of it
        {100.0, true, 0.014},     {-50.0, false, 0.0}, // a counter going back
        {20.0, false, 0.02},
    };
    for (const auto& step : steps)
    {
        SCOPED_TRACE(testing::Message() << step.advanceMs << (step.frozen ? " frozen" : ""));
        display().holding.store(step.frozen);
        clock.advance(step.advanceMs);
        const double before = atmosphere.getTime();
        AtmosphereAccess::tick(atmosphere);
        EXPECT_NEAR(atmosphere.getTime() - before, step.clockStep, 1e-9);
    }
}

TEST_F(Atmosphere, RingsOnceForEachBeatButNotWhileFrozen)
{
    beat(); // flash 0.8
    atmosphere.advance(0.0);
    ASSERT_EQ(pulses().size(), 1u);
    fade(); // 0.64: still above 0.6, still the same beat
    atmosphere.advance(0.0);
    fade(); // 0.51
    atmosphere.advance(0.0);
    EXPECT_EQ(pulses().size(), 1u);

    display().holding.store(true);
    beat();
    atmosphere.advance(0.0);
    EXPECT_EQ(pulses().size(), 1u);
    display().holding.store(false);

    // Nine live rings keep the eight newest.
    for (int i = 0; i < 9; ++i)
    {
        fade();
        fade();
        atmosphere.advance(0.0);
        beat();
        atmosphere.advance(0.01);
    }
    EXPECT_EQ(pulses().size(), 8u);
    EXPECT_NEAR(pulses().front(), 0.01f, 1e-6f);
    EXPECT_NEAR(pulses().back(), 0.08f, 1e-6f);
}

TEST_F(Atmosphere, LetsARingLive085SecondsOfItsClockAndATrailPoint045OfRealTime)
{
    for (const bool frozen : {false, true})
    {
        SCOPED_TRACE(frozen ? "frozen" : "playing");
        display().holding.store(false);
        fade();
        fade();
        atmosphere.advance(1.0); // the rings and trail of earlier rounds die out
        beat();
        atmosphere.advance(0.0);
        ASSERT_EQ(pulses().size(), 1u);
        display().holding.store(frozen);

        // Ticks of 0.1 s: a ring lasts 0.85 s of the clock, 6.1 s of real time while frozen.
        const int ticksAlive = frozen ? 60 : 8;
        for (int i = 0; i < ticksAlive; ++i)
            atmosphere.advance(0.1);
        EXPECT_EQ(pulses().size(), 1u);
        atmosphere.advance(0.1);
        EXPECT_TRUE(pulses().empty());

        // The trail keeps the points of the last 0.45 s of real time: ages 0 to 0.4.
        const auto& trail = AtmosphereAccess::trail(atmosphere);
        ASSERT_EQ(trail.size(), 5u);
        EXPECT_FLOAT_EQ(trail.front().age, 0.0f);
        EXPECT_NEAR(trail.back().age, 0.4f, 1e-5f);
        const auto bob = pendulum.getPosition().toFloat() + pendulum.getBobPos();
        EXPECT_FLOAT_EQ(trail.front().x, bob.x);
        EXPECT_FLOAT_EQ(trail.front().y, bob.y);
    }

    // At 30 Hz the trail holds 14 points; the cap of 48 is for faster ticks.
    for (int i = 0; i < 20; ++i)
        atmosphere.advance(1.0 / 30.0);
    EXPECT_EQ(AtmosphereAccess::trail(atmosphere).size(), 14u);
    for (int i = 0; i < 100; ++i)
        atmosphere.advance(0.001);
    EXPECT_EQ(AtmosphereAccess::trail(atmosphere).size(), 48u);
}

// A trail that shows the same keeps its picture: only the lights' alphas may differ, by a step.
TEST(AtmosphereTrail, ShowsTheSameOnlyWithTheSameLightsAndAlphasAStepApart)
{
    using Lights = std::vector<std::array<int, 4>>;
    const auto light = [](int x, int alpha, juce::uint32 rgb = 0x30c0e0u) {
        return std::array<int, 4>{x, 800, 500, static_cast<int>((juce::uint32(alpha) << 24) | rgb)};
    };
    const Lights shown{light(4400, 10), light(4400, 30)};
    struct Case
    {
        const char* name;
        Lights now;
        bool same;
    };
    const std::vector<Case> cases{
        {"the same", shown, true},
        {"alphas a step up and down", {light(4400, 11), light(4400, 29)}, true},
        {"an alpha two steps up", {light(4400, 12), light(4400, 30)}, false},
        {"a light moved an eighth of a unit", {light(4401, 10), light(4400, 30)}, false},
        {"another hue", {light(4400, 10), light(4400, 30, 0x30c0e1u)}, false},
        {"a light more", {light(4400, 10), light(4400, 30), light(4400, 30)}, false},
        {"no lights", {}, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(quill::HeroAtmosphere::trailShowsTheSame(shown, c.now), c.same) << c.name;
}

TEST_F(Atmosphere, ReadsTheReferenceTheLimitsAndTheSwitches)
{
    display().referenceBpm.store(0.0f);
    setPlain(processor, paramIds::slowLimit, 90.0f);
    setPlain(processor, paramIds::fastLimit, 150.0f);
    display().displacement.store(-1.7f);
    display().hostPlaying.store(true);
    display().rateClamped.store(true);
    processor.amountValue->store(0.4f);
    processor.bypassValue->store(1.0f);
    atmosphere.advance(0.0);
    auto r = atmosphere.getReadings();
    EXPECT_EQ(r.referenceBpm, 120.0f);
    EXPECT_EQ(r.slowBpm, 90.0f);
    EXPECT_EQ(r.fastBpm, 150.0f);
    EXPECT_TRUE(r.inRange);
    EXPECT_EQ(r.displacement, -1.0f);
    EXPECT_EQ(r.absDisplacement, 1.0f);
    EXPECT_TRUE(r.playing);
    EXPECT_TRUE(r.limited);
    EXPECT_TRUE(r.bypassed);
    EXPECT_EQ(r.morphAmount, 0.4f);

    // A reference equal to a limit lies outside the limits.
    for (const auto& [slow, fast] : {std::pair{120.0f, 150.0f}, std::pair{90.0f, 120.0f}})
    {
        setPlain(processor, paramIds::slowLimit, slow);
        setPlain(processor, paramIds::fastLimit, fast);
        atmosphere.advance(0.0);
        EXPECT_FALSE(atmosphere.getReadings().inRange) << slow << " " << fast;
    }
}

TEST(AtmosphereLevel, FollowsMorphTheDisplacementAndTheBeatAndDropsWithTheState)
{
    using Readings = HeroAtmosphere::Readings;
    const auto with = [](auto change)
    {
        Readings r;
        r.morphAmount = 1.0f;
        r.playing = true;
        change(r);
        return r;
    };
    struct Case
    {
        const char* what;
        Readings readings;
        float flash, level; // at clock 0, where the breath is halfway
    };
    const Case cases[] = {
        {"playing, on the beat line", with([](Readings&) {}), 0.0f, 0.6302f},
        {"stopped", with([](Readings& r) { r.playing = false; }), 0.0f, 0.4966f},
        {"out of range", with([](Readings& r) { r.inRange = false; }), 0.0f, 0.4223f},
        {"bypassed", with([](Readings& r) { r.bypassed = true; }), 0.0f, 0.3688f},
        {"frozen", with([](Readings& r) { r.frozen = true; }), 0.0f, 0.4223f},
        {"half morph", with([](Readings& r) { r.morphAmount = 0.5f; }), 0.0f, 0.4817f},
        {"full swing on a beat", with([](Readings& r) { r.absDisplacement = 1.0f; }), 1.0f,
         0.9932f},
        {"no morph", with([](Readings& r) { r.morphAmount = 0.0f; }), 1.0f, 0.3332f},
    };
    for (const auto& c : cases)
        EXPECT_NEAR(HeroAtmosphere::glowLevel(c.readings, c.flash, 0.0), c.level, 1e-4f) << c.what;

    // Without MORPH the level breathes between about 0.29 and 0.37 over 2 pi / 0.55 s.
    float lowest = 1.0f, highest = 0.0f;
    for (double t = 0.0; t < 12.0; t += 0.01)
    {
        const float level =
            HeroAtmosphere::glowLevel(with([](Readings& r) { r.morphAmount = 0; }), 1.0f, t);
        lowest = std::min(lowest, level);
        highest = std::max(highest, level);
    }
    EXPECT_NEAR(lowest, 0.2924f, 1e-3f);
    EXPECT_NEAR(highest, 0.3740f, 1e-3f);
}

TEST(AtmosphereLevel, TakesTheAccentLeaningToAmberWhenLimitedAndToGreyOutOfRange)
{
    namespace palette = quill::palette;
    struct Case
    {
        bool limited, inRange;
        juce::Colour colour;
    };
    for (const auto& c :
         {Case{false, true, palette::accent},
          Case{true, true, palette::accent.interpolatedWith(palette::amber, 0.55f)},
          Case{true, false, palette::accent.interpolatedWith(palette::amber, 0.55f)},
          Case{false, false, palette::accent.interpolatedWith(palette::arcTick, 0.6f)}})
        EXPECT_EQ(HeroAtmosphere::stateColour(c.limited, c.inRange), c.colour)
            << c.limited << " " << c.inRange;
}

TEST_F(Atmosphere, DrawsAFaintLimitBandWithoutMorphOnlyWhileInRange)
{
    setPlain(processor, paramIds::slowLimit, 90.0f);
    setPlain(processor, paramIds::fastLimit, 150.0f);
    processor.amountValue->store(0.0f);
    atmosphere.advance(0.0);
    const auto onBand = quill::arcPoint(quill::tempoToArcAngle(100.0f, 120.0f), 258.0f);
    const auto offBand = quill::arcPoint(quill::tempoToArcAngle(70.0f, 120.0f), 258.0f);
    const auto inRange = paint();

    setPlain(processor, paramIds::slowLimit, 125.0f); // the reference now lies below both
    atmosphere.advance(0.0);
    const auto outOfRange = paint();

    const auto alphaAt = [](const juce::Image& image, juce::Point<float> at)
    { return image.getPixelAt(juce::roundToInt(at.x), juce::roundToInt(at.y)).getAlpha(); };
    EXPECT_GT(alphaAt(inRange, onBand), alphaAt(outOfRange, onBand));
    EXPECT_LT(alphaAt(inRange, onBand), 40); // faint
    EXPECT_EQ(alphaAt(inRange, offBand), alphaAt(outOfRange, offBand));
}

TEST_F(Atmosphere, PaintsNothingBeforeItHasAUsableSize)
{
    QuillstreamProcessor other;
    HeroAtmosphere small(other, pendulum);
    small.setBounds(0, 0, 15, 15);
    small.advance(0.5);
    juce::Image image(juce::Image::ARGB, 15, 15, true, juce::SoftwareImageType());
    juce::Graphics g(image);
    small.paint(g);
    for (int y = 0; y < 15; ++y)
        for (int x = 0; x < 15; ++x)
            ASSERT_EQ(image.getPixelAt(x, y).getAlpha(), 0);
    bool clicks = true, childClicks = true;
    small.getInterceptsMouseClicks(clicks, childClicks);
    EXPECT_FALSE(clicks);
    EXPECT_FALSE(childClicks);
    EXPECT_FALSE(small.isOpaque());
}

namespace
{
// The backdrop at its busiest: playing with MORPH up just after a beat, a ring spreading and the
// bob's trail behind it, over an opaque dark ground as in the hero.
class BusyAtmosphere : public Atmosphere
{
protected:
    BusyAtmosphere()
    {
        display().hostPlaying.store(true);
        display().displacement.store(-0.42f);
        display().playedRate.store(1.07f);
        processor.amountValue->store(0.72f);
        for (int i = 0; i < 12; ++i)
        {
            display().playedBeatPhase.store(std::fmod(1.5f + 0.07f * static_cast<float>(i), 2.0f));
            PendulumDisplayTestAccess::tick(pendulum);
            atmosphere.advance(1.0 / 30.0);
        }
    }

    // The backdrop over the ground at a display scale, through its picture or drawn directly.
    juce::Image paintAt(float scale, bool direct)
    {
        juce::Image image(juce::Image::ARGB, juce::roundToInt(1100.0f * scale),
                          juce::roundToInt(434.0f * scale), false, juce::SoftwareImageType());
        image.clear(image.getBounds(), quill::palette::background);
        juce::Graphics g(image);
        g.addTransform(juce::AffineTransform::scale(scale));
        if (direct)
        {
            if (AtmosphereAccess::layerTime(atmosphere) != atmosphere.getTime())
                atmosphere.renderLayer();
            AtmosphereAccess::drawDirect(atmosphere, g, scale);
        }
        else
            atmosphere.paint(g);
        return image;
    }
};

TEST_F(BusyAtmosphere, PaintsFromItsPictureWhatItDrawsItemByItemWithinAFewLevels)
{
    ASSERT_FALSE(AtmosphereAccess::trail(atmosphere).empty());
    ASSERT_FALSE(pulses().empty());
    for (const float scale : {1.0f, 1.5f, 2.0f})
    {
        SCOPED_TRACE(scale);
        const auto cached = paintAt(scale, false);
        const auto direct = paintAt(scale, true);
        int worst = 0;
        long beyondTwo = 0;
        for (int y = 0; y < cached.getHeight(); ++y)
            for (int x = 0; x < cached.getWidth(); ++x)
            {
                const auto a = cached.getPixelAt(x, y);
                const auto b = direct.getPixelAt(x, y);
                const int d = std::max({std::abs(a.getRed() - b.getRed()),
                                        std::abs(a.getGreen() - b.getGreen()),
                                        std::abs(a.getBlue() - b.getBlue())});
                worst = std::max(worst, d);
                beyondTwo += d > 2 ? 1 : 0;
            }
        // The trail's lights are stacked on a clear picture of their own, then blended once: that
        // rounds differently from blending each onto the ground, by up to a dozen levels where
        // its faint lights overlap most (about one pixel in a hundred, all inside the trail).
        // Everything else within a level or two.
        EXPECT_LE(worst, 12);
        EXPECT_LT(beyondTwo, static_cast<long>(cached.getWidth()) * cached.getHeight() / 80);
        // The backdrop shows: the two differ from the bare ground.
        EXPECT_NE(
            cached.getPixelAt(juce::roundToInt(550.0f * scale), juce::roundToInt(250.0f * scale)),
            juce::Colour(quill::palette::background));
        if (scale == 1.0f)
        {
            quill::testing::writeTestImage(cached, "hero-atmosphere-picture.png");
            quill::testing::writeTestImage(direct, "hero-atmosphere-direct.png");
        }
    }
}

TEST_F(BusyAtmosphere, RemakesItsPictureOnATickAResizeOrANewScaleButNotForARepaint)
{
    paintAt(1.0f, false);
    const auto first = AtmosphereAccess::picture(atmosphere);
    ASSERT_TRUE(first.isValid());
    const auto atScale1 = AtmosphereAccess::picturePixels(atmosphere);
    EXPECT_TRUE(juce::Rectangle<int>(1100, 434).contains(atScale1));

    paintAt(1.0f, false); // nothing moved: the same picture
    EXPECT_EQ(AtmosphereAccess::picture(atmosphere).getPixelData(), first.getPixelData());
    const auto before = first.getPixelAt(500, 200);

    paintAt(1.5f, false); // a new display scale: made again in the new device pixels
    const auto atScale15 = AtmosphereAccess::picturePixels(atmosphere);
    EXPECT_NEAR(atScale15.getRight(), 1.5 * atScale1.getRight(), 1.0);
    EXPECT_NEAR(atScale15.getBottom(), 1.5 * atScale1.getBottom(), 1.0);

    atmosphere.setBounds(0, 0, 700, 300); // a resize: made for the new size on the next paint
    paintAt(1.5f, false);
    EXPECT_LE(AtmosphereAccess::picturePixels(atmosphere).getRight(), 1050);
    EXPECT_LE(AtmosphereAccess::picturePixels(atmosphere).getBottom(), 450);

    atmosphere.setBounds(0, 0, 1100, 434);
    paintAt(1.0f, false);
    // The same clock and size draw the same picture.
    EXPECT_EQ(AtmosphereAccess::picture(atmosphere).getPixelAt(500, 200), before);
    // A tick on which the glow's clock has run a step: drawn for the new clock, in place.
    const auto again = AtmosphereAccess::picture(atmosphere).createCopy();
    atmosphere.advance(quill::HeroAtmosphere::glowClockStep);
    paintAt(1.0f, false);
    const auto& now = AtmosphereAccess::picture(atmosphere);
    ASSERT_EQ(now.getBounds(), again.getBounds());
    long moved = 0;
    for (int y = 0; y < now.getHeight(); ++y)
        for (int x = 0; x < now.getWidth(); ++x)
            moved += now.getPixelAt(x, y) != again.getPixelAt(x, y) ? 1 : 0;
    EXPECT_GT(moved, 0);
}

TEST_F(BusyAtmosphere, BringsItsPictureUpToDateOnEachGlowStepAsIfMadeAfresh)
{
    paintAt(1.0f, false);
    for (int step = 0; step < 4; ++step)
    {
        SCOPED_TRACE(step);
        // A tick on which the glow is drawn again for its new clock: composed again only where
        // a pixel would come out a level and a half or more away from what the picture shows.
        atmosphere.advance(quill::HeroAtmosphere::glowClockStep);
        paintAt(1.0f, false);
        const auto updated = AtmosphereAccess::picture(atmosphere).createCopy();
        atmosphere.setBackdrop({}); // composed whole on the next paint
        paintAt(1.0f, false);
        const auto& afresh = AtmosphereAccess::picture(atmosphere);
        ASSERT_EQ(updated.getBounds(), afresh.getBounds());
        EXPECT_LE(quill::testing::largestDifference(updated, afresh), 2);
    }
}
} // namespace
