/*
 * Joins the simulated controller core to the serial line and spoils its answers as the fault
 * settings ask. Requests come in on the line thread through the handler made in Start, which calls
 * Respond; other threads use the accessors. m_lifeMutex covers the server and the opening and
 * closing of the line, m_mutex the core, the faults and the counters. Where both are needed,
 * m_lifeMutex is taken first. Respond takes m_mutex alone, because Stop holds m_lifeMutex while it
 * ends the line thread.
 */
#include "sim/simcontroller.h"

#include "sim/imagefile.h"
#include "sim/lineserver.h"

#include "platform/tickcount.h"

#include <utility>

namespace sim {

SimController::SimController() : m_core(platform::TickCountMicros()) {}

SimController::~SimController()
{
    // The handler captures this, so the line thread has to end before the members go.
    Stop();
}

bool SimController::Start(std::string* error)
{
    std::lock_guard<std::mutex> life(m_lifeMutex);
    if (m_server)
        return true;
    if (!m_line.Open(error))
        return false;
    auto server = std::make_unique<LineServer>(
        m_line, m_trace, [this](const Packet& request, uint64_t arrivedMicros) {
            LineServer::Answer answer;
            Packet reply;
            if (Respond(request, arrivedMicros, &reply, &answer.noise, &answer.inside,
                        &answer.insideAfter, &answer.latencyMs))
                answer.reply = reply;
            return answer;
        });
    server->SetBaudRate(GetFaults().baudRate);
    // The server stays local until it runs; after a failure m_server is still empty and a later
    // Start can try again.
    if (!server->Start(error)) {
        m_line.Close();
        return false;
    }
    m_server = std::move(server);
    return true;
}

void SimController::Stop()
{
    std::lock_guard<std::mutex> life(m_lifeMutex);
    if (!m_server)
        return;
    m_server->Stop();
    // The server refers to m_line, so it goes before the line is closed.
    m_server.reset();
    m_line.Close();
}

bool SimController::IsServing() const
{
    std::lock_guard<std::mutex> life(m_lifeMutex);
    // A server that failed stays in m_server until Stop, and until then Start opens no new line.
    return m_server && !m_server->Failed();
}

std::string SimController::SlavePath() const
{
    std::lock_guard<std::mutex> life(m_lifeMutex);
    return m_line.PortName();
}

void SimController::SetFaults(const SimFaults& faults)
{
    std::lock_guard<std::mutex> life(m_lifeMutex);
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_faults = faults;
        // Faults that depend on the number of replies count from the new settings on; the totals
        // in m_counts carry on.
        m_replies = 0;
    }
    if (m_server) {
        m_server->SetBaudRate(faults.baudRate);
        // Undoes a halt that the previous settings may have caused in Respond.
        m_line.HaltToolOutput(false);
    }
}

SimFaults SimController::GetFaults() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_faults;
}

SimFaultCounts SimController::FaultCounts() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_counts;
}

uint8_t SimController::Eeprom(uint8_t address) const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_core.Eeprom(address);
}

void SimController::SetEeprom(uint8_t address, uint8_t value)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_core.SetEeprom(address, value);
}

uint16_t SimController::Flash(uint16_t address) const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_core.Flash(address);
}

void SimController::SetFlash(uint16_t address, uint16_t value)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_core.SetFlash(address, value);
}

uint8_t SimController::Ram(uint8_t address) const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_core.Ram(address);
}

void SimController::SetRam(uint8_t address, uint8_t value)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_core.SetRam(address, value);
}

void SimController::SetLiveValuesMoving(bool moving)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_core.SetLiveValuesMoving(moving, platform::TickCountMicros());
}

void SimController::SendRaw(const std::vector<uint8_t>& bytes)
{
    // Keeps Stop from destroying the server during the call. Without a server the bytes are
    // dropped silently.
    std::lock_guard<std::mutex> life(m_lifeMutex);
    if (m_server)
        m_server->SendRaw(bytes);
}

std::vector<TraceEntry> SimController::Trace() const
{
    return m_trace.Entries();
}

void SimController::ClearTrace()
{
    m_trace.Clear();
}

std::size_t SimController::RequestCount() const
{
    return m_trace.RequestCount();
}

std::size_t SimController::ReplyCount() const
{
    return m_trace.ReplyCount();
}

void SimController::SetTraceListener(std::function<void(const TraceEntry&)> listener)
{
    m_trace.SetListener(std::move(listener));
}

bool SimController::SaveImages(const std::string& path, std::string* error) const
{
    MemoryImages images;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        // Copied under the lock but written to the file after it, so a slow disk does not hold up
        // Respond.
        images = m_core.Images();
    }
    return ImageFile::Save(images, path, error);
}

bool SimController::LoadImages(const std::string& path, std::string* error)
{
    MemoryImages images;
    // Loads into a local copy first: a file that cannot be read leaves the core unchanged.
    if (!ImageFile::Load(path, &images, error))
        return false;
    std::lock_guard<std::mutex> lock(m_mutex);
    m_core.SetImages(images);
    return true;
}

