// The hero panel: where its children sit, the MORPH readout following the parameter, the knobs'
// and the slider's settings, which child takes a click where, and the backdrop cache following the
// display scale.

#include "hero/HeroPanel.h"

#include "look/Palette.h"
#include "look/QuillLookAndFeel.h"
#include "processor/ParameterIds.h"
#include "tests/hero/FakeHeroArtwork.h"
#include "tests/hero/HeroPanelTestAccess.h"
#include "tests/processor/ProcessorTestKit.h"
#include "tests/support/gui/ComponentParts.h"
#include "tests/support/gui/GuiTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <thread>

namespace
{
using HeroAccess = quill::HeroPanelTestAccess;

using quill::testing::helpTextOf;

// Checks a hero panel built on a real processor, with no editor around it. The fixture lays the
// panel out at 1100 x 434, and the tests reach its private children through the access struct.
// Values travel both ways: a parameter written on the processor must show in the readout and the
// slider, and a slider or knob moved with a synchronous notification must reach the parameter.
// Paint tests draw into an image at a chosen scale and then look at the cached backdrop. The last
// two tests leave the fixture aside: one checks a static size calculation, the other builds its
// own panels on one processor.
class HeroPanelTest : public ::testing::Test
{
protected:
    HeroPanelTest()
    {
        // The tests measure children in the panel's own coordinates, so the size set here is what
        // their expected rectangles rest on.
        panel.setBounds(0, 0, 1100, 434);
        panel.setVisible(true); // as the editor shows it: hit tests need it
    }

    // Paints the panel alone (its children left out) at a display scale.
    void paintAt(float scale)
    {
        // A software image keeps its pixels in memory. At scale 1.5 it measures 1650 x 651, since
        // 1100 * 1.5 = 1650 and 434 * 1.5 = 651.
        juce::Image image(juce::Image::ARGB, juce::roundToInt(1100.0f * scale),
                          juce::roundToInt(434.0f * scale), true, juce::SoftwareImageType());
        juce::Graphics g(image);
        // The scale reaches the panel only through this transform; its own bounds stay 1100 x 434.
        // A panel that sized its cache from its bounds alone would fail the cache test below.
        g.addTransform(juce::AffineTransform::scale(scale));
        panel.paintEntireComponent(g, false);
    }

    // Declared before the panel because the panel is built from it. Members are destroyed in
    // reverse order, so the processor also outlives the panel.
    QuillstreamProcessor processor;
    quill::HeroPanel panel{processor};
};
} // namespace

