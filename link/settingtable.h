#pragma once

#include <cstdint>
#include <string>

// A setting the tool keeps between runs or takes on its command line: its
// value on a first start and the range the tool accepts.
template <class T> struct SettingRange {
    T defaultValue;
    T min;
    T max;
};

// The settings, each once: the link's defaults, the settings store, the
// Program Settings dialog, and dynaskop-cli's options and help all read
// them here. A delay beyond a minute would freeze the window for many
// minutes on the first silent controller; no line needs that long.
namespace settings {

// The port the desktop tool talks to on its first start.
inline constexpr char kPort[] = "COM2";
// Bits per second.
inline constexpr SettingRange<uint32_t> kBaudRate{9600, 50, 4000000};
inline constexpr SettingRange<int> kDataBits{8, 5, 8};
// 0 none, 1 odd, 2 even, 3 mark, 4 space.
inline constexpr SettingRange<int> kParity{0, 0, 4};
// 0 one, 1 one and a half, 2 two.
inline constexpr SettingRange<int> kStopBits{0, 0, 2};
// The handshake, as two settings: output XON/XOFF off or on, and the RTS
// control mode (see LineSettings::rtsControl).
inline constexpr SettingRange<int> kXonXoff{0, 0, 1};
inline constexpr SettingRange<int> kRtsControl{0, 0, 3};
// Attempts per transaction.
inline constexpr SettingRange<int> kRetries{3, 0, 99};
// The delays, in milliseconds.
inline constexpr SettingRange<int> kWriteDelayMs{20, 0, 60000};
inline constexpr SettingRange<int> kRetryDelayMs{200, 0, 60000};
inline constexpr SettingRange<int> kResetDelayMs{40, 0, 60000};
// 0 writes nothing; 5 writes the upgrade file's lines too.
inline constexpr SettingRange<int> kLogLevel{3, 0, 5};

} // namespace settings

// "0-60000": a setting's range as the help texts quote it.
template <class T> std::string RangeText(const SettingRange<T>& setting)
{
    return std::to_string(setting.min) + "-" + std::to_string(setting.max);
}
