// The editor's own keys in the state tree. The editor writes them on the message thread while a
// host may save (or restore) the state on its own thread; both go through stateLock.

#include "processor/QuillstreamProcessor.h"

void QuillstreamProcessor::setEditorSetting(const juce::Identifier& key, const juce::var& value)
{
    const juce::ScopedLock lock(stateLock);
    apvts.state.setProperty(key, value, nullptr);
}