TEST_F(HeroPanelTest, PlacesItsChildrenAndCentresTheColumnsVertically)
{
    // The expected tops fit (height - 266) / 2 in integer arithmetic: 434 gives 168 / 2 = 84 and
    // 433 gives 167 / 2 = 83. Division rounds toward zero, so 265 gives 0, not -1. A panel much
    // lower than the columns gets a negative top, -33 at 200, which cuts them equally above and
    // below.
    struct Case
    {
        int height, columnTop;
    };
    for (const auto& c : {Case{434, 84}, Case{433, 83}, Case{267, 0}, Case{265, 0}, Case{200, -33}})
    {
        SCOPED_TRACE(c.height);
        panel.setSize(1100, c.height);
        EXPECT_EQ(quill::HeroPanel::columnTop(c.height), c.columnTop);
        // The offsets in a column are fixed, so only this top moves with the height: title at 8,
        // caption at 40, knob at 74. The right column mirrors the left, with 914 + 170 = 1084
        // leaving the same 16 px margin at the right edge.
        const int y0 = c.columnTop;
        EXPECT_EQ(HeroAccess::dragTitle(panel).getBounds(),
                  juce::Rectangle<int>(16, y0 + 8, 170, 32));
        EXPECT_EQ(HeroAccess::dragCaption(panel).getBounds(),
                  juce::Rectangle<int>(16, y0 + 40, 170, 18));
        EXPECT_EQ(HeroAccess::slowKnob(panel).getBounds(),
                  juce::Rectangle<int>(16, y0 + 74, 170, 132));
        EXPECT_EQ(HeroAccess::rushTitle(panel).getBounds(),
                  juce::Rectangle<int>(914, y0 + 8, 170, 32));
        EXPECT_EQ(HeroAccess::rushCaption(panel).getBounds(),
                  juce::Rectangle<int>(914, y0 + 40, 170, 18));
        EXPECT_EQ(HeroAccess::fastKnob(panel).getBounds(),
                  juce::Rectangle<int>(914, y0 + 74, 170, 132));
        // The arc and the atmosphere cover the whole panel at each height instead of following the
        // columns.
        EXPECT_EQ(panel.fieldArc.getBounds(), juce::Rectangle<int>(0, 0, 1100, c.height));
        EXPECT_EQ(HeroAccess::atmosphere(panel).getBounds(),
                  juce::Rectangle<int>(0, 0, 1100, c.height));
    }

    // The loop ended at height 200, so the full size is restored before the absolute positions are
    // checked. With a top of 84 the title lies at 92, the caption at 124 and the knob from 158 to
    // 290.
    panel.setSize(1100, 434);
    EXPECT_EQ(HeroAccess::dragTitle(panel).getY(), 92);
    EXPECT_EQ(HeroAccess::dragCaption(panel).getY(), 124);
    EXPECT_EQ(HeroAccess::slowKnob(panel).getY(), 158);
    EXPECT_EQ(HeroAccess::slowKnob(panel).getBottom(), 290);
    // These three are centred on x = 550, the middle of the panel: 350 + 400 / 2, 378 + 344 / 2
    // and 474 + 152 / 2. The slider ends at y = 372 and the readout begins at 368, so they overlap
    // by 4 px; the click test below depends on that strip.
    EXPECT_EQ(HeroAccess::pendulum(panel).getBounds(), juce::Rectangle<int>(350, 82, 400, 225));
    EXPECT_EQ(HeroAccess::morphSlider(panel).getBounds(), juce::Rectangle<int>(378, 326, 344, 46));
    EXPECT_EQ(HeroAccess::morphReadout(panel).getBounds(), juce::Rectangle<int>(474, 368, 152, 26));
}

TEST_F(HeroPanelTest, ShowsMorphsValueTextAndFollowsAutomation)
{
    // Nothing has been set yet, so this is the parameter's default of 1.0 shown as a percentage.
    EXPECT_EQ(HeroAccess::morphReadout(panel).getText(), "100.0 %");

    setPlain(processor, paramIds::amount, 0.425f); // from the message thread: at once
    EXPECT_EQ(HeroAccess::morphReadout(panel).getText(), "42.5 %");
    // The slider works in the parameter's 0 to 1 units while the readout shows percent, so 0.425
    // and 42.5 % are the same value.
    EXPECT_NEAR(HeroAccess::morphSlider(panel).getValue(), 0.425, 1e-6);

    // Host automation from the audio thread arrives through the message queue.
    std::thread host([this] { setPlain(processor, paramIds::amount, 0.1f); });
    // Joining first means the write is complete before the queue is pumped. What remains is the
    // delivery on the message thread, which pumpUntil waits for.
    host.join();
    EXPECT_TRUE(quill::testing::pumpUntil(
        [this] { return HeroAccess::morphReadout(panel).getText() == "10.0 %"; }));

    // The synchronous notification runs the listeners before setValue returns, so the two checks
    // below need no pumping.
    HeroAccess::morphSlider(panel).setValue(0.0, juce::sendNotificationSync); // the user drags it
    EXPECT_EQ(HeroAccess::morphReadout(panel).getText(), "0.0 %");
    EXPECT_EQ(rawValue(processor, paramIds::amount), 0.0f);
}

