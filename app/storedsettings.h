#pragma once

#include "link/linesettings.h"
#include "link/settingtable.h"

#include <optional>
#include <string>

class QSettings;

// The user's settings as the tool keeps them between runs: read once at
// start-up, written once when the main window closes. They live in the
// per-user store of company "Korvane", application "Dynaskop Monitor",
// section "Settings" (on Linux the file Korvane/Dynaskop Monitor.conf under
// the user's configuration directory).
//
// Reading never fails: a missing key gives its default; a value that is not
// a number where one belongs gives the default; a number outside what the
// tool can use gives the nearest usable one (levels, delays, retries,
// placement; see link/settingtable.h) or the default (line settings and page, whose nearest
// neighbour would be a different choice rather than a closer one). The two flow control keys are
// kept as stored; only their low bits are used (see LineStateFrom).
struct StoredSettings {
    // Window coordinates beyond this are garbage; keeping them small keeps
    // the arithmetic on them safe.
    static constexpr int kMaxCoordinate = 1000000;

    int logLevel = settings::kLogLevel.defaultValue;
    int writeDelay = settings::kWriteDelayMs.defaultValue;
    int numRetries = settings::kRetries.defaultValue;
    int retryDelay = settings::kRetryDelayMs.defaultValue;
    int resetDelay = settings::kResetDelayMs.defaultValue;
    std::string comPort = settings::kPort;
    int xonXoff = settings::kXonXoff.defaultValue;       // output XON/XOFF from bit 0
    int rtsControl = settings::kRtsControl.defaultValue; // RTS control mode from bits 0-1
    int parity = settings::kParity.defaultValue;
    int baudRate = static_cast<int>(settings::kBaudRate.defaultValue);
    int byteSize = settings::kDataBits.defaultValue;
    int stopBits = settings::kStopBits.defaultValue;
    int view = 0; // index of the active page
    int left = 0; // page area's left edge, screen pixels
    // Page area's top edge; without one the frame goes to the top of the
    // screen (the default is the band height).
    std::optional<int> top;
};

// From the store the application's settings live in.
StoredSettings ReadStoredSettings();
void WriteStoredSettings(const StoredSettings& settings);

// The same from a given store (its "Settings" section).
StoredSettings ReadStoredSettings(QSettings& store);
void WriteStoredSettings(QSettings& store, const StoredSettings& settings);

// The line state the tool applies to a freshly opened port: output XON/XOFF
// from bit 0 of "XonXoff", RTS control from bits 0-1 of "RtsControl", and
// the rest as stored.
LineSettings LineStateFrom(const StoredSettings& settings);
// Puts a line state into the line keys.
void StoreLineState(StoredSettings& settings, const LineSettings& line);
