/*
 * Moves the program's settings between QSettings and StoredSettings, and the serial-line part of
 * them to and from LineSettings. Reading never fails: a number that is missing, not numeric or out
 * of range is replaced by a default or by the nearest bound, so callers get values within the
 * limits checked here. The versions without a store argument open the user's store and hand it to
 * the others, which work on whatever store they are given. Reader and writer must use the same
 * group and key names.
 */
#include "app/storedsettings.h"

#include "pages/propsheet.h"

#include <QSettings>
#include <QString>
#include <QVariant>

#include <algorithm>
#include <cstdint>

namespace {

constexpr char kCompany[] = "Korvane";
constexpr char kApplication[] = "Dynaskop Monitor";
constexpr char kSection[] = "Settings";

// A stored number, or nothing when the key is missing or holds text.
std::optional<long long> Number(const QSettings& store, const char* key)
{
    // The value is parsed from its text form with spaces trimmed, so " 42 " gives 42 while "abc"
    // gives nothing.
    const QVariant value = store.value(QString::fromLatin1(key));
    if (!value.isValid())
        return std::nullopt;
    bool ok = false;
    const long long number = value.toString().trimmed().toLongLong(&ok);
    if (!ok)
        return std::nullopt;
    return number;
}

// Nearest value in [low, high]; the default when there is no number.
int Clamped(const QSettings& store, const char* key, int fallback, int low, int high)
{
    const std::optional<long long> number = Number(store, key);
    if (!number)
        return fallback;
    // Clamping is done in long long, before the cast, so a huge stored number cannot wrap. With
    // bounds 0 and 10, a stored 25 becomes 10.
    return static_cast<int>(std::clamp<long long>(*number, low, high));
}

int Clamped(const QSettings& store, const char* key, const SettingRange<int>& setting)
{
    return Clamped(store, key, setting.defaultValue, setting.min, setting.max);
}

// The number when it lies in [low, high], else the default.
int InRange(const QSettings& store, const char* key, int fallback, long long low, long long high)
{
    // Unlike Clamped, a number outside the range falls back to the default: with bounds 0 and 2, a
    // stored 7 does not become 2. That suits codes, where the nearest value would be a different
    // choice.
    const std::optional<long long> number = Number(store, key);
    if (!number || *number < low || *number > high)
        return fallback;
    // The bounds are long long, so this cast relies on callers passing limits that fit an int.
    return static_cast<int>(*number);
}

int InRange(const QSettings& store, const char* key, const SettingRange<int>& setting)
{
    return InRange(store, key, setting.defaultValue, setting.min, setting.max);
}

} // namespace

StoredSettings ReadStoredSettings()
{
    QSettings store(QString::fromLatin1(kCompany), QString::fromLatin1(kApplication));
    return ReadStoredSettings(store);
}

void WriteStoredSettings(const StoredSettings& settings)
{
    QSettings store(QString::fromLatin1(kCompany), QString::fromLatin1(kApplication));
    WriteStoredSettings(store, settings);
}

