#pragma once

#include "editor/StatusStrip.h"

// The strip's two labels and the help it was handed, for its own tests and the editor's.
namespace quill
{
struct StatusStripTestAccess
{
    static const juce::Label& message(const StatusStrip& strip) { return strip.messageLabel; }
    static const juce::Label& detail(const StatusStrip& strip) { return strip.detailLabel; }
    static const juce::String& hoverHelp(const StatusStrip& strip) { return strip.hoverHelp; }
};
} // namespace quill