TEST_F(HeroPanelTest, SetsUpTheKnobsTheSliderAndTheLabels)
{
    namespace palette = quill::palette;
    namespace properties = quill::properties;
    auto& slow = HeroAccess::slowKnob(panel);
    auto& fast = HeroAccess::fastKnob(panel);
    auto& morph = HeroAccess::morphSlider(panel);

    // The two knobs share style, text box and angles. They differ in title, colour, help text and
    // the end their fill starts from: the slow knob fills from its end, the fast knob from its
    // start.
    struct Knob
    {
        juce::Slider* knob;
        const char* title;
        juce::Colour fill;
        bool fillFromEnd;
        const char* helpStart;
    };
    for (const auto& k :
         {Knob{&slow, "Slow limit", palette::drag, true, "Slow limit: the slowest"},
          Knob{&fast, "Fast limit", palette::rush, false, "Fast limit: the fastest"}})
    {
        SCOPED_TRACE(k.title);
        EXPECT_EQ(k.knob->getSliderStyle(), juce::Slider::RotaryHorizontalVerticalDrag);
        EXPECT_EQ(k.knob->getTextBoxPosition(), juce::Slider::TextBoxBelow);
        EXPECT_TRUE(k.knob->isTextBoxEditable());
        EXPECT_EQ(k.knob->getTextBoxWidth(), 96);
        EXPECT_EQ(k.knob->getTextBoxHeight(), 20);
        const auto rotary = k.knob->getRotaryParameters();
        // The angles are 1.25 pi and 2.75 pi, clockwise from twelve o'clock. The knob therefore
        // turns through 1.5 pi, or 270 degrees, from lower left over the top to lower right.
        EXPECT_NEAR(rotary.startAngleRadians, 3.92699f, 1e-5f);
        EXPECT_NEAR(rotary.endAngleRadians, 8.63938f, 1e-5f);
        EXPECT_TRUE(rotary.stopAtEnd);
        EXPECT_EQ(k.knob->findColour(juce::Slider::rotarySliderFillColourId), k.fill);
        // The default of false lets a knob without this property pass as one that fills from its
        // start.
        EXPECT_EQ(static_cast<bool>(
                      k.knob->getProperties().getWithDefault(properties::fillFromEnd, false)),
                  k.fillFromEnd);
        EXPECT_EQ(k.knob->getTitle(), k.title);
        EXPECT_TRUE(helpTextOf(*k.knob).startsWith(k.helpStart));
    }
    // Untouched limits stand at the far ends of the parameter range, 1 and 1000 BPM. The text
    // keeps two decimals, matching the 0.01 BPM step.
    EXPECT_EQ(slow.getTextFromValue(slow.getValue()), "1.00 BPM");
    EXPECT_EQ(fast.getTextFromValue(fast.getValue()), "1000.00 BPM");

    EXPECT_EQ(morph.getSliderStyle(), juce::Slider::LinearHorizontal);
    EXPECT_EQ(morph.getTextBoxPosition(), juce::Slider::NoTextBox);
    EXPECT_EQ(morph.getName(), "Morph effect amount");
    EXPECT_EQ(morph.getTooltip(), "Effect amount, 0 to 100%.");
    EXPECT_EQ(morph.findColour(juce::Slider::trackColourId), palette::accent);
    // A property that was not set reads as a void var, which converts to false, so this fails if
    // the panel forgets to mark the slider.
    EXPECT_TRUE(static_cast<bool>(morph.getProperties()[properties::heroMorphLinear]));
    EXPECT_EQ(helpTextOf(morph), "Morph: increase the depth of the speed changes. At 0 %, "
                                 "playback stays at the reference tempo.");
    EXPECT_EQ(helpTextOf(HeroAccess::pendulum(panel)),
              "The pendulum swings with playback tempo. The arc cursor shows how fast the audio "
              "is moving.");

    // Titles and captions are described as data so that the left and right columns go through the
    // same checks. Text is justified toward the outer edge of the panel on each side.
    struct Text
    {
        juce::Label* label;
        const char* text;
        juce::Colour colour;
        float height;
        bool semiBold;
        juce::Justification justification;
    };
    for (const auto& t : {Text{&HeroAccess::dragTitle(panel), "DRAG", palette::drag, 26.0f, true,
                               juce::Justification::centredLeft},
                          Text{&HeroAccess::dragCaption(panel), "slower . falls behind",
                               palette::textDim, 12.0f, false, juce::Justification::centredLeft},
                          Text{&HeroAccess::rushTitle(panel), "RUSH", palette::rush, 26.0f, true,
                               juce::Justification::centredRight},
                          Text{&HeroAccess::rushCaption(panel), "faster . runs ahead",
                               palette::textDim, 12.0f, false, juce::Justification::centredRight}})
    {
        SCOPED_TRACE(t.text);
        EXPECT_EQ(t.label->getText(), t.text);
        EXPECT_EQ(t.label->findColour(juce::Label::textColourId), t.colour);
        EXPECT_FLOAT_EQ(t.label->getFont().getHeight(), t.height);
        EXPECT_EQ(t.label->getFont(), (t.semiBold ? quill::fonts::semiBold(t.height)
                                                  : quill::fonts::regular(t.height)));
        EXPECT_EQ(t.label->getJustificationType(), t.justification);
    }
    auto& readout = HeroAccess::morphReadout(panel);
    EXPECT_EQ(readout.getFont(), quill::fonts::regular(21.0f));
    EXPECT_EQ(readout.getJustificationType(), juce::Justification::centred);
}

