#include "hero/HeroPanel.h"
#include "look/ComponentProperties.h"

#include "hero/HeroTempo.h"
#include "look/Fonts.h"
#include "look/KeptComponentPicture.h"
#include "look/Palette.h"
#include "look/QuillLookAndFeel.h"
#include "processor/ParameterIds.h"
#include "processor/QuillstreamProcessor.h"

namespace quill
{
namespace
{

const juce::String slowKnobHelp =
    "Slow limit: the slowest target tempo. Keep it below the host or free reference tempo.";
const juce::String fastKnobHelp =
    "Fast limit: the fastest target tempo. Rush room provides space to run ahead of the beat.";
const juce::String morphHelp = "Morph: increase the depth of the speed changes. At 0 %, playback "
                               "stays at the reference tempo.";
const juce::String pendulumHelp = "The pendulum swings with playback tempo. The arc cursor shows "
                                  "how fast the audio is moving.";

// The knobs turn through 270 degrees, from lower left (5 pi / 4) to lower right (11 pi / 4).
constexpr float knobStartAngle = 1.25f * juce::MathConstants<float>::pi;
constexpr float knobEndAngle = 2.75f * juce::MathConstants<float>::pi;
constexpr int knobTextBoxWidth = 96;
constexpr int knobTextBoxHeight = 20;

// A side column: 170 wide, its title, caption and knob stacked from the column's top.
constexpr int columnWidth = 170;
constexpr int slowColumnX = 16;
constexpr int fastColumnX = 914;

void styleColumnLabel(juce::Label& label, const juce::String& text, const juce::Font& font,
                      juce::Colour colour, juce::Justification justification)
{
    label.setText(text, juce::dontSendNotification);
    label.setFont(font);
    label.setColour(juce::Label::textColourId, colour);
    label.setJustificationType(justification);
}
} // namespace

//==================================================================================================
// Rules

int HeroPanel::columnTop(int height) noexcept
{
    // Integer division truncates toward zero, also for a panel lower than the stack.
    return (height - 266) / 2;
}

//==================================================================================================
// The component

HeroPanel::HeroPanel(QuillstreamProcessor& quillProcessor)
    : fieldArc(quillProcessor), pendulum(quillProcessor.displayBlock),
      atmosphere(quillProcessor, pendulum), processor(quillProcessor), plate(sharedHeroPlate())
{
    styleColumnLabel(dragTitle, "DRAG", fonts::semiBold(26.0f), palette::drag,
                     juce::Justification::centredLeft);
    styleColumnLabel(dragCaption, "slower . falls behind", fonts::regular(12.0f), palette::textDim,
                     juce::Justification::centredLeft);
    styleColumnLabel(rushTitle, "RUSH", fonts::semiBold(26.0f), palette::rush,
                     juce::Justification::centredRight);
    styleColumnLabel(rushCaption, "faster . runs ahead", fonts::regular(12.0f), palette::textDim,
                     juce::Justification::centredRight);

    morphReadout.setFont(fonts::regular(21.0f));
    morphReadout.setJustificationType(juce::Justification::centred);
    morphReadout.setInterceptsMouseClicks(false, false);

    for (auto* label : {&dragTitle, &dragCaption, &rushTitle, &rushCaption, &morphReadout})
        addAndMakeVisible(*label);
    addAndMakeVisible(atmosphere, 0);
    addAndMakeVisible(fieldArc);

    for (auto* knob : {&slowKnob, &fastKnob})
    {
        knob->setTextBoxStyle(juce::Slider::TextBoxBelow, false, knobTextBoxWidth,
                              knobTextBoxHeight);
        addAndMakeVisible(*knob);
    }
    slowKnob.setColour(juce::Slider::rotarySliderFillColourId, palette::drag);
    fastKnob.setColour(juce::Slider::rotarySliderFillColourId, palette::rush);
    slowKnob.getProperties().set(properties::fillFromEnd, true);

    addAndMakeVisible(pendulum);

    addAndMakeVisible(morphSlider);
    morphSlider.setColour(juce::Slider::trackColourId, palette::accent);
    morphSlider.getProperties().set(properties::heroMorphLinear, true);

    for (auto* knob : {&slowKnob, &fastKnob})
        knob->setRotaryParameters(knobStartAngle, knobEndAngle, true);

    morphReadout.toFront(false);

    slowKnob.setTitle("Slow limit");
    fastKnob.setTitle("Fast limit");

    slowKnob.getProperties().set(properties::helpText, slowKnobHelp);
    fastKnob.getProperties().set(properties::helpText, fastKnobHelp);
    pendulum.getProperties().set(properties::helpText, pendulumHelp);
    morphSlider.getProperties().set(properties::helpText, morphHelp);

    // The knobs keep their side of the tempo the displays show. Read from the display block, not
    // from the arc: the arc is made after the attachments and destroyed before them.
    const auto& display = processor.displayBlock;
    const auto reference = [&display] { return heroReferenceTempo(display); };
    auto& parameters = processor.apvts;
    slowAttachment = std::make_unique<LimitAttachment>(
        *parameters.getParameter(paramIds::slowLimit), slowKnob, LimitSide::slow, reference);
    fastAttachment = std::make_unique<LimitAttachment>(
        *parameters.getParameter(paramIds::fastLimit), fastKnob, LimitSide::fast, reference);
    if (auto* amount = parameters.getParameter(paramIds::amount))
        morphAttachment = std::make_unique<ParameterAttachment>(*amount, morphSlider);

    morphSlider.onValueChange = [this] { updateMorphReadout(); };
    updateMorphReadout();

    morphSlider.setName("Morph effect amount");
    morphSlider.setTooltip("Effect amount, 0 to 100%.");

    useBackdrop();

    // The atmosphere and the pendulum repaint what lies over them many times a second: the
    // columns keep their last picture and copy it until they change themselves. The pendulum
    // keeps its picture too and draws anew only where it swings.
    for (juce::Component* kept : std::initializer_list<juce::Component*>{
             &dragTitle, &dragCaption, &rushTitle, &rushCaption, &slowKnob, &fastKnob, &pendulum})
        kept->setCachedComponentImage(new KeptComponentPicture(*kept));
}

HeroPanel::~HeroPanel() = default;

void HeroPanel::useBackdrop()
{
    // The atmosphere composes the backdrop (with the panel's texts) under everything it draws and
    // covers the whole panel with it: nothing behind the panel needs painting, and the panel
    // itself draws nothing more.
    backdropCache.clear();
    const bool withBackdrop = plate != nullptr && plate->image.isValid();
    setOpaque(withBackdrop);
    if (!withBackdrop)
    {
        atmosphere.setBackdrop({});
        return;
    }
    atmosphere.setBackdrop(
        [this](juce::Point<int> pixels)
        { return backdropCache.imageAt(*plate, getLocalBounds(), pixels, drawTexts); });
}

void HeroPanel::updateMorphReadout()
{
    if (auto* amount = processor.apvts.getParameter(paramIds::amount))
        morphReadout.setText(amount->getCurrentValueAsText(), juce::dontSendNotification);
}

void HeroPanel::resized()
{
    const int w = getWidth();
    const int h = getHeight();
    fieldArc.setBounds(0, 0, w, h);
    atmosphere.setBounds(0, 0, w, h);
    pendulum.setBounds(350, 82, 400, 225);
    morphSlider.setBounds(378, 326, 344, 46);
    morphReadout.setBounds(474, 368, 152, 26);

    const int y0 = columnTop(h);
    for (const auto& [title, caption, knob, x] :
         {std::tuple{&dragTitle, &dragCaption, &slowKnob, slowColumnX},
          std::tuple{&rushTitle, &rushCaption, &fastKnob, fastColumnX}})
    {
        title->setBounds(x, y0 + 8, columnWidth, 32);
        caption->setBounds(x, y0 + 40, columnWidth, 18);
        knob->setBounds(x, y0 + 74, columnWidth, 132);
    }
}

void HeroPanel::paint(juce::Graphics& g)
{
    // With the picture, the atmosphere paints it, the texts cached over it once per size.
    // Without, the field arc draws its own track.
    if (plate == nullptr || !plate->image.isValid())
        drawTexts(g);
}

void HeroPanel::drawTexts(juce::Graphics& g)
{
    g.setColour(palette::textMuted);
    g.setFont(fonts::regular(10.0f));
    g.drawText("0%", juce::Rectangle<int>(384, 365, 40, 16), juce::Justification::centredLeft,
               true);
    g.drawText("100%", juce::Rectangle<int>(676, 365, 40, 16), juce::Justification::centredRight,
               true);

    g.setColour(palette::textDim);
    drawTrackedText(g, "MORPH", {474.0f, 300.0f, 152.0f, 16.0f}, TextStyle{12.0f, 2.3f, false},
                    juce::Justification::centred);
    g.setColour(palette::textMuted);
    drawTrackedText(g, "EFFECT AMOUNT", {440.0f, 395.0f, 220.0f, 14.0f},
                    TextStyle{8.0f, 2.0f, false}, juce::Justification::centred);
}
} // namespace quill
