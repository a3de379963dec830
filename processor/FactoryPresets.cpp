#include "processor/FactoryPresets.h"

#include "engine/ProceduralMotion.h"
#include "processor/BlockSettings.h"
#include "processor/BuiltInShapes.h"
#include "processor/QuillstreamProcessor.h"
#include "processor/TempoLimits.h"

#include <algorithm>
#include <cmath>

const juce::Identifier presetBrowserKeyKey{"presetBrowserKey"};

namespace
{
// The procedural generator's shuffle and spread for every factory preset.
constexpr float factoryProceduralShape = 0.35f;

// A preset load sets the jump to its neutral value, whatever the row.
constexpr float factoryJump = 0.5f;

// A limit as the generator takes it: a ratio to the tempo, the limit held to its parameter's
// range.
double limitRatio(float limitBpm, double tempo)
{
    constexpr auto& range = parameterRow(paramIds::slowLimit);
    return static_cast<double>(std::clamp(limitBpm, range.lowest, range.highest)) /
           std::max(tempo, 1.0);
}

// The parameters that a load of the row sets and the block reads, over the defaults of the
// others. The pitch follow is the block's: 0 for a STRETCH row, else the default 1.
ParameterValues rowValues(const FactoryPresetRow& row)
{
    ParameterValues values = parameterDefaults();
    const auto set = [&values](std::size_t index, float value) { values[index] = value; };
    set(parameterIndex(paramIds::renderer), row.stretch ? 1.0f : 0.0f);
    set(parameterIndex(paramIds::amount), row.amount);
    set(parameterIndex(paramIds::jump), factoryJump);
    set(parameterIndex(paramIds::slew), row.slewMs);
    set(parameterIndex(paramIds::cycle), static_cast<float>(row.cycle));
    set(parameterIndex(paramIds::grid), static_cast<float>(row.grid));
    set(parameterIndex(paramIds::rushRoom), row.rushRoomMs);
    return values;
}
} // namespace

MotionParams applyFactoryPresetRow(const FactoryPresetRow& row, double tempo)
{
    if (!(std::isfinite(tempo) && tempo > 0.0))
        tempo = factoryPresetTempoBpm;

    MotionParams params = makeBlockSettings(
        rowValues(row), rescaleTempoLimit(row.slowBpm, factoryPresetTempoBpm, tempo),
        rescaleTempoLimit(row.fastBpm, factoryPresetTempoBpm, tempo), tempo);
    // Beside what the processor plays, the row's own procedural depth and bias and its maximum
    // catch-up.
    params.depth = row.depth;
    params.bias = row.bias;
    params.maxSpeedRatio = row.maxCatchUp;

    if (row.motionSource >= 0)
    {
        params.drawing = buildFactoryShapeCells(row.motionSource);
    }
    else if (row.motionSource == motionSourceProcedural)
    {
        // The generated cells keep the default drawing's grid-pending mark, like the stepped
        // built-in shapes: the canvas fits them to the grid before the first edit. When the
        // generator finds no room on a side the drawing stays flat.
        buildProceduralCells(stepsPerCycle(row.cycle, row.grid, maxProceduralSteps),
                             limitRatio(params.slowLimitBpm, tempo),
                             limitRatio(params.fastLimitBpm, tempo), row.depth,
                             factoryProceduralShape, row.bias, 0, params.drawing);
    }
    return params;
}

//==================================================================================================

int QuillstreamProcessor::getNumFactoryPresets() const noexcept
{
    return ::getNumFactoryPresets();
}

juce::String QuillstreamProcessor::getFactoryPresetName(int presetId) const
{
    if (presetId < 0 || presetId >= ::getNumFactoryPresets())
        return {};
    return juce::String::fromUTF8(factoryPresets[static_cast<size_t>(presetId)].name);
}

void QuillstreamProcessor::loadFactoryPreset(int presetId)
{
    // Checked before any flag is touched, so a bad id leaves the processor exactly as it was.
    if (presetId < 0 || presetId >= ::getNumFactoryPresets())
        return;

    const auto& row = factoryPresets[static_cast<size_t>(presetId)];
    {
        // Many writes, one undo step: the commits of the single writes are switched off. A host
        // that saves its project meanwhile on another thread waits for the whole preset.
        const juce::ScopedLock lock(stateLock);
        const auto quiet = undoHistory.switchOffCommits();

        const double tempo = effectiveTempo(hostSyncValue->load() > 0.5f, freeBpmValue->load());
        const auto preset = applyFactoryPresetRow(row, tempo);

        // The values the preset's block was made from, in this order; the pitch follow as the
        // block plays it.
        const ParameterValues values = rowValues(row);
        const auto load = [this, &values](std::size_t index)
        { setParameterValue(parameterTable[index].id, values[index]); };
        load(parameterIndex(paramIds::renderer));
        setParameterValue(paramIds::pitchFollow, preset.pitchFollow);
        load(parameterIndex(paramIds::amount));
        load(parameterIndex(paramIds::jump));
        load(parameterIndex(paramIds::slew));
        load(parameterIndex(paramIds::cycle));
        load(parameterIndex(paramIds::grid));

        setTempoLimits(preset.slowLimitBpm, preset.fastLimitBpm, tempo);
        trackLimits(tempo);

        load(parameterIndex(paramIds::rushRoom));
        setParameterValue(paramIds::maxRecovery, row.maxCatchUp);

        replaceDrawing(preset.drawing);
        writeDrawingToState();

        const auto name = juce::String::fromUTF8(row.name);
        setCurrentPreset(name, "factory:" + name);
    }

    // One step for the whole load, even when the caller had commits switched off.
    {
        const juce::ScopedLock lock(stateLock);
        const auto allowCommit = undoHistory.switchOffCommits(false);
        requestUndoCommit();
    }
}

