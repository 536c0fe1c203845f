/*
 * Turns an entry kind into fixed text, falling back to a question mark for values outside the
 * enum.
 */
#include "sim/traceentry.h"

namespace sim {

const char* KindName(TraceEntry::Kind kind)
{
    switch (kind) {
    case TraceEntry::Kind::Request: return "request";
    case TraceEntry::Kind::Reply: return "reply";
    case TraceEntry::Kind::Noise: return "noise";
    case TraceEntry::Kind::Raw: return "raw";
    }
    return "?";
}

} // namespace sim
