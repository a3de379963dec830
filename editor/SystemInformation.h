#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <optional>

namespace quill
{
// What the System Information text reports about the plug-in, its host and the machine. Gathered
// once when the window opens; the text is a pure function of it.
struct SystemFacts
{
    int wrapperType = juce::AudioProcessor::wrapperType_Undefined; // a WrapperType value
    juce::String hostName;                                         // the host as JUCE recognises it
    double sampleRateHz = 0.0; // 0 until the host prepares the plug-in
    int blockSizeSamples = 0;
    int inputChannels = 0;
    int outputChannels = 0;
    juce::SystemStats::OperatingSystemType operatingSystem = juce::SystemStats::UnknownOS;
    bool operatingSystemIs64Bit = true;
    juce::String cpuBrand; // empty when the CPU does not report one
    int physicalCores = 0;
    int logicalCores = 0;
    int memoryMegabytes = 0;            // as JUCE counts it: usable RAM in whole MiB on Linux
    std::optional<double> displayScale; // none when the desktop has no main display
    juce::String juceVersion;           // JUCE's version text, "JUCE v7.0.5"
};

// Reads the facts from the processor, JUCE and the machine. Message thread (the display query).
SystemFacts readSystemFacts(const juce::AudioProcessor& processor);

// The CPU's own brand string (extended CPUID leaves 0x80000002 to 0x80000004), trimmed; empty
// when the CPU lacks those leaves or is not an x86.
juce::String readCpuBrand();

// The text, one fact a line, joined by line feeds with none after the last line.
juce::String systemInformationText(const SystemFacts& facts);

// The plug-in format of a WrapperType value ("VST3"); empty for a value JUCE 7 does not know.
juce::String pluginFormatName(int wrapperType);

// "Windows 10", "Linux", ... for a JUCE operating system type; "Unknown OS" for the others.
juce::String operatingSystemName(juce::SystemStats::OperatingSystemType type);

// A sample rate with at most six significant digits and no trailing zeros: 44100, 88200.
juce::String sampleRateText(double hz);
} // namespace quill
