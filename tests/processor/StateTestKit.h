#pragma once

// What the state, drawing and undo tests share: chunks made from XML text, and a processor state
// that differs from the defaults everywhere.

#include "processor/QuillstreamProcessor.h"
#include "tests/processor/ProcessorTestKit.h"

#include <gtest/gtest.h>

#include <time.h>

#include <array>
#include <cmath>
#include <optional>

namespace statekit
{
// JUCE's binary framing around an XML text; the length word is the text's unless given.
inline juce::MemoryBlock chunkOf(const juce::String& xml,
                                 std::optional<juce::uint32> lengthWord = std::nullopt)
{
    juce::MemoryBlock chunk;
    juce::MemoryOutputStream out(chunk, false);
    out.write("VC2!", 4);
    const auto bytes = xml.getNumBytesAsUTF8();
    out.writeInt(static_cast<int>(lengthWord.value_or(static_cast<juce::uint32>(bytes))));
    out.write(xml.toRawUTF8(), bytes);
    out.writeByte(0);
    out.flush();
    return chunk;
}

inline juce::MemoryBlock chunkOf(const juce::XmlElement& xml)
{
    juce::MemoryBlock chunk;
    juce::AudioProcessor::copyXmlToBinary(xml, chunk);
    return chunk;
}

inline juce::String textOf(const juce::MemoryBlock& chunk)
{
    return juce::String::fromUTF8(static_cast<const char*>(chunk.getData()) + 8,
                                  static_cast<int>(chunk.getSize()) - 9);
}

inline juce::MemoryBlock saveState(QuillstreamProcessor& processor)
{
    juce::MemoryBlock chunk;
    processor.getStateInformation(chunk);
    return chunk;
}

inline void restoreState(QuillstreamProcessor& processor, const juce::MemoryBlock& chunk)
{
    processor.setStateInformation(chunk.getData(), static_cast<int>(chunk.getSize()));
}

inline bool isSameState(const juce::ValueTree& a, const juce::ValueTree& b)
{
    // Property values compare as text, as they travel in the chunk.
    return a.createXml()->isEquivalentTo(b.createXml().get(), false);
}

// A value in the parameter's own units that is not its default (a choice moves by one).
inline float otherValue(juce::RangedAudioParameter& parameter, float fraction)
{
    const auto& range = parameter.getNormalisableRange();
    const float defaultPlain = parameter.convertFrom0to1(parameter.getDefaultValue());
    float v = range.snapToLegalValue(range.convertFrom0to1(fraction));
    if (v == defaultPlain)
        v = range.snapToLegalValue(range.convertFrom0to1(1.0f - fraction));
    return v;
}

// Every parameter, the drawing, the preset keys, the reference copy, the limits tempo and the
// editor keys away from what a new processor has.
inline void customise(QuillstreamProcessor& processor)
{
    float fraction = 0.13f;
    for (auto* parameter : processor.getParameters())
    {
        auto* ranged = dynamic_cast<juce::RangedAudioParameter*>(parameter);
        processor.setParameterValue(ranged->getParameterID(), otherValue(*ranged, fraction));
        fraction += 0.047f;
    }

    for (int i = 0; i < drawingCellCount; ++i)
        processor.setPaintCell(i, std::round(std::sin(static_cast<float>(i) * 0.05f) * 12.8f) /
                                      16.0f); // sixteenths: exact in the points text
    processor.paintGridPending = false;
    processor.writeDrawingToState();

    auto& state = processor.apvts.state;
    state.setProperty(presetNameKey, "Tidal drift", nullptr);
    state.setProperty("presetBrowserKey",
                      "user:/home/someone/presets/tidal drift.quillstreampreset", nullptr);
    state.setProperty(limitsTempoKey, 133.5, nullptr);
    state.setProperty("editorExpanded", true, nullptr);
    state.setProperty("editorDraw", 2, nullptr);
    state.setProperty("editorSnap", false, nullptr);
    state.setProperty("editorPen", 3, nullptr);
    state.setProperty("canvasWindowBounds", "40 60 900 500", nullptr);

    juce::ValueTree reference(presetReferenceKey);
    reference.setProperty(paramIds::amount, 0.25, nullptr);
    reference.setProperty(limitsTempoKey, 120.0, nullptr);
    reference.appendChild(state.getChildWithName(paintKey).createCopy(), nullptr);
    state.appendChild(reference, nullptr);
    processor.commitUndoStep();
}

inline std::array<float, drawingCellCount> cellsOf(const QuillstreamProcessor& processor)
{
    std::array<float, drawingCellCount> cells{};
    for (int i = 0; i < drawingCellCount; ++i)
        cells[static_cast<size_t>(i)] = processor.getPaintCell(i);
    return cells;
}

inline juce::RangedAudioParameter& parameter(QuillstreamProcessor& processor, const char* id)
{
    return *processor.apvts.getParameter(id);
}

// The processor time, in seconds, that the calling thread spent in `work`: unlike the clock on
// the wall it does not grow when a loaded machine runs other work meanwhile. For liveness bounds
// (a read that loops or expands without end), never for speed.
template <typename Work> double threadSecondsIn(Work&& work)
{
    const auto now = []
    {
        timespec t{};
        ::clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
        return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1.0e-9;
    };
    const double start = now();
    work();
    return now() - start;
}

// The state as the text a save would write.
inline size_t stateBytes(const juce::ValueTree& state)
{
    return state.createXml()
        ->toString(juce::XmlElement::TextFormat().singleLine())
        .getNumBytesAsUTF8();
}
} // namespace statekit
