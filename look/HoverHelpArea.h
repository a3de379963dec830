#pragma once

#include <juce_graphics/juce_graphics.h>

namespace quill
{
// A component that lets every click through to what lies beneath it but still has a hover help
// where it shows something: the editor's help walk reads its "helpText" wherever showsHelpAt says
// so (a point in its own coordinates) and it is drawn over the component under the pointer, and
// looks beneath it elsewhere. Message thread only.
class HoverHelpArea
{
public:
    virtual ~HoverHelpArea() = default;

    virtual bool showsHelpAt(juce::Point<float> local) const = 0;
};
} // namespace quill
