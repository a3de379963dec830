#include "presets/PresetFileReader.h"

#include "processor/BlockSettings.h"
#include "processor/ParameterIds.h"
#include "processor/QuillstreamProcessor.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <string_view>

namespace quill
{
namespace
{
// The root tag of the processor's state tree, which a user preset file is.
constexpr const char* stateRootTag = "QUILLSTREAM";

// The legacy drawing-slot selector that older states carry beside the parameters.
constexpr const char* legacyShapeSlotId = "shape";
constexpr int legacySlotCount = 8;

// More points than any drawing was ever saved with: such a file is not ours.
constexpr int mostDrawingPoints = 8192;

const juce::Identifier idAttribute{"id"};
const juce::Identifier valueAttribute{"value"};

// A choice index as loading the file sets it: JUCE's choice parameters round to the nearest
// index, an exact half to the even one.
int roundedIndex(float value) noexcept
{
    return juce::roundToInt(value);
}

bool isAsciiWhiteSpace(char c) noexcept
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}

// parseNumber over the bytes [begin, end).
bool parseNumberIn(const char* begin, const char* end, double& value) noexcept
{
    if (begin != end && *begin == '+')
        ++begin;
    if (begin == end)
        return false;

    double parsed = 0.0;
    const auto [stop, error] = std::from_chars(begin, end, parsed, std::chars_format::general);
    if (error != std::errc() || stop != end || !std::isfinite(parsed))
        return false;
    value = parsed;
    return true;
}
} // namespace

bool parseNumber(const juce::String& text, double& value)
{
    const char* begin = text.toRawUTF8();
    return parseNumberIn(begin, begin + std::strlen(begin), value);
}

float PresetParamReader::readPresetParam(const juce::String& parameterId, float defaultValue,
                                         float minValue, float maxValue)
{
    if (root == nullptr)
        return defaultValue;

    for (const auto* child : root->getChildIterator())
    {
        // A missing "id" reads as empty, which names no parameter.
        if (child->getStringAttribute(idAttribute) != parameterId)
            continue;

        ++found;
        double value = 0.0;
        if (!parseNumber(child->getStringAttribute(valueAttribute), value))
        {
            allParsed = false;
            return defaultValue;
        }
        // Clamped in double: a float conversion of a huge value would overflow first.
        return static_cast<float>(
            std::clamp(value, static_cast<double>(minValue), static_cast<double>(maxValue)));
    }
    return defaultValue;
}

bool readPresetDrawing(const juce::XmlElement& root, int slot, MotionDrawing& drawing)
{
    const auto tag = QuillstreamProcessor::paintSlotIdentifier(slot).toString();
    const juce::XmlElement* paint = nullptr;
    for (const auto* child : root.getChildIterator())
        if (child->getTagName().equalsIgnoreCase(tag))
        {
            paint = child;
            break;
        }
    if (paint == nullptr)
        return true; // nothing drawn in this slot: the flat default drawing plays

    // Split at single spaces; pieces of white space only are dropped, anything else must be a
    // number. Parsed straight from the attribute's bytes: a drawing has hundreds of points.
    const auto& text = paint->getStringAttribute(pointsKey);
    const char* cursor = text.toRawUTF8();
    const char* const end = cursor + std::strlen(cursor); // JUCE keeps strings as UTF-8
    std::vector<float> points;
    points.reserve(static_cast<std::size_t>(drawingCellCount));
    while (cursor < end)
    {
        const char* const pieceEnd = std::find(cursor, end, ' ');
        if (!std::all_of(cursor, pieceEnd, isAsciiWhiteSpace))
        {
            double value = 0.0;
            if (static_cast<int>(points.size()) == mostDrawingPoints ||
                !parseNumberIn(cursor, pieceEnd, value))
                return false;
            points.push_back(static_cast<float>(std::clamp(value, -1.0, 1.0)));
        }
        cursor = pieceEnd + (pieceEnd < end ? 1 : 0);
    }
    const int count = static_cast<int>(points.size());
    if (count == 0)
        return true;

    resampleCells(points.data(), count, drawing.cells, drawingCellCount);
    drawing.gridPending = !paint->getBoolAttribute(asDrawnKey);
    drawing.notEmpty = std::any_of(std::begin(drawing.cells), std::end(drawing.cells),
                                   [](float cell) { return std::abs(cell) > 1.0e-6f; });
    return true;
}

bool readPresetFileSettings(const juce::XmlElement& root, MotionParams& params, double& tempo)
{
    if (!root.getTagName().equalsIgnoreCase(stateRootTag))
        return false;

    // Every parameter with its default and range, as loading the file would set it (a choice to
    // the nearest index); "hostsync" and "rushauto" play no part in a portrait.
    PresetParamReader reader{&root};
    ParameterValues values{};
    for (std::size_t i = 0; i < parameterCount; ++i)
    {
        const ParameterRow& row = parameterTable[i];
        values[i] = row.defaultValue;
        if (std::string_view(row.id) == paramIds::hostSync ||
            std::string_view(row.id) == paramIds::rushAuto)
            continue;
        const float value =
            reader.readPresetParam(row.id, row.defaultValue, row.lowest, row.highest);
        values[i] =
            row.kind == ParameterKind::choice ? static_cast<float>(roundedIndex(value)) : value;
    }

    const int slot = roundedIndex(reader.readPresetParam(legacyShapeSlotId, 0.0f, 0.0f,
                                                         static_cast<float>(legacySlotCount - 1)));

    MotionDrawing drawing;
    if (!reader.allParsed || reader.found < 1 || !readPresetDrawing(root, slot, drawing))
        return false;

    double savedTempo = 0.0;
    tempo = parseNumber(root.getStringAttribute(presetTempoKey), savedTempo) && savedTempo > 1.0
                ? savedTempo
                : 120.0;
    // The limits as the file holds them: at the tempo it was saved at, which the portrait plays.
    params = makeBlockSettings(values, values[parameterIndex(paramIds::slowLimit)],
                               values[parameterIndex(paramIds::fastLimit)], tempo);
    params.drawing = drawing;
    return true;
}
} // namespace quill
