/*
 * Reads and writes the controller's throttle table entry by entry over the link. Read and both
 * writes first fetch the table's address, then walk the indexes upwards, with GoOn asking the sink
 * between entries. Both writes share WriteEntries, which keeps its progress in a Written as it
 * goes, so that the result is right wherever the loop ends.
 */
#include "model/throttletable.h"

#include "link/link.h"
#include "link/zelexception.h"
#include "model/eepromcells.h"

std::string ThrottleTable::Written::RewrittenText(const std::string& table) const
{
    // A non-empty table must end in a space, as it is joined directly to "entry". Entries are
    // written in rising order, so last equals entries - 1 only when there is no gap: after entries
    // 0, 1 and 2, last is 2 and entries is 3.
    std::string text;
    if (entries == 0)
        text = "no " + table + "entry rewritten";
    else if (!differing || last == entries - 1)
        text = table + "entries 0-" + std::to_string(entries - 1) + " rewritten";
    else if (entries == 1)
        text = table + "entry " + std::to_string(last) + " rewritten";
    else
        text = "the " + std::to_string(entries) + " differing " + table + "entries up to entry " +
               std::to_string(last) + " rewritten";
    if (perhaps)
        text += ", entry " + std::to_string(differing ? pending : entries) + " perhaps";
    return text;
}

std::string ThrottleTable::Written::PartialText(const std::string& table) const
{
    return RewrittenText(table) + ", the rest as they were";
}

uint16_t ThrottleTable::ReadAddress()
{
    uint8_t low = 0;
    uint8_t high = 0;
    m_link.GetEeprom(eeprom::kThrottleTableLow, low);
    m_link.GetEeprom(eeprom::kThrottleTableHigh, high);
    // A low byte of 0x20 and a high byte of 0x1F give 0x1F20.
    return static_cast<uint16_t>(high * 256 + low);
}

bool ThrottleTable::Read(CurveList& curves, ProgressSink* progress)
{
    Begin(progress);
    // Cleared before the first transaction, so a failure while reading the address leaves zeros
    // too, not the previous values.
    curves.ClearCustom();
    ThrottleCurve::Table& values = curves.CustomValues();
    try {
        const uint16_t address = ReadAddress();
        for (int i = 0; i < ThrottleCurve::kEntries; ++i) {
            uint16_t word = 0;
            // The cast wraps the sum: 0xFFF0 + 0x20 reads word 0x0010.
            m_link.GetFlash(static_cast<uint16_t>(address + i), word);
            // The high byte is the controller's instruction around the
            // value, not part of it: whatever it holds, the value is the
            // low byte.
            values[static_cast<std::size_t>(i)] = static_cast<uint8_t>(word & 0xFF);
            // Asked after the entry is stored, so a stop at entry 16 leaves 17 entries read.
            if (!GoOn(i, progress))
                return false;
        }
    } catch (const CCancelledException&) {
        return false;
    }
    return true;
}

ThrottleTable::Written ThrottleTable::Write(const ThrottleCurve& curve, ProgressSink* progress)
{
    return WriteEntries(curve, nullptr, progress);
}

ThrottleTable::Written ThrottleTable::WriteDiffering(const ThrottleCurve& curve,
                                                     const ThrottleCurve::Table& held,
                                                     ProgressSink* progress)
{
    return WriteEntries(curve, &held, progress);
}

ThrottleTable::Written ThrottleTable::WriteEntries(const ThrottleCurve& curve,
                                                   const ThrottleCurve::Table* held,
                                                   ProgressSink* progress)
{
    Begin(progress);
    Written written;
    written.differing = held != nullptr;
    // Without held every entry counts as differing, which makes the same loop write the whole
    // table.
    const auto differs = [&](int i) {
        const std::size_t index = static_cast<std::size_t>(i);
        return held == nullptr || (*held)[index] != curve.Values()[index];
    };
    // Gives kEntries when no differing entry is left. With differences at 40 and 133 only, pending
    // goes 40, 133, 256.
    const auto next = [&](int from) {
        while (from < ThrottleCurve::kEntries && !differs(from))
            ++from;
        return from;
    };
    written.pending = next(0);
    // Until the address is read no FLASH word has gone out, so an end there
    // leaves no entry perhaps written.
    bool addressRead = false;
    try {
        // A table that already holds the curve needs no address either.
        const uint16_t address = written.pending < ThrottleCurve::kEntries ? ReadAddress() : 0;
        addressRead = true;
        // Walks the agreeing entries too, so the sink can still cancel after the last differing
        // entry has been written.
        for (int i = 0; i < ThrottleCurve::kEntries; ++i) {
            if (differs(i)) {
                m_link.SetFlash(static_cast<uint16_t>(address + i),
                                Word(curve.Values()[static_cast<std::size_t>(i)]));
                // Reached only when SetFlash returned. If it throws, entries and last leave this
                // entry out and pending still names it.
                ++written.entries;
                written.last = i;
                written.pending = next(i + 1);
            }
            // This stop falls between two transactions, so perhaps stays false, unlike after a
            // cancel that the link throws.
            if (!GoOn(i, progress)) {
                written.end = Written::End::Cancelled;
                return written;
            }
        }
    } catch (const CCancelledException&) {
        written.end = Written::End::Cancelled;
        written.perhaps = addressRead;
    } catch (const CZelException&) {
        written.end = Written::End::NotResponding;
        written.perhaps = addressRead;
    }
    return written;
}

int ThrottleTable::DifferingEntries(const ThrottleCurve::Table& one,
                                    const ThrottleCurve::Table& other)
{
    int differing = 0;
    for (std::size_t i = 0; i < one.size(); ++i)
        differing += one[i] != other[i] ? 1 : 0;
    return differing;
}

void ThrottleTable::Begin(ProgressSink* progress)
{
    if (progress != nullptr)
        progress->SetRange(0, ThrottleCurve::kEntries);
}

bool ThrottleTable::GoOn(int entry, ProgressSink* progress)
{
    // At entry 17 the remainder is 1 and the sink is not asked, so a stop requested then is seen
    // after entry 32.
    if (progress == nullptr || entry % kProgressInterval != 0)
        return true;
    progress->SetPos(entry);
    progress->PumpMessages();
    return !progress->IsCancelled();
}
