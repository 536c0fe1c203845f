// The bytes the reader thread hands the reply assembler, as the line
// brings them: every packet it calls accepted starts with the reply byte,
// carries its checksum and a read op, and one it refuses has the fault it
// is refused for. The first input byte sets how often the assembler starts
// afresh, as the link does when it discards stale input before a request.
#include "fuzz/fuzzcheck.h"
#include "link/packet.h"
#include "link/replyassembler.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    const unsigned resetEvery = data[0];
    ReplyAssembler assembler;
    for (size_t i = 1; i < size; ++i) {
        if (resetEvery != 0 && i % resetEvery == 0)
            assembler.Reset();
        const ReplyAssembler::Outcome outcome = assembler.Take(data[i]);
        FUZZ_CHECK(assembler.Position() < kPacketSize);
        if (outcome == ReplyAssembler::Outcome::Incomplete)
            continue;
        const Packet& packet = assembler.Last();
        FUZZ_CHECK(packet[0] == kReplyStart);
        FUZZ_CHECK(packet[6] == data[i]);
        // The receiver check worked out here from the bytes: the seven add
        // up to 0 (modulo 256), and the op is one a reply may carry.
        unsigned sum = 0;
        for (size_t b = 0; b < kPacketSize; ++b)
            sum += packet[b];
        const bool sealed = (sum & 0xFF) == 0;
        const bool readOp = packet[1] == 0 || packet[1] == 2 || packet[1] == 4;
        switch (outcome) {
        case ReplyAssembler::Outcome::Accepted: FUZZ_CHECK(sealed && readOp); break;
        case ReplyAssembler::Outcome::BadChecksum: FUZZ_CHECK(!sealed); break;
        case ReplyAssembler::Outcome::BadCommand: FUZZ_CHECK(sealed && !readOp); break;
        case ReplyAssembler::Outcome::Incomplete: break;
        }
    }
    return 0;
}
