/*
 * Computes the transport's whole position from one count of played samples, so rounding does not
 * build up from block to block.
 */
#include "tools/quillhost/TransportPlayHead.h"

#include <cmath>

TransportPlayHead::TransportPlayHead(const Settings& s, double rate)
    : settings(s), sampleRate(rate > 0.0 ? rate : 44100.0)
{
}

double TransportPlayHead::getPpqPosition() const noexcept
{
    // 24000 samples at 48000 Hz and 120 BPM are half a second, so one quarter note past the start.
    return settings.startPpq +
           static_cast<double>(samplesPlayed) / sampleRate * settings.bpm / 60.0;
}

juce::Optional<juce::AudioPlayHead::PositionInfo> TransportPlayHead::getPosition() const
{
    const double ppq = getPpqPosition();
    // Both 3/4 and 6/8 give 3 quarters. In 4/4, a position of 7.5 lies in bar 1, which starts at
    // 4.
    const double quartersPerBar = 4.0 * settings.numerator / settings.denominator;
    const double bar = std::floor(ppq / quartersPerBar);
    const double seconds = ppq * 60.0 / settings.bpm;

    PositionInfo info;
    info.setBpm(settings.bpm);
    info.setTimeSignature(TimeSignature{settings.numerator, settings.denominator});
    info.setPpqPosition(ppq);
    info.setPpqPositionOfLastBarStart(bar * quartersPerBar);
    info.setBarCount(static_cast<juce::int64>(bar));
    info.setTimeInSeconds(seconds);
    info.setTimeInSamples(static_cast<juce::int64>(std::llround(seconds * sampleRate)));
    info.setIsPlaying(settings.isPlaying);
    return info;
}

void TransportPlayHead::advance(int numSamples) noexcept
{
    if (settings.isPlaying)
        samplesPlayed += numSamples;
}
