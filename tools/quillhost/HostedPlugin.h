#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <memory>

// A VST3 plug-in loaded from its bundle the way a DAW loads it: JUCE's VST3 host scans the
// bundle for its classes and instantiates the first one. Message thread only; a JUCE GUI
// initialiser must be alive while it exists.
class HostedPlugin
{
public:
    struct LoadResult;

    static LoadResult load(const juce::File& bundle, double sampleRate, int blockSize);

    ~HostedPlugin();

    const juce::PluginDescription& getDescription() const noexcept { return description; }
    juce::AudioPluginInstance& getInstance() noexcept { return *instance; }

    // Finds a parameter by the plug-in's parameter id ("amount"), by its name ("Morph", ignoring
    // case) or by its index; nullptr when nothing matches.
    juce::AudioProcessorParameter* findParameter(const juce::String& key) const;

    // The latency the plug-in states now, in samples, asked through its VST3 audio processor as
    // a host asks when the plug-in announces a change. JUCE's host refreshes its own copy only
    // through the message loop, which does not run while a command-line host works.
    int getLatencySamples() const;

    // Sets a parameter from text as a user types it into a host ("50 %", "1/2 Bar", "on"); the
    // plug-in reads the text. Returns an error text, empty on success.
    juce::String setParameterFromText(const juce::String& key, const juce::String& text);

    // The plug-in's state as a DAW keeps it in its project: the bytes that the plug-in's VST3
    // component writes (for a JUCE plug-in, its own state followed by JUCE's trailer). Empty when
    // the plug-in gives none.
    juce::MemoryBlock getState();

    // Gives the plug-in a saved state the way a DAW does when it opens a project: the component
    // reads the bytes, then the edit controller and the host's parameters follow it.
    void setState(const juce::MemoryBlock& state);

private:
    HostedPlugin() = default;

    juce::AudioPluginFormatManager formats; // outlives the instance it made
    juce::PluginDescription description;
    std::unique_ptr<juce::AudioPluginInstance> instance;
};

struct HostedPlugin::LoadResult
{
    std::unique_ptr<HostedPlugin> plugin;
    juce::String error; // why plugin is null
};

// The id a JUCE-built VST3 plug-in gives a parameter in the host: the hash of its string id,
// kept positive for hosts that treat ids as signed.
juce::String vst3ParameterIdFor(const juce::String& parameterId);