TEST_F(HeroPanelTest, StacksItsChildrenFromTheBackdropToTheReadout)
{
    // Child 0 is painted first and lies at the back; the last child lies in front. The order also
    // settles which child is asked first for a click where two overlap, such as the arc, which
    // covers the whole panel, and the knobs.
    const juce::Component* expected[] = {
        &HeroAccess::atmosphere(panel),  &HeroAccess::dragTitle(panel),
        &HeroAccess::dragCaption(panel), &HeroAccess::rushTitle(panel),
        &HeroAccess::rushCaption(panel), &panel.fieldArc,
        &HeroAccess::slowKnob(panel),    &HeroAccess::fastKnob(panel),
        &HeroAccess::pendulum(panel),    &HeroAccess::morphSlider(panel),
        &HeroAccess::morphReadout(panel)};
    // Asserted, not merely expected, because the loop below indexes the array with the same count.
    ASSERT_EQ(panel.getNumChildComponents(), 11);
    for (int i = 0; i < 11; ++i)
        EXPECT_EQ(panel.getChildComponent(i), expected[i]) << i;
    for (auto* child : panel.getChildren())
        EXPECT_TRUE(child->isVisible());
}

TEST_F(HeroPanelTest, LetsClicksOnThePendulumAndTheReadoutThroughToWhatLiesUnder)
{
    struct Case
    {
        juce::Point<int> at;
        const juce::Component* receiver;
    };
    // The points are in panel coordinates and rely on the layout checked above. At y = 370 the
    // readout overlaps the slider, which lies beneath it and gets the click; at 390 the slider has
    // ended, so the arc gets it. The knob points stay above the text box in the knob's lowest 20
    // px, from 270 to 290, where a child of the knob could answer instead.
    for (const auto& c :
         {Case{{550, 200}, &panel.fieldArc},                 // the pendulum's middle
          Case{{560, 300}, &panel.fieldArc},                 // its bob's lowest point
          Case{{550, 370}, &HeroAccess::morphSlider(panel)}, // the readout over the slider
          Case{{550, 390}, &panel.fieldArc},                 // the readout under the slider
          Case{{101, 214}, &HeroAccess::slowKnob(panel)},    // a knob, in front of the arc
          Case{{999, 214}, &HeroAccess::fastKnob(panel)},    //
          Case{{101, 110}, &panel.fieldArc},                 // the titles let clicks through
          Case{{430, 348}, &HeroAccess::morphSlider(panel)}})
    {
        SCOPED_TRACE(testing::Message() << c.at.x << ", " << c.at.y);
        EXPECT_EQ(panel.getComponentAt(c.at), c.receiver);
    }
}

