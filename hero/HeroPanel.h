#pragma once

#include "hero/BackdropCache.h"
#include "hero/FieldArc.h"
#include "hero/HeroAtmosphere.h"
#include "hero/LimitAttachment.h"
#include "hero/PendulumDisplay.h"
#include "look/SceneImages.h"

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

class QuillstreamProcessor;

namespace quill
{
// The hero area between the header and the control deck: the scene artwork as its backdrop with
// the animated atmosphere over it, the tempo arc with its grips, the pendulum, the DRAG column
// with the slow-limit knob on the left, the RUSH column with the fast-limit knob on the right,
// and the MORPH slider with its readout under the arc.
//
// Always 1100 x 434 design units of the editor's content, which the editor scales as a whole;
// the children draw in those units. Message thread only. The panel builds, wires and places its
// children, keeps the backdrop resampled to the screen's pixels, and keeps the MORPH readout up
// to date; the children run on their own timers.
class HeroPanel : public juce::Component
{
public:
    explicit HeroPanel(QuillstreamProcessor& processor);
    ~HeroPanel() override;

    void paint(juce::Graphics& g) override;
    void resized() override;

    // The top of the side columns' stacks (title, caption, knob) in a panel of that height.
    static int columnTop(int height) noexcept;

private:
    friend struct HeroPanelTestAccess;

    void updateMorphReadout();
    // Hands the plate's backdrop to the atmosphere, or none when the plate holds no picture.
    void useBackdrop();
    // The MORPH caption and the ends of its scale.
    static void drawTexts(juce::Graphics& g);

    // Declaration order is construction order: the attachments after the sliders they bind (so
    // they go first), the pendulum before the atmosphere that follows it.
    juce::Label dragTitle;
    juce::Label dragCaption;
    juce::Label rushTitle;
    juce::Label rushCaption;
    juce::Label morphReadout;
    juce::Slider slowKnob{juce::Slider::RotaryHorizontalVerticalDrag, juce::Slider::TextBoxBelow};
    juce::Slider fastKnob{juce::Slider::RotaryHorizontalVerticalDrag, juce::Slider::TextBoxBelow};
    juce::Slider morphSlider{juce::Slider::LinearHorizontal, juce::Slider::NoTextBox};
    std::unique_ptr<LimitAttachment> slowAttachment;
    std::unique_ptr<LimitAttachment> fastAttachment;
    std::unique_ptr<ParameterAttachment> morphAttachment;

public:
    // The editor relays the step hovered on a drawing canvas to fieldArc.setHoverIndex.
    FieldArc fieldArc;

private:
    PendulumDisplay pendulum;
    HeroAtmosphere atmosphere;
    QuillstreamProcessor& processor;
    std::shared_ptr<HeroPlate> plate;
    BackdropCache backdropCache; // the plate resampled to the panel's size in device pixels, with
                                 // the panel's texts

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(HeroPanel)
};
} // namespace quill
