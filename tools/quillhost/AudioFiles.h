#pragma once

#include <juce_audio_formats/juce_audio_formats.h>

struct AudioFileContents
{
    juce::AudioBuffer<float> audio;
    double sampleRate = 0.0;
    juce::String error; // empty when the file was read
};

// Reads a whole WAV or AIFF file.
AudioFileContents readAudioFile(const juce::File& file);

// Writes a WAV file with 16 or 24-bit integer or 32-bit float samples. Returns an error text,
// empty on success. An existing file is replaced.
juce::String writeWavFile(const juce::File& file, const juce::AudioBuffer<float>& audio,
                          double sampleRate, int bitsPerSample);
