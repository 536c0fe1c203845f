/*
 * Copies the 256-entry throttle table between the controller's FLASH and a curve. Read and Write
 * fetch the table's address first, then go word by word, counting each finished entry in m_done
 * before GoOn may stop them.
 */
#include "throttletable.h"

#include "eepromcells.h"
#include "link/link.h"

uint16_t ThrottleTable::ReadAddress()
{
    uint8_t low = 0;
    uint8_t high = 0;
    m_link.GetEeprom(eeprom::kThrottleTableLow, low);
    m_link.GetEeprom(eeprom::kThrottleTableHigh, high);
    // Low 0x10 and high 0x1F give 31 * 256 + 16 = 7952.
    return static_cast<uint16_t>(high * 256 + low);
}

bool ThrottleTable::Read(CurveList& curves, ProgressSink* progress)
{
    m_done = 0;
    curves.ClearCustom();
    ThrottleCurve::Table& values = curves.CustomValues();
    const uint16_t address = ReadAddress();
    for (int i = 0; i < ThrottleCurve::kEntries; ++i) {
        uint16_t word = 0;
        // The cast wraps the sum at 65536: address 65535 with i = 1 reads word 0.
        m_link.GetFlash(static_cast<uint16_t>(address + i), word);
        // The high byte is the controller's instruction around the value,
        // not part of it: whatever it holds, the value is the low byte.
        values[static_cast<std::size_t>(i)] = static_cast<uint8_t>(word & 0xFF);
        // Counted before GoOn is asked: a stop at entry 16 leaves m_done at 17, as that entry is
        // already read.
        m_done = i + 1;
        if (!GoOn(i, progress))
            return false;
    }
    return true;
}

bool ThrottleTable::Write(const ThrottleCurve& curve, ProgressSink* progress)
{
    m_done = 0;
    const uint16_t address = ReadAddress();
    for (int i = 0; i < ThrottleCurve::kEntries; ++i) {
        m_link.SetFlash(static_cast<uint16_t>(address + i),
                        Word(curve.Values()[static_cast<std::size_t>(i)]));
        m_done = i + 1;
        if (!GoOn(i, progress))
            return false;
    }
    return true;
}

bool ThrottleTable::GoOn(int entry, ProgressSink* progress)
{
    if (progress == nullptr || entry % kProgressInterval != 0)
        return true;
    progress->SetPos(entry);
    progress->PumpMessages();
    return !progress->IsCancelled();
}
