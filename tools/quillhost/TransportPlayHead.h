#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

// The transport a host shows a plug-in: a steady tempo and time signature, and a position that
// moves on by each block while playing and stands still while stopped, as in a DAW.
class TransportPlayHead : public juce::AudioPlayHead
{
public:
    struct Settings
    {
        double bpm = 120.0;
        int numerator = 4;
        int denominator = 4;
        bool isPlaying = true;
        double startPpq = 0.0; // position of the first sample, in quarter notes
    };

    TransportPlayHead(const Settings& settings, double sampleRate);

    juce::Optional<PositionInfo> getPosition() const override;

    // Moves the position on by one processed block (when playing).
    void advance(int numSamples) noexcept;

    double getPpqPosition() const noexcept;

private:
    Settings settings;
    double sampleRate;
    juce::int64 samplesPlayed = 0;
};
