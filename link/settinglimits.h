#pragma once

// The ranges of the link's timing values and the log level that the tool
// takes from the settings store, the command line and the Program Settings
// dialog. A delay beyond a minute would freeze the window for many minutes
// on the first silent controller; no line needs that long.
namespace limits {

inline constexpr int kMinRetries = 0;
inline constexpr int kMaxRetries = 99;
// The write, retry and reset delays, in milliseconds.
inline constexpr int kMinDelayMs = 0;
inline constexpr int kMaxDelayMs = 60000;
// 0 writes nothing; 5 writes the upgrade file's lines too.
inline constexpr int kMinLogLevel = 0;
inline constexpr int kMaxLogLevel = 5;

} // namespace limits