// The core serves the request before most faults apply, so a reply that is then lost still leaves
// its effect in the memories. Only a request that comes during a restart never reaches the core.
// Wherever this returns false, noise, inside and latency are still unset, so nothing at all goes
// back.
bool SimController::Respond(const Packet& request, uint64_t arrivedMicros, Packet* reply,
                            std::vector<uint8_t>* noise, std::vector<uint8_t>* inside,
                            std::size_t* insideAfter, unsigned* latencyMs)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    // While it restarts, the controller's receiver is not listening yet.
    if (arrivedMicros < m_deafUntil)
        return false;

    ControllerCore::Quirks quirks;
    quirks.writesStick = !m_faults.writesDoNotStick;
    quirks.wrongAddress = m_faults.wrongAddress;
    quirks.programStarts = !m_faults.programDoesNotStart;
    const ControllerCore::Outcome outcome = m_core.Serve(request, quirks, arrivedMicros, reply);
    // Widened to 64 bits before the multiplication, so a long restart cannot overflow. A reset
    // arriving at 2000000 with rebootMs 500 makes the controller deaf until 2500000; a request at
    // exactly that time is heard.
    if (outcome == ControllerCore::Outcome::Done && request[1] == kOpReset)
        m_deafUntil = arrivedMicros + uint64_t{m_faults.rebootMs} * 1000;
    if (outcome == ControllerCore::Outcome::Done && m_faults.writesDoNotStick &&
        (request[1] == kOpWriteEeprom || request[1] == kOpWriteFlash))
        ++m_counts.writesNotStuck;
    // A silent controller still hears and obeys; only its transmitter is
    // dead.
    if (outcome != ControllerCore::Outcome::Answered || m_faults.silent ||
        (m_faults.silentAfterReplies != 0 && m_replies >= m_faults.silentAfterReplies))
        return false;
    if (m_faults.wrongAddress)
        ++m_counts.wrongAddress;

    // Counted after the check for silence: with silentAfterReplies 3, three replies pass and the
    // fourth finds the count at 3.
    ++m_replies;
    // The line does not change while the line thread runs, so its tool side
    // may be reached here without the life lock.
    if (m_faults.haltToolOutputAfterReplies != 0 &&
        m_replies == m_faults.haltToolOutputAfterReplies)
        m_line.HaltToolOutput(true);
    // A dropped reply keeps its number, so a setting of 3 loses replies 3, 6 and 9. It leaves
    // before Damage and is not counted as damaged too.
    if (m_faults.dropEveryNth != 0 && m_replies % m_faults.dropEveryNth == 0) {
        ++m_counts.dropped;
        return false;
    }
    Damage(reply, inside, insideAfter);
    *noise = MakeNoise(m_faults.noiseBytes);
    if (!noise->empty())
        ++m_counts.noiseBefore;
    *latencyMs = m_faults.latencyMs;
    if (*latencyMs != 0)
        ++m_counts.late;
    return true;
}

// Does at most one kind of damage to a reply, the first that is due in the order below. With
// corruptEveryNth 2 and changeByteEveryNth 3, reply 3 gets a changed byte, but reply 6 only the
// corruption. A stray byte goes in after 1 to size - 1 bytes, so it lies truly inside the reply.
void SimController::Damage(Packet* reply, std::vector<uint8_t>* inside, std::size_t* insideAfter)
{
    const auto strikes = [this](unsigned everyNth) {
        // Zero means off, and testing it first also avoids a division by zero.
        return everyNth != 0 && m_replies % everyNth == 0;
    };
    if (strikes(m_faults.corruptEveryNth)) {
        (*reply)[6] = static_cast<uint8_t>((*reply)[6] + 1);
        ++m_counts.badChecksum;
    } else if (strikes(m_faults.changeByteEveryNth)) {
        // Bits flipped by a non-zero mask: the byte is sure to change.
        const std::size_t at = NextRandom() % reply->size();
        const auto mask = static_cast<uint8_t>(1 + NextRandom() % 255);
        (*reply)[at] = static_cast<uint8_t>((*reply)[at] ^ mask);
        ++m_counts.changedByte;
    } else if (strikes(m_faults.strayInsideEveryNth)) {
        *inside = MakeNoise(1);
        *insideAfter = 1 + NextRandom() % (reply->size() - 1);
        ++m_counts.strayInside;
    }
}

std::vector<uint8_t> SimController::MakeNoise(unsigned count)
{
    std::vector<uint8_t> bytes;
    bytes.reserve(count);
    // Counts the bytes kept, not the draws, so a rejected start byte is replaced by another draw.
    // A count of 0 draws nothing and leaves the random sequence where it was.
    while (bytes.size() < count) {
        const auto b = static_cast<uint8_t>(NextRandom());
        // A reply start byte would not be noise but the start of a bogus
        // packet.
        if (b != kReplyStart)
            bytes.push_back(b);
    }
    return bytes;
}

uint32_t SimController::NextRandom()
{
    // A small linear congruential generator: the same noise every run,
    // different from byte to byte. Its high bits are the random ones.
    m_noise = m_noise * 1103515245u + 12345u;
    // The low bits of such a generator repeat quickly, the lowest one simply alternating, and
    // callers that take a remainder would see that pattern.
    return m_noise >> 16;
}

} // namespace sim
