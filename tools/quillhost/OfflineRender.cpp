/*
 * Feeds a whole buffer through a plug-in block by block, on the calling thread and as fast as it
 * will go. A refused bus layout ends the render before the plug-in is prepared. Otherwise each
 * block is copied in, processed and copied out, and then the play head moves on.
 */
#include "tools/quillhost/OfflineRender.h"

juce::AudioProcessor::BusesLayout mainBusesLayout(const juce::AudioChannelSet& input,
                                                  const juce::AudioChannelSet& output)
{
    juce::AudioProcessor::BusesLayout layout;
    layout.inputBuses.add(input);
    layout.outputBuses.add(output);
    return layout;
}

RenderResult renderOffline(juce::AudioProcessor& plugin, const juce::AudioBuffer<float>& input,
                           const RenderSettings& settings)
{
    RenderResult result;
    const int numChannels = input.getNumChannels();
    const int numSamples = input.getNumSamples();

    const auto channelSet = juce::AudioChannelSet::canonicalChannelSet(numChannels);
    if (!plugin.setBusesLayout(mainBusesLayout(channelSet, channelSet)))
    {
        result.error =
            "the plug-in refuses " + juce::String(numChannels) + " channel(s) in and out";
        return result;
    }

    // The plug-in holds a bare pointer to this local, so it must be cleared before the function
    // returns.
    TransportPlayHead playHead(settings.transport, settings.sampleRate);
    plugin.setPlayHead(&playHead);
    plugin.setNonRealtime(true);
    plugin.prepareToPlay(settings.sampleRate, settings.blockSize);

    result.output.setSize(numChannels, numSamples);
    // The plug-in may have more output channels than the input has; processBlock() needs room for
    // them all.
    juce::AudioBuffer<float> block(juce::jmax(numChannels, plugin.getTotalNumOutputChannels()),
                                   settings.blockSize);
    juce::MidiBuffer midi;

    for (int start = 0; start < numSamples; start += settings.blockSize)
    {
        // The last block may be short: 1000 samples in blocks of 512 give 512 and 488.
        const int length = juce::jmin(settings.blockSize, numSamples - start);
        block.setSize(block.getNumChannels(), length, false, false, true);
        block.clear();
        for (int channel = 0; channel < numChannels; ++channel)
            block.copyFrom(channel, 0, input, channel, start, length);

        midi.clear();
        plugin.processBlock(block, midi);

        for (int channel = 0; channel < numChannels; ++channel)
            result.output.copyFrom(channel, start, block, channel, 0, length);
        playHead.advance(length);
    }

    plugin.releaseResources();
    plugin.setPlayHead(nullptr);
    return result;
}
