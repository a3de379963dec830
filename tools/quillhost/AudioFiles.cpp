/*
 * Copies whole audio files into float buffers and back, handing failures to the caller as text:
 * the reader in contents.error, the writer as its return value. Writing rejects an unsupported bit
 * depth before it touches the old file.
 */
#include "tools/quillhost/AudioFiles.h"

AudioFileContents readAudioFile(const juce::File& file)
{
    AudioFileContents contents;
    juce::AudioFormatManager formats;
    formats.registerBasicFormats();

    const std::unique_ptr<juce::AudioFormatReader> reader(formats.createReaderFor(file));
    if (reader == nullptr)
    {
        contents.error = "cannot read audio from " + file.getFullPathName();
        return contents;
    }
    // lengthInSamples is 64-bit while the buffer counts in int, so this must come before the cast.
    if (reader->lengthInSamples > std::numeric_limits<int>::max())
    {
        contents.error = file.getFullPathName() + " is too long";
        return contents;
    }

    const auto length = static_cast<int>(reader->lengthInSamples);
    const auto channels = static_cast<int>(reader->numChannels);
    contents.audio.setSize(channels, length);
    reader->read(&contents.audio, 0, length, 0, true, true);
    contents.sampleRate = reader->sampleRate;
    return contents;
}

juce::String writeWavFile(const juce::File& file, const juce::AudioBuffer<float>& audio,
                          double sampleRate, int bitsPerSample)
{
    if (bitsPerSample != 16 && bitsPerSample != 24 && bitsPerSample != 32)
        return "WAV files are written with 16, 24 or 32 bits, not " + juce::String(bitsPerSample);

    // FileOutputStream opens an existing file at its end, so the old content has to go first.
    file.deleteFile();
    auto stream = std::make_unique<juce::FileOutputStream>(file);
    if (!stream->openedOk())
        return "cannot write " + file.getFullPathName();

    juce::WavAudioFormat wav;
    std::unique_ptr<juce::AudioFormatWriter> writer(wav.createWriterFor(
        stream.get(), sampleRate, static_cast<unsigned int>(audio.getNumChannels()), bitsPerSample,
        {}, 0));
    // On failure the stream still belongs to the unique_ptr, which frees it.
    if (writer == nullptr)
        return "cannot write a WAV file with these settings to " + file.getFullPathName();
    stream.release(); // the writer owns the stream now

    if (!writer->writeFromAudioSampleBuffer(audio, 0, audio.getNumSamples()))
        return "writing " + file.getFullPathName() + " failed";
    // The writer completes the WAV header when it is destroyed on return.
    return {};
}
