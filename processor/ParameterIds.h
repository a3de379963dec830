#pragma once

// The ids of the parameters. Hosts store them in their projects and presets carry them,
// so they never change; code names a parameter only through these constants.
namespace paramIds
{
inline constexpr const char* amount = "amount";
inline constexpr const char* cycle = "cycle";
inline constexpr const char* maxRecovery = "maxrecovery";
inline constexpr const char* mix = "mix";
inline constexpr const char* bypass = "bypass";
inline constexpr const char* slew = "slew";
inline constexpr const char* rushRoom = "rushheadroom";
inline constexpr const char* grid = "hold";
inline constexpr const char* jump = "jump";
inline constexpr const char* slowLimit = "leftbpm";
inline constexpr const char* fastLimit = "rightbpm";
inline constexpr const char* renderer = "renderer";
inline constexpr const char* pitchFollow = "pitchfollow";
inline constexpr const char* hostSync = "hostsync";
inline constexpr const char* freeBpm = "freebpm";
inline constexpr const char* rushAuto = "rushauto";
} // namespace paramIds
