#pragma once

// The numbers of the main window's commands. The menu template carries them
// on its actions (property "commandId"), so a command can be sent by its
// number whether or not a menu shows it.
namespace command {

inline constexpr int kPort = 32771;
inline constexpr int kProgram = 32772;
inline constexpr int kReadFlash = 32775;
inline constexpr int kWriteFlash = 32776;
inline constexpr int kReadEeprom = 32777;
inline constexpr int kWriteEeprom = 32778;
inline constexpr int kReadRam = 32779;
inline constexpr int kUpgrade = 32780;
inline constexpr int kReset = 32782;
inline constexpr int kWriteErrorLog = 32783;
inline constexpr int kAbout = 57664;
inline constexpr int kExit = 57665;

} // namespace command