TEST_F(HeroPanelTest, RebuildsTheBackdropCacheOnlyWhenTheDisplayScaleChanges)
{
    HeroAccess::usePlate(panel, quill::testing::makeHeroPlate());
    // A reference to the panel's own cached image, so the checks after each paint see the current
    // state without fetching it again.
    const auto& cache = HeroAccess::backdropCache(panel);

    paintAt(1.0f);
    ASSERT_EQ(cache.getBounds(), juce::Rectangle<int>(1100, 434));
    // The pixel address stands for one built picture: if it is unchanged after a second paint at
    // the same scale, the cache was reused and the plate was not resampled.
    const auto* atScale1 = cache.getPixelData();
    paintAt(1.0f);
    EXPECT_EQ(cache.getPixelData(), atScale1);

    paintAt(1.5f);
    ASSERT_EQ(cache.getBounds(), juce::Rectangle<int>(1650, 651));
    const auto* atScale15 = cache.getPixelData();
    EXPECT_NE(atScale15, atScale1);
    // Two more paints at 1.5 show that the new scale settles: the rebuild happens once, not on
    // each paint after a change.
    paintAt(1.5f);
    paintAt(1.5f);
    EXPECT_EQ(cache.getPixelData(), atScale15);

    // The cache holds the plate: the stand-in's dark corner, its lighter middle.
    EXPECT_LT(cache.getPixelAt(5, 645).getBrightness(), cache.getPixelAt(825, 200).getBrightness());

    // Without a picture there is no backdrop and no cache.
    HeroAccess::usePlate(panel, {});
    // The paint comes before the check so that an empty plate is also shown not to fill the cache
    // again.
    paintAt(1.0f);
    EXPECT_FALSE(HeroAccess::backdropCache(panel).isValid());
}

TEST(BackdropCache, SizesItsPictureInDevicePixels)
{
    struct Case
    {
        int width, height;
        float scale;
        int pixelWidth, pixelHeight;
    };
    // The scale is held between 0.5 and 4: 0.1 gives 550 x 217 and 9 gives 4400 x 1736. Halves
    // round to the even number, so 1 * 2.5 = 2.5 gives 2, while 3 * 0.5 = 1.5 also gives 2. A
    // width of 0 stays 0 and is not raised to one pixel.
    for (const auto& c : {Case{1100, 434, 1.0f, 1100, 434}, Case{1100, 434, 1.5f, 1650, 651},
                          Case{1100, 434, 2.0f, 2200, 868}, Case{1100, 434, 0.1f, 550, 217},
                          Case{1100, 434, 9.0f, 4400, 1736}, Case{1, 1, 2.5f, 2, 2},
                          Case{3, 5, 0.5f, 2, 2}, Case{0, 434, 1.0f, 0, 434}})
    {
        SCOPED_TRACE(testing::Message() << c.width << " x " << c.height << " at " << c.scale);
        EXPECT_EQ(quill::BackdropCache::pixelSize(c.width, c.height, c.scale),
                  juce::Rectangle<int>(c.pixelWidth, c.pixelHeight));
    }
}

TEST(HeroPanelLife, BindsTheRealParametersAndComesAndGoesWithTheEditor)
{
    // One processor outlives three panels in turn, as when an editor is opened and closed
    // repeatedly. A panel that left a listener behind would be called after its end by the
    // parameter writes of the next round.
    QuillstreamProcessor processor;
    setPlain(processor, paramIds::slowLimit, 90.0f);
    setPlain(processor, paramIds::fastLimit, 150.0f);
    for (int editor = 0; editor < 3; ++editor)
    {
        quill::HeroPanel panel(processor);
        panel.setBounds(0, 0, 1100, 434);
        // The reference is 120 BPM here and both limits lie on their own side of it, so each knob
        // stops one 0.01 step short: 119.99 and 120.01.
        EXPECT_NEAR(HeroAccess::slowKnob(panel).getMaximum(), 119.99, 1e-4);
        EXPECT_NEAR(HeroAccess::fastKnob(panel).getMinimum(), 120.01, 1e-4);

        // Turning the slow knob writes the slow limit.
        HeroAccess::slowKnob(panel).setValue(100.0, juce::sendNotificationSync);
        EXPECT_NEAR(rawValue(processor, paramIds::slowLimit), 100.0f, 1e-4f);
        // Puts the limit back while this panel still listens, so the next round starts from the
        // same 90 BPM.
        setPlain(processor, paramIds::slowLimit, 90.0f);
    }
}
