#pragma once

#include "link/line.h"
#include "platform/nativehandle.h"

#include <atomic>
#include <memory>
#include <string>

// A serial device of this computer as the port's line: opened exclusively
// in raw mode, read and written without blocking beyond the port's waits.
// The system's side is in one file per platform (termios on POSIX, the
// communications functions on Windows).
class CSerialDevice : public CLine {
public:
    explicit CSerialDevice(const std::string& portName);
    ~CSerialDevice() override;
    CSerialDevice(const CSerialDevice&) = delete;
    CSerialDevice& operator=(const CSerialDevice&) = delete;

    PortOpenError Open(const LineWaits& waits, std::string* detail) override;
    void Close() override;
    ReadStatus Read(uint8_t* buffer, int size, int& count, int timeoutMs, const LineWaits& waits,
                    std::unique_lock<std::mutex>& rx) override;
    void DiscardInput() override;
    int Write(const uint8_t* bytes, int count, int timeoutMs, const LineWaits& waits) override;
    bool ReadSettings(uint8_t rtsApplied, LineSettings& out) const override;
    bool ApplySettings(const LineSettings& settings, const LineWaits& waits) override;

private:
    // What a platform needs beyond the handle (Windows: the events of the
    // overlapped reads and writes); defined in that platform's file.
    struct SystemState;

    std::string m_portName;
    std::atomic<platform::NativeHandle> m_handle{platform::kNoHandle};
    std::unique_ptr<SystemState> m_system;
};
