// The parts of the serial port that are the same on every platform: the
// name, the reader thread, the bytes read ahead, the line settings' upkeep
// and the write time-out. The system's side is in serialport_posix.cpp and
// serialport_win32.cpp.
#include "link/serialport.h"

#include "link/serialline.h"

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

void CSerialPort::StartOpen(platform::NativeHandle handle)
{
    m_baudRate.store(9600);
    m_bitsPerByte.store(10);
    m_rtsApplied.store(0);
    {
        std::lock_guard<std::mutex> rx(m_rxLock);
        m_rxLength = m_rxNext = 0;
    }
    m_lineLost.store(false);
    m_handle.store(handle);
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
    const platform::NativeHandle handle = m_handle.load();
    return handle != platform::kNoHandle && serialline::Read(handle, m_rtsApplied.load(), out);
}

bool CSerialPort::SetLineSettings(const LineSettings& settings)
{
    const platform::NativeHandle handle = m_handle.load();
    if (handle == platform::kNoHandle || !serialline::Apply(handle, settings))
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