void QuillstreamProcessor::replaceDrawing(const MotionDrawing& drawing)
{
    drawingStore.replace(drawing);
}

//==================================================================================================

int QuillstreamProcessor::getNumFactoryShapes() const noexcept
{
    return ::getNumFactoryShapes();
}

juce::String QuillstreamProcessor::getFactoryShapeName(int shapeIndex) const
{
    return juce::String::fromUTF8(factoryShapeName(shapeIndex));
}

void QuillstreamProcessor::loadFactoryShape(int shapeIndex)
{
    if (shapeIndex < 0 || shapeIndex >= ::getNumFactoryShapes())
        return;

    replaceDrawing(buildFactoryShapeCells(shapeIndex));
    writeDrawingToState();
}

//==================================================================================================

juce::String QuillstreamProcessor::getPresetName() const
{
    const juce::ScopedLock lock(stateLock);
    return apvts.state.getProperty(presetNameKey).toString();
}

juce::String QuillstreamProcessor::getPresetBrowserKey() const
{
    const juce::ScopedLock lock(stateLock);
    return apvts.state.getProperty(presetBrowserKeyKey).toString();
}

void QuillstreamProcessor::setCurrentPreset(const juce::String& name,
                                            const juce::String& browserKey)
{
    writeDrawingToState();
    {
        const juce::ScopedLock lock(stateLock);
        auto state = apvts.state;
        recordPresetIdentity(state, name, browserKey);
    }
    presetCheckPending.store(false, std::memory_order_relaxed);
    presetModifiedCache = false;
}

void QuillstreamProcessor::recordPresetIdentity(juce::ValueTree& tree, const juce::String& name,
                                                const juce::String& browserKey) const
{
    auto reference = tree.getChildWithName(presetReferenceKey);
    if (!reference.isValid())
    {
        reference = juce::ValueTree(presetReferenceKey);
        tree.appendChild(reference, nullptr);
    }
    reference.removeAllProperties(nullptr);
    reference.removeAllChildren(nullptr);

    for (auto* parameter : getParameters())
        if (auto* withId = dynamic_cast<juce::AudioProcessorParameterWithID*>(parameter))
            reference.setProperty(withId->getParameterID(),
                                  static_cast<double>(parameter->getValue()), nullptr);

    reference.setProperty(limitsTempoKey, limitFollower.limitsTempo(), nullptr);

    if (const auto paint = tree.getChildWithName(paintKey); paint.isValid())
        reference.appendChild(paint.createCopy(), nullptr);

    tree.setProperty(presetNameKey, name, nullptr);
    tree.setProperty(presetBrowserKeyKey, browserKey, nullptr);
}

bool QuillstreamProcessor::isModified()
{
    if (presetCheckPending.exchange(false, std::memory_order_relaxed))
        presetModifiedCache = !matchesPresetReference();
    return presetModifiedCache;
}

namespace
{
float plainValue(const juce::RangedAudioParameter& parameter, float normalised)
{
    const auto& range = parameter.getNormalisableRange();
    return range.snapToLegalValue(range.convertFrom0to1(std::clamp(normalised, 0.0f, 1.0f)));
}
} // namespace

bool QuillstreamProcessor::matchesPresetReference() const
{
    const juce::ScopedLock lock(stateLock);
    const auto reference = apvts.state.getChildWithName(presetReferenceKey);
    if (!reference.isValid())
        return true;

    // The limits followed the tempo since the preset was recorded: compare them at the tempo
    // they belong to now, within the 0.01 BPM steps of the parameter.
    const double referenceTempo = reference.getProperty(limitsTempoKey, 0.0);
    const double liveTempo = limitFollower.limitsTempo();
    const bool rescale = referenceTempo > 0.0 && liveTempo > 0.0 && referenceTempo != liveTempo;

    for (auto* parameter : getParameters())
    {
        const auto* ranged = dynamic_cast<const juce::RangedAudioParameter*>(parameter);
        if (ranged == nullptr)
            continue;
        const auto id = ranged->getParameterID();
        if (!reference.hasProperty(id))
            continue;

        const auto stored = static_cast<float>(static_cast<double>(reference.getProperty(id)));
        const float live = ranged->getValue();
        if (rescale && (id == paramIds::slowLimit || id == paramIds::fastLimit))
        {
            const float expected =
                rescaleTempoLimit(plainValue(*ranged, stored), referenceTempo, liveTempo);
            if (std::abs(expected - plainValue(*ranged, live)) > 0.011f)
                return false;
        }
        else if (std::abs(stored - live) > 0.0001f)
        {
            return false;
        }
    }

    const auto points = [](const juce::ValueTree& holder)
    { return holder.getChildWithName(paintKey).getProperty(pointsKey).toString(); };
    return points(apvts.state) == points(reference);
}
