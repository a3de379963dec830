// The pendulum: where the bob hangs at a beat phase, the beat flash and the phase step across the
// wrap, the bob's colour, the artwork and its drawn stand-in, and clicks passing through.

#include "hero/PendulumDisplay.h"

#include "look/Palette.h"
#include "processor/DisplayTelemetry.h"
#include "tests/hero/FakeHeroArtwork.h"
#include "tests/hero/PendulumDisplayTestAccess.h"
#include "tests/support/gui/PanelTestKit.h"
#include "tests/support/gui/RepaintRecorder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <vector>

namespace
{
using quill::testing::sameRgb;
using quill::testing::strongestPixelNear;

// The hero's slot for the pendulum.
constexpr int slotWidth = 400;
constexpr int slotHeight = 225;

struct PendulumAt
{
    explicit PendulumAt(float phase)
    {
        display.playedBeatPhase.store(phase);
        pendulum = std::make_unique<PendulumDisplay>(display);
        pendulum->setBounds(0, 0, slotWidth, slotHeight);
    }

    void tickAt(float phase)
    {
        display.playedBeatPhase.store(phase);
        PendulumDisplayTestAccess::tick(*pendulum);
    }

    juce::Image paint(float scale = 1.0f)
    {
        juce::Image image(juce::Image::ARGB, juce::roundToInt(scale * slotWidth),
                          juce::roundToInt(scale * slotHeight), true, juce::SoftwareImageType());
        juce::Graphics g(image);
        g.addTransform(juce::AffineTransform::scale(scale));
        pendulum->paint(g);
        return image;
    }

    void useNoArtwork() { PendulumDisplayTestAccess::useImages(*pendulum, {}, {}, {}); }

    void useArtwork()
    {
        const auto art = quill::testing::makePendulumArtwork();
        PendulumDisplayTestAccess::useImages(*pendulum, art.pivot, art.rod, art.bob);
    }

    DisplayTelemetry display;
    std::unique_ptr<PendulumDisplay> pendulum;
};
} // namespace

TEST(PendulumDisplay, InTheHerosSlotTheRodIs160AndThePivotAt200By16)
{
    struct Case
    {
        int width, height;
        float centreX, pivotY, rodLength;
    };
    for (const auto& c : {Case{400, 225, 200.0f, 16.0f, 160.0f},
                          Case{100, 400, 50.0f, 16.0f, 52.7814f}, // held by the swing's width
                          Case{800, 225, 400.0f, 16.0f, 160.0f},  // held by the height
                          Case{4, 4, 2.0f, 16.0f, 0.0f}, Case{0, 0, 2.0f, 16.0f, 0.0f}})
    {
        SCOPED_TRACE(testing::Message() << c.width << " x " << c.height);
        const auto g = PendulumDisplay::geometryFor(c.width, c.height);
        EXPECT_FLOAT_EQ(g.centreX, c.centreX);
        EXPECT_FLOAT_EQ(g.pivotY, c.pivotY);
        EXPECT_NEAR(g.rodLength, c.rodLength, 1e-3f);
    }
}

TEST(PendulumDisplay, TheBobIsAtAnExtremeOnEveryBeat)
{
    const float sideways = std::sin(PendulumDisplay::swingAngle) * 160.0f;
    const float down = std::cos(PendulumDisplay::swingAngle) * 160.0f;
    struct Case
    {
        double phase;
        juce::Point<float> bob;
    };
    PendulumAt at(0.0f);
    for (const auto& c : {Case{0.0, {200.0f + sideways, 16.0f + down}}, Case{0.5, {200.0f, 176.0f}},
                          Case{1.0, {200.0f - sideways, 16.0f + down}}, Case{1.5, {200.0f, 176.0f}},
                          Case{2.0, {200.0f + sideways, 16.0f + down}}})
    {
        SCOPED_TRACE(c.phase);
        const auto bob = at.pendulum->bobPosition(c.phase);
        EXPECT_NEAR(bob.x, c.bob.x, 1e-3f);
        EXPECT_NEAR(bob.y, c.bob.y, 1e-3f);
    }
}

TEST(PendulumDisplay, FlashesOnEnteringABeatAndDecaysByATickAtATime)
{
    PendulumAt at(0.9f);
    struct Step
    {
        float phase, flash;
    };
    for (const auto& s :
         {Step{0.95f, 0.0f}, Step{1.05f, 0.8f}, Step{1.05f, 0.64f}, Step{1.5f, 0.512f},
          Step{1.95f, 0.4096f}, Step{0.05f, 0.8f}, Step{0.3f, 0.64f}})
    {
        SCOPED_TRACE(s.phase);
        at.tickAt(s.phase);
        EXPECT_NEAR(at.pendulum->getBeatFlash(), s.flash, 1e-6f);
        EXPECT_TRUE(at.pendulum->isBobValid());
        EXPECT_EQ(at.pendulum->getBobPos(), at.pendulum->bobPosition(s.phase));
    }
}

