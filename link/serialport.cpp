// What the port is for every kind of line: the name, the reader thread,
// the bytes read ahead, the input generations, the line settings' upkeep,
// the write time-out and the line's loss. The device's side is in
// serialdevice_posix.cpp and serialdevice_win32.cpp, the network's in
// networkline.cpp.
#include "link/serialport.h"

#include "link/networkline.h"
#include "link/networkport.h"
#include "link/serialdevice.h"

CSerialPort::CSerialPort(const std::string& portName) : m_portName(portName) {}

CSerialPort::~CSerialPort()
{
    Close();
}

bool CSerialPort::SetPortName(const std::string& portName)
{
    Close();
    m_portName = portName;
    return true;
}

std::string CSerialPort::GetPortName() const
{
    return m_portName;
}

bool CSerialPort::StartReader(std::function<int()> threadFunction)
{
    return m_reader.Start(std::move(threadFunction));
}

int CSerialPort::StopReader()
{
    return m_reader.Stop();
}

LineWaits CSerialPort::Waits()
{
    return {m_owner.load(), &m_reader.StopEvent()};
}

PortOpenError CSerialPort::OpenDevice(std::string* detail, platform::Event* cancel)
{
    if (detail != nullptr)
        detail->clear();
    if (IsOpen())
        return PortOpenError::AlreadyOpen;
    std::unique_ptr<CLine> line;
    if (IsNetworkPortName(m_portName)) {
        std::string refusal;
        const std::optional<NetworkPort> address = ParseNetworkPort(m_portName, &refusal);
        if (!address) {
            if (detail != nullptr)
                *detail = refusal;
            return PortOpenError::BadName;
        }
        line = std::make_unique<CNetworkLine>(*address);
    } else {
        line = std::make_unique<CSerialDevice>(m_portName);
    }
    LineWaits waits = Waits();
    waits.cancel = cancel;
    const PortOpenError error = line->Open(waits, detail);
    if (error != PortOpenError::None)
        return error;
    m_baudRate.store(9600);
    m_bitsPerByte.store(10);
    m_rtsApplied.store(0);
    std::lock_guard<std::mutex> guard(m_writeLock);
    std::lock_guard<std::mutex> rx(m_rxLock);
    m_line = std::move(line);
    m_rxLength = m_rxNext = 0;
    m_lineLost.store(false);
    m_open.store(true);
    return PortOpenError::None;
}

bool CSerialPort::Close()
{
    StopReader();
    std::lock_guard<std::mutex> guard(m_writeLock);
    // Under the input lock as well: a discard of another thread (a
    // transaction still running as the port closes) has then either
    // finished with the line or finds none, and never flushes a descriptor
    // closed under it, or one the next open got the same number.
    std::lock_guard<std::mutex> rx(m_rxLock);
    m_open.store(false);
    if (m_line)
        m_line->Close();
    m_line.reset();
    m_rxLength = m_rxNext = 0;
    return true;
}

CSerialPort::ReadResult CSerialPort::ReadByte(uint8_t& out, uint32_t* generation)
{
    if (TakeBuffered(out, generation))
        return ReadResult::Byte;
    if (!IsOpen())
        return ReadResult::Failed;
    const uint32_t waitedGeneration = m_inputGeneration.load();
    std::unique_lock<std::mutex> rx(m_rxLock, std::defer_lock);
    int count = 0;
    switch (
        m_line->Read(m_rxBuffer, sizeof m_rxBuffer, count, m_readTimeoutMs.load(), Waits(), rx)) {
    case CLine::ReadStatus::Bytes: KeepRead(count, out, generation); return ReadResult::Byte;
    case CLine::ReadStatus::Empty: return ReadResult::Empty;
    case CLine::ReadStatus::Stopped: return ReadResult::Failed;
    case CLine::ReadStatus::Ended: break;
    }
    // A discard while the read waited took away what it was woken for: no
    // byte, but the line is still there.
    if (m_inputGeneration.load() != waitedGeneration)
        return ReadResult::Empty;
    m_lineLost.store(true);
    return ReadResult::Failed;
}

void CSerialPort::DiscardInput()
{
    std::lock_guard<std::mutex> rx(m_rxLock);
    if (m_line)
        m_line->DiscardInput();
    m_rxLength = m_rxNext = 0;
    m_inputGeneration.fetch_add(1);
}

int CSerialPort::Write(const uint8_t* bytes, int count)
{
    std::lock_guard<std::mutex> guard(m_writeLock);
    if (!IsOpen() || count <= 0)
        return 0;
    return m_line->Write(bytes, count, WriteTimeoutMs(count), Waits());
}

bool CSerialPort::TakeBuffered(uint8_t& out, uint32_t* generation)
{
    // One system read takes whatever the line holds; the bytes are then
    // handed out one at a time without a system call each.
    std::lock_guard<std::mutex> rx(m_rxLock);
    if (m_rxNext >= m_rxLength)
        return false;
    out = m_rxBuffer[m_rxNext++];
    if (generation != nullptr)
        *generation = m_inputGeneration.load();
    return true;
}

void CSerialPort::KeepRead(int count, uint8_t& out, uint32_t* generation)
{
    m_rxLength = count;
    m_rxNext = 1;
    out = m_rxBuffer[0];
    if (generation != nullptr)
        *generation = m_inputGeneration.load();
}

int CSerialPort::WriteTimeoutMs(int count) const
{
    const uint64_t lineMs =
        static_cast<uint64_t>(count) * m_bitsPerByte.load() * 1000u / m_baudRate.load() + 1;
    return static_cast<int>(1000u + lineMs);
}

bool CSerialPort::GetLineSettings(LineSettings& out) const
{
    return IsOpen() && m_line->ReadSettings(m_rtsApplied.load(), out);
}

bool CSerialPort::SetLineSettings(const LineSettings& settings)
{
    if (!IsOpen() || !m_line->ApplySettings(settings, Waits()))
        return false;
    RememberLineSettings(settings);
    return true;
}

void CSerialPort::RememberLineSettings(const LineSettings& settings)
{
    m_baudRate.store(settings.baudRate);
    m_rtsApplied.store(settings.rtsControl);
    // start bit, data bits, parity bit, stop bits
    m_bitsPerByte.store(1u + settings.byteSize + (settings.parity != 0 ? 1u : 0u) +
                        (settings.stopBits == 2 ? 2u : 1u));
}
