#pragma once

#include "link/line.h"
#include "link/linesettings.h"
#include "link/portname.h"
#include "link/portopenerror.h"
#include "platform/event.h"
#include "platform/workerthread.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>

// The serial line to the controller: a device of this computer opened
// exclusively, or a serial server's line on the network (a port named
// "rfc2217://HOST:PORT" or "socket://HOST:PORT"). It is read one byte at a
// time by the reader thread it owns and written a packet at a time by the
// transaction engine. Every blocking wait (connecting, reading, writing) is
// cut short by the port's stop event or by the owner's shutdown event.
//
// Threads: ReadByte runs on the reader thread; DiscardInput on any; Write on one transaction
// thread at a time (the engine's lock serialises them); a read and a write
// may be pending together. SetPortName, Open, Close, StartReader,
// StopReader, SetOwner and the line settings belong to the user-interface
// thread. Close waits for the reader thread and for a pending Write.
//
// What differs between a device and a network line is the line's (CLine:
// CSerialDevice, CNetworkLine); the reader, the bytes read ahead, the input
// generations and the line's loss are the port's, for every kind.
class CSerialPort {
public:
    enum class ReadResult { Byte, Empty, Failed };

    static constexpr int kDefaultReadTimeoutMs = 5000;

    explicit CSerialPort(const std::string& portName = "COM2");
    ~CSerialPort();
    CSerialPort(const CSerialPort&) = delete;
    CSerialPort& operator=(const CSerialPort&) = delete;

    // Closes the port (stopping the reader) and names the device for the
    // next Open.
    bool SetPortName(const std::string& portName);
    std::string GetPortName() const;

    // The event whose signal also ends pending reads and writes (the
    // engine's closing event); none until set.
    void SetOwner(platform::Event* shutdown) { m_owner.store(shutdown); }

    // Opens the named device exclusively, in raw mode at 9600 8N1 with no
    // flow control, or connects to the named server (which sets its line
    // the same way, for rfc2217://). On failure the port is left closed and
    // the result says why (with the system's words in detail for
    // PortOpenError::Other, what is wrong with the name for BadName); on a
    // port that is already open it returns AlreadyOpen and leaves the open
    // line alone.
    // cancel, where given, also ends a connection being made.
    PortOpenError OpenDevice(std::string* detail = nullptr, platform::Event* cancel = nullptr);
    bool Open() { return OpenDevice() == PortOpenError::None; }
    bool Close();
    bool IsOpen() const { return m_open.load(); }

    // Starts the reader thread with the function; the function's result is
    // the thread's exit code.
    bool StartReader(std::function<int()> threadFunction);
    // Ends the reader thread (if any) through the stop event and waits for
    // it; returns its exit code, or 0 when there was none.
    int StopReader();

    // A byte, or Empty when none arrived within the read time-out, or Failed
    // when the port is closed, the line hung up, or a stop or shutdown
    // signal ended the wait. generation, where given, receives the input
    // generation the byte was taken from the line in (see DiscardInput).
    ReadResult ReadByte(uint8_t& out, uint32_t* generation = nullptr);

    // Throws away every byte received so far, in the driver and in the
    // port's own buffer, and starts a new input generation: a byte that
    // ReadByte reports with the new generation arrived after this call.
    // Safe from any thread while the reader runs.
    void DiscardInput();
    uint32_t InputGeneration() const { return m_inputGeneration.load(); }
    // Since the last Open, a read has failed because the line itself went
    // (the far end hung up, the adapter was pulled), not because it was
    // stopped. Safe from any thread.
    bool LineLost() const { return m_lineLost.load(); }

    // Writes the bytes and returns how many went out: 0 on a closed port or
    // when a stop or shutdown signal ended the wait. A line that does not
    // take the bytes (handshake never granted, stalled adapter) is waited
    // for only one second beyond the bytes' own time at the line's rate.
    int Write(const uint8_t* bytes, int count);

    bool GetLineSettings(LineSettings& out) const;
    bool SetLineSettings(const LineSettings& settings);

    // How long a read waits for a first byte before returning Empty.
    void SetReadTimeout(int ms) { m_readTimeoutMs.store(ms); }

private:
    int WriteTimeoutMs(int count) const;
    LineWaits Waits();
    // Hands out the next byte already read from the line, if there is one.
    bool TakeBuffered(uint8_t& out, uint32_t* generation);
    // Keeps bytes just read from the line (count > 0) and hands out the first.
    void KeepRead(int count, uint8_t& out, uint32_t* generation);
    void RememberLineSettings(const LineSettings& settings);

    std::string m_portName;
    // Made by Open, dropped by Close, under both locks below; the reader
    // uses it only while the port is open.
    std::unique_ptr<CLine> m_line;
    std::atomic<bool> m_open{false};
    // Its stop event is the port's stop event: it ends pending reads and
    // writes while the reader is being stopped.
    platform::WorkerThread m_reader;
    std::atomic<platform::Event*> m_owner{nullptr};
    std::atomic<bool> m_lineLost{false};
    std::atomic<int> m_readTimeoutMs{kDefaultReadTimeoutMs};
    std::atomic<uint32_t> m_baudRate{9600};
    std::atomic<uint32_t> m_bitsPerByte{10};
    // The RTS mode last applied; the line alone cannot tell all of them.
    std::atomic<uint8_t> m_rtsApplied{0};

    std::mutex m_writeLock; //!< guards the line against Close while Write uses it

    // Held while bytes are taken from the line or the buffer and while
    // input is discarded, so a byte is either gone or of the new generation.
    //! guards m_rxBuffer, m_rxLength, m_rxNext, m_inputGeneration's step, and the
    //! line against Close while a discard or a read uses it
    std::mutex m_rxLock;
    // Bytes read from the line but not yet handed out.
    uint8_t m_rxBuffer[256];
    int m_rxLength = 0;
    int m_rxNext = 0;
    std::atomic<uint32_t> m_inputGeneration{0};
};