TEST(PendulumDisplay, ThePhaseStepWrapsAcrossTheEndOfTheSwing)
{
    struct Case
    {
        double phase, last, step;
    };
    for (const auto& c : {Case{0.1, 1.9, 0.2}, Case{1.9, 0.1, -0.2}, Case{1.2, 1.0, 0.2},
                          Case{0.5, 0.5, 0.0}, Case{1.0, 0.0, 1.0}})
        EXPECT_NEAR(PendulumDisplay::wrappedPhaseStep(c.phase, c.last), c.step, 1e-12);

    PendulumAt at(1.9f);
    at.tickAt(0.1f);
    EXPECT_NEAR(PendulumDisplayTestAccess::phaseStep(*at.pendulum), 0.2, 1e-6);
}

TEST(PendulumDisplay, TheBobTakesTheStateOrTheRatesColour)
{
    struct Case
    {
        bool holding, limited;
        float rate;
        juce::Colour colour;
    };
    for (const auto& c : {Case{true, true, 2.0f, quill::palette::textMuted},
                          Case{false, true, 2.0f, quill::palette::amber},
                          Case{false, false, 1.0006f, quill::palette::rush},
                          Case{false, false, 1.0005f, quill::palette::drag},
                          Case{false, false, 0.5f, quill::palette::drag}})
        EXPECT_EQ(PendulumDisplay::bobColour(c.holding, c.limited, c.rate), c.colour);
}

TEST(PendulumDisplay, WithoutArtworkItDrawsAPlainPendulum)
{
    PendulumAt at(0.5f);
    at.useNoArtwork();
    at.display.playedRate.store(1.2f);
    const auto image = at.paint();
    // The bob straight below the pivot, opaque in the RUSH colour.
    EXPECT_EQ(image.getPixelAt(200, 176), quill::palette::rush);
    // The pivot, over the rod and the centre line.
    EXPECT_TRUE(sameRgb(strongestPixelNear(image, {200.0f, 16.0f}), juce::Colour(0xffe8e8ec), 12));

    at.display.limiterEngaged.store(true);
    EXPECT_EQ(at.paint().getPixelAt(200, 176), quill::palette::amber);
}

TEST(PendulumDisplay, WithArtworkItDrawsTheRodBobAndPivotPictures)
{
    struct Case
    {
        bool holding;
        juce::uint8 pictureAlpha;
    };
    for (const auto& c : {Case{false, 255}, Case{true, 166}})
    {
        SCOPED_TRACE(c.holding);
        PendulumAt at(0.5f);
        at.useArtwork();
        at.display.holding.store(c.holding);
        const auto image = at.paint();
        // The rod's middle, beside the centre line; the bob's body, inside its ring of light.
        const auto rod = image.getPixelAt(201, 100);
        const auto bob = image.getPixelAt(210, 166);
        EXPECT_NEAR(rod.getAlpha(), c.pictureAlpha, 2);
        EXPECT_NEAR(bob.getAlpha(), c.pictureAlpha, 2);
        EXPECT_GT(rod.getBrightness(), 0.3f);
        // No plain bob: its opaque disc in the bob colour is not drawn.
        EXPECT_FALSE(image.getPixelAt(200, 176) == quill::palette::drag);
    }
}

TEST(PendulumDisplay, ClicksPassThroughToWhatLiesBehind)
{
    DisplayTelemetry display;
    juce::Component parent, behind;
    PendulumDisplay pendulum(display);
    parent.setBounds(0, 0, 600, 400);
    parent.setVisible(true);
    behind.setBounds(parent.getLocalBounds());
    pendulum.setBounds(100, 50, slotWidth, slotHeight);
    parent.addAndMakeVisible(behind);
    parent.addAndMakeVisible(pendulum);

    EXPECT_EQ(parent.getComponentAt(300, 150), &behind);
    bool self = true, children = true;
    pendulum.getInterceptsMouseClicks(self, children);
    EXPECT_FALSE(self);
    EXPECT_FALSE(children);
}

