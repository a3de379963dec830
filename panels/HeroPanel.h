#pragma once

#include "editor/SceneImages.h"
#include "panels/FieldArc.h"
#include "panels/PendulumDisplay.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

class QuillstreamProcessor;

namespace quill
{
// The hero area between the header and the control deck, 1100 x 434 design units: the scene
// artwork as its backdrop, the tempo field arc over all of it and the pendulum in the middle.
// This form holds the arc and the pendulum only; the limit knobs, the MORPH slider and the
// animated backdrop are not built yet. Message thread only.
class HeroPanel : public juce::Component
{
public:
    explicit HeroPanel(QuillstreamProcessor& processor);
    ~HeroPanel() override;

    void paint(juce::Graphics& g) override;
    void resized() override;

    // The tempo arc; the editor relays the step hovered on a drawing canvas to it.
    FieldArc fieldArc;

private:
    PendulumDisplay pendulum;
    std::shared_ptr<HeroPlate> plate;
    // The backdrop resampled once to the physical pixel size it is drawn at, so that the
    // children's frequent repaints copy it 1:1.
    juce::Image backdropCache;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(HeroPanel)
};
} // namespace quill
