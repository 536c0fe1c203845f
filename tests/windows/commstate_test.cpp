// The line settings in Windows' device-control record, both ways.
#include "link/commstate.h"

#include <gtest/gtest.h>

namespace {

LineSettings Line(uint32_t baud, uint8_t size, uint8_t parity, uint8_t stop, bool xon, uint8_t rts)
{
    LineSettings s;
    s.baudRate = baud;
    s.byteSize = size;
    s.parity = parity;
    s.stopBits = stop;
    s.outXonXoff = xon;
    s.rtsControl = rts;
    return s;
}

} // namespace

TEST(CommState, RawLineIsBinary9600EightNoneOneWithEverythingElseOff)
{
    DCB dcb{};
    dcb.DCBlength = sizeof dcb;
    // Spoils the record first, so that the checks below prove SetRaw clears these fields rather
    // than finding them zero already.
    dcb.fOutX = dcb.fInX = dcb.fOutxCtsFlow = dcb.fNull = dcb.fAbortOnError = TRUE;
    dcb.XonChar = 0x11;
    dcb.EofChar = 0x1A;
    dcb.fRtsControl = RTS_CONTROL_HANDSHAKE;
    serialline::SetRaw(dcb);
    // SetRaw must leave the length alone, since Windows expects the size of the structure in it.
    EXPECT_EQ(dcb.DCBlength, sizeof dcb);
    EXPECT_EQ(dcb.BaudRate, 9600u);
    EXPECT_EQ(dcb.ByteSize, 8);
    EXPECT_EQ(dcb.Parity, NOPARITY);
    EXPECT_EQ(dcb.StopBits, ONESTOPBIT);
    EXPECT_TRUE(dcb.fBinary);
    EXPECT_FALSE(dcb.fParity || dcb.fOutxCtsFlow || dcb.fOutxDsrFlow || dcb.fDsrSensitivity ||
                 dcb.fOutX || dcb.fInX || dcb.fErrorChar || dcb.fNull || dcb.fAbortOnError);
    EXPECT_EQ(dcb.fDtrControl, static_cast<DWORD>(DTR_CONTROL_DISABLE));
    EXPECT_EQ(dcb.fRtsControl, static_cast<DWORD>(RTS_CONTROL_DISABLE));
    EXPECT_EQ(dcb.XonLim, 0);
    EXPECT_EQ(dcb.XoffLim, 0);
    EXPECT_EQ(dcb.ErrorChar + dcb.EofChar + dcb.EvtChar, 0);
    // Windows refuses a record whose two are the same.
    EXPECT_EQ(dcb.XonChar, 0x11);
    // Starts as zero here, unlike XonChar, so SetRaw has to supply it.
    EXPECT_EQ(dcb.XoffChar, 0x13);
}

TEST(CommState, EverySettingGoesIntoTheRecordAndComesBack)
{
    // Between them the cases use parity 0 to 4, byte sizes 5 to 8 and RTS modes 0 to 3. The baud
    // rates differ so that a failure message tells which case broke.
    const LineSettings cases[] = {
        Line(9600, 8, 0, 0, false, 0), Line(19200, 7, 2, 2, false, 1),
        Line(2400, 8, 3, 0, true, 2),  Line(256000, 5, 4, 2, false, 3),
        Line(14400, 6, 1, 0, true, 0),
    };
    for (const LineSettings& s : cases) {
        // A new record for each case keeps bits set by one from hiding an error in the next.
        DCB dcb{};
        dcb.DCBlength = sizeof dcb;
        serialline::SetRaw(dcb);
        serialline::Encode(s, dcb);
        EXPECT_EQ(serialline::Decode(dcb), s) << s.baudRate;
        // Both sides are reduced to yes or no: parity 3 must switch fParity on, and parity 0 must
        // leave it off.
        EXPECT_EQ(dcb.fParity != 0, s.parity != 0) << s.baudRate;
        // Output is never held for CTS or DSR, whatever the RTS mode.
        EXPECT_FALSE(dcb.fOutxCtsFlow || dcb.fOutxDsrFlow || dcb.fInX) << s.baudRate;
        EXPECT_EQ(dcb.XonChar, 0x11);
        EXPECT_EQ(dcb.XoffChar, 0x13);
    }
}