TEST(PendulumDisplay, HasItsHelpOverThePivotTheRodAndTheBobOnly)
{
    // In the hero's slot the rod is 160 long, the bob 84.6 across, the pivot 22.
    const auto at = PendulumDisplay::geometryFor(slotWidth, slotHeight);
    const juce::Point<float> pivot{at.centreX, at.pivotY};
    const auto bob = at.pointAt(PendulumDisplay::swingAngle, at.rodLength);
    const auto along = (bob - pivot) / pivot.getDistanceFrom(bob);
    const juce::Point<float> across{-along.y, along.x};
    struct Case
    {
        const char* where;
        juce::Point<float> point;
        bool covered;
    };
    const Case cases[] = {
        {"bob's centre", bob, true},
        {"bob's rim", bob + along * 42.0f, true},
        {"past the bob", bob + along * 44.0f, false},
        {"pivot", pivot + juce::Point<float>(10.0f, 0.0f), true},
        {"on the rod", pivot + along * 80.0f + across * 3.5f, true},
        {"beside the rod", pivot + along * 80.0f + across * 6.0f, false},
        {"the other side of the swing", at.pointAt(-PendulumDisplay::swingAngle, at.rodLength),
         false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(PendulumDisplay::covers(at, bob, c.point), c.covered) << c.where;

    // The component answers for where the bob hangs now, and nothing before it has a size.
    DisplayTelemetry display;
    PendulumDisplay pendulum(display);
    EXPECT_FALSE(pendulum.showsHelpAt({200.0f, 100.0f}));
    pendulum.setBounds(0, 0, slotWidth, slotHeight);
    EXPECT_TRUE(pendulum.showsHelpAt(pendulum.getBobPos()));
    EXPECT_FALSE(pendulum.showsHelpAt({2.0f, static_cast<float>(slotHeight) - 2.0f}));
}

TEST(PendulumDisplay, TheBobPositionWaitsForAUsableSize)
{
    DisplayTelemetry display;
    display.playedBeatPhase.store(0.5f);
    PendulumDisplay pendulum(display);
    pendulum.setBounds(0, 0, 4, 100);
    PendulumDisplayTestAccess::tick(pendulum);
    EXPECT_FALSE(pendulum.isBobValid());

    pendulum.setBounds(0, 0, slotWidth, slotHeight);
    EXPECT_TRUE(pendulum.isBobValid());
    EXPECT_EQ(pendulum.getBobPos().x, 200.0f);
    EXPECT_NEAR(pendulum.getBobPos().y, 176.0f, 1e-4f);
}

// What a tick asks to repaint holds every pixel its new pose changes: the pendulum painted before
// and after the tick differs nowhere else, with the artwork and without, at the editor's scales.
TEST(PendulumDisplay, ATickRepaintsEveryPixelItsPoseChanges)
{
    struct Case
    {
        const char* what;
        float from, to;
        bool artwork;
        std::function<void(DisplayTelemetry&)> change;
    };
    const auto none = [](DisplayTelemetry&) {};
    const std::vector<Case> cases{
        {"the middle of the swing", 0.45f, 0.49f, true, none},
        {"near the right end", 0.02f, 0.05f, true, none},
        {"into a beat: the flash", 0.97f, 1.01f, true, none},
        {"across the end of the swing", 1.98f, 0.02f, true, none},
        {"the rate turns faster: the colour", 0.45f, 0.49f, true,
         [](DisplayTelemetry& d) { d.playedRate.store(1.2f); }},
        {"the engine holds still", 0.45f, 0.45f, true,
         [](DisplayTelemetry& d) { d.holding.store(true); }},
        {"no artwork, the middle of the swing", 0.45f, 0.49f, false, none},
        {"no artwork, into a beat", 0.97f, 1.01f, false, none},
    };
    for (const float scale : {1.0f, 2.0f})
        for (const auto& c : cases)
        {
            SCOPED_TRACE(testing::Message() << c.what << " at " << scale << "x");
            PendulumAt at(c.from - 0.04f);
            if (!c.artwork)
                at.useNoArtwork();
            at.pendulum->setVisible(true);
            at.tickAt(c.from);
            const auto before = at.paint(scale);
            auto& recorder = quill::testing::recordRepaints(*at.pendulum);
            c.change(at.display);
            at.tickAt(c.to);
            const auto after = at.paint(scale);
            const auto difference =
                quill::testing::differencesOutside(before, after, scale, recorder.areas);
            EXPECT_GT(difference.differing, 0);
            EXPECT_EQ(difference.outside, 0) << difference.firstOutside.toString();
            at.pendulum->setCachedComponentImage(nullptr);
        }
}

// A paint of a part of the pendulum (the backdrop repaints around it many times a second) draws
// the pose the rest shows, even when the rate has turned the bob's colour since the last tick:
// the bob never shows two colours at once. A paint of the whole shows it as it stands.
TEST(PendulumDisplay, APaintOfAPartDrawsThePoseTheRestShows)
{
    PendulumAt at(0.45f);
    at.useNoArtwork(); // the plain bob: an opaque disc in the bob's colour, at (200, 176)
    at.display.playedRate.store(0.9f);
    at.tickAt(0.5f);
    auto screen = at.paint();
    ASSERT_EQ(screen.getPixelAt(200, 176), quill::palette::drag);

    at.display.playedRate.store(1.2f);
    // The left half of the bob, cleared and painted again as a window repaints a part.
    const juce::Rectangle<int> part(150, 140, 50, 70);
    screen.clear(part);
    {
        juce::Graphics g(screen);
        g.reduceClipRegion(part);
        at.pendulum->paint(g);
    }
    EXPECT_EQ(screen.getPixelAt(197, 176), quill::palette::drag);
    EXPECT_EQ(at.paint().getPixelAt(197, 176), quill::palette::rush);
}