StoredSettings ReadStoredSettings(QSettings& store)
{
    using S = StoredSettings;
    const S defaults;
    S s;
    // The group must be closed again below, or the caller's store would keep the prefix for its
    // later keys.
    store.beginGroup(QString::fromLatin1(kSection));
    s.logLevel = Clamped(store, "LogLevel", settings::kLogLevel);
    s.writeDelay = Clamped(store, "WriteDelay", settings::kWriteDelayMs);
    s.numRetries = Clamped(store, "NumRetries", settings::kRetries);
    s.retryDelay = Clamped(store, "RetryDelay", settings::kRetryDelayMs);
    s.resetDelay = Clamped(store, "ResetDelay", settings::kResetDelayMs);

    const QVariant port = store.value(QStringLiteral("ComPort"));
    // A blank name counts as missing and leaves the port that StoredSettings starts with.
    if (port.isValid() && !port.toString().trimmed().isEmpty())
        s.comPort = port.toString().trimmed().toStdString();

    // Only the low bits of these two are used; any integer is accepted.
    s.xonXoff = InRange(store, "XonXoff", defaults.xonXoff, INT32_MIN, INT32_MAX);
    s.rtsControl = InRange(store, "RtsControl", defaults.rtsControl, INT32_MIN, INT32_MAX);
    s.parity = InRange(store, "Parity", settings::kParity);
    // Any positive rate, a wider range than dynaskop-cli's --baud: a rate
    // the port cannot run is refused when the port opens, which says so and
    // leaves the line at 9600 8N1.
    s.baudRate = InRange(store, "BaudRate", defaults.baudRate, 1, INT32_MAX);
    s.byteSize = InRange(store, "ByteSize", settings::kDataBits);
    s.stopBits = InRange(store, "StopBits", settings::kStopBits);

    // The view is an index of a page, so the upper limit follows the page count.
    s.view = InRange(store, "View", defaults.view, 0, CPropSheet::kPageCount - 1);
    s.left = Clamped(store, "Left", defaults.left, -S::kMaxCoordinate, S::kMaxCoordinate);
    // Top is optional and is set only when a number is stored, so a missing one can be told from
    // 0.
    if (Number(store, "Top"))
        s.top = Clamped(store, "Top", 0, -S::kMaxCoordinate, S::kMaxCoordinate);
    store.endGroup();
    return s;
}

void WriteStoredSettings(QSettings& store, const StoredSettings& s)
{
    store.beginGroup(QString::fromLatin1(kSection));
    store.setValue(QStringLiteral("LogLevel"), s.logLevel);
    store.setValue(QStringLiteral("WriteDelay"), s.writeDelay);
    store.setValue(QStringLiteral("NumRetries"), s.numRetries);
    store.setValue(QStringLiteral("RetryDelay"), s.retryDelay);
    store.setValue(QStringLiteral("ResetDelay"), s.resetDelay);
    store.setValue(QStringLiteral("Left"), s.left);
    // An unset top is written as 0 and is read back as a set value.
    store.setValue(QStringLiteral("Top"), s.top.value_or(0));
    store.setValue(QStringLiteral("View"), s.view);
    store.setValue(QStringLiteral("ComPort"), QString::fromStdString(s.comPort));
    store.setValue(QStringLiteral("XonXoff"), s.xonXoff);
    store.setValue(QStringLiteral("RtsControl"), s.rtsControl);
    store.setValue(QStringLiteral("Parity"), s.parity);
    store.setValue(QStringLiteral("BaudRate"), s.baudRate);
    store.setValue(QStringLiteral("ByteSize"), s.byteSize);
    store.setValue(QStringLiteral("StopBits"), s.stopBits);
    store.endGroup();
    // Writes the changes out now, not at some later point chosen by QSettings.
    store.sync();
}

LineSettings LineStateFrom(const StoredSettings& s)
{
    LineSettings line;
    // Only bit 0 counts: 3 turns the flag on and 2 leaves it off.
    line.outXonXoff = (s.xonXoff & 1) != 0;
    // Keeps the two low bits, so a stored 6 becomes 2.
    line.rtsControl = static_cast<uint8_t>(s.rtsControl & 3);
    // The narrowing casts from here on rely on values already checked by the reader.
    line.parity = static_cast<uint8_t>(s.parity);
    line.baudRate = static_cast<uint32_t>(s.baudRate);
    line.byteSize = static_cast<uint8_t>(s.byteSize);
    line.stopBits = static_cast<uint8_t>(s.stopBits);
    return line;
}

void StoreLineState(StoredSettings& s, const LineSettings& line)
{
    // The flag goes back as plain 0 or 1, so other bits of an earlier stored value are dropped.
    s.xonXoff = line.outXonXoff ? 1 : 0;
    s.rtsControl = line.rtsControl;
    s.parity = line.parity;
    // The line's rate is unsigned and may exceed an int; 4000000000 is stored as 2147483647 and
    // does not turn negative.
    s.baudRate = static_cast<int>(std::min<uint32_t>(line.baudRate, INT32_MAX));
    s.byteSize = line.byteSize;
    s.stopBits = line.stopBits;
}
