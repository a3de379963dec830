#include "processor/BlockSettings.h"

#include <algorithm>

namespace
{
// The share of the remaining cycle's speed budget that the catch-up plans with.
constexpr float playedRecovery = 0.9f;

// A choice's index: clamped before the conversion, so that no float outside int's range is
// truncated.
int indexOf(float value, const ParameterRow& row) noexcept
{
    return static_cast<int>(std::clamp(value, row.lowest, row.highest));
}

// A parameter that fills a setting spans the range the engine clamps that setting to: the engine
// clamps away no end of the parameter's travel, and every value it takes can be set.
constexpr bool spansSetting(const ParameterRow& row, const SettingRange& setting) noexcept
{
    return row.lowest == setting.lowest && row.highest == setting.highest;
}
static_assert(spansSetting(parameterRow(paramIds::amount), MotionParams::amountRange));
static_assert(spansSetting(parameterRow(paramIds::mix), MotionParams::mixRange));
static_assert(spansSetting(parameterRow(paramIds::slew), MotionParams::slewMsRange));
static_assert(spansSetting(parameterRow(paramIds::rushRoom), MotionParams::rushRoomMsRange));
static_assert(spansSetting(parameterRow(paramIds::jump), MotionParams::jumpRange));
static_assert(spansSetting(parameterRow(paramIds::slowLimit), MotionParams::slowLimitBpmRange));
static_assert(spansSetting(parameterRow(paramIds::fastLimit), MotionParams::fastLimitBpmRange));
static_assert(spansSetting(parameterRow(paramIds::pitchFollow), MotionParams::pitchFollowRange));
static_assert(spansSetting(parameterRow(paramIds::freeBpm), MotionParams::freeBpmRange));
} // namespace

float maxSpeedRatioFor(double tempo) noexcept
{
    constexpr double budgetShare = static_cast<double>(playedRecovery);
    constexpr double ceilingBpm = parameterRow(paramIds::fastLimit).highest;
    return static_cast<float>(
        std::max(1.02, 1.0 + (ceilingBpm / std::max(tempo, 1.0) - 1.0) / budgetShare));
}

void fixPlayedSettings(MotionParams& block, double tempo) noexcept
{
    block.mode = MotionSource::drawn;
    block.maxSpeedRatio = maxSpeedRatioFor(tempo);
    block.windowFraction = 1.0f;
    block.recovery = playedRecovery;
    block.shape = 0.35f;
    block.bias = 0.0f;
    block.depth = 0.0f;
    block.seedPerCycle = false;
    block.reserved1 = 0.35f;
    block.reserved2 = 0.2f;
}

MotionParams makeDelaySettings(const ParameterValues& values) noexcept
{
    MotionParams p;
    p.rushRoomMs = values[parameterIndex(paramIds::rushRoom)];
    p.slewMs = values[parameterIndex(paramIds::slew)];
    // STRETCH never follows the pitch, whatever "pitchfollow" says.
    p.pitchFollow = values[parameterIndex(paramIds::renderer)] > 0.5f
                        ? 0.0f
                        : values[parameterIndex(paramIds::pitchFollow)];
    return p;
}

MotionParams makeBlockSettings(const ParameterValues& values, float slowLimitBpm,
                               float fastLimitBpm, double tempo) noexcept
{
    MotionParams p = makeDelaySettings(values);
    p.amount = values[parameterIndex(paramIds::amount)];
    p.mix = values[parameterIndex(paramIds::mix)];
    p.jump = values[parameterIndex(paramIds::jump)];
    p.freeBpm = values[parameterIndex(paramIds::freeBpm)];
    p.cycle = indexOf(values[parameterIndex(paramIds::cycle)], parameterRow(paramIds::cycle));
    p.grid = indexOf(values[parameterIndex(paramIds::grid)], parameterRow(paramIds::grid));
    p.bypass = values[parameterIndex(paramIds::bypass)] > 0.5f;
    p.hostSync = values[parameterIndex(paramIds::hostSync)] > 0.5f;
    p.slowLimitBpm = slowLimitBpm;
    p.fastLimitBpm = fastLimitBpm;
    fixPlayedSettings(p, tempo);
    return p;
}
