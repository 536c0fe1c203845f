/*
 * Turns the program's arguments into a CommandLine, or stops at the first bad one with a reason in
 * *error. Each pass of the loop takes one option, splits off a value attached with '=', and lets a
 * chain of name comparisons pick a small lambda that fetches, converts and stores the value. The
 * lambdas share the loop index, so a value given as a separate argument is consumed along with its
 * option. The usage text below is plain text that nothing ties to the chain, so a new option has
 * to be added in both places.
 */
#include "sim/commandline.h"

#include "sim/parsenumber.h"

#include <limits>

namespace sim {

namespace {

// Splits at the first '=' and parses each half against its own limit: "0x10=5" gives address 16
// and value 5. *cell is written only after both halves have parsed.
bool ParseCell(const std::string& text, unsigned long maxAddress, unsigned long maxValue,
               CommandLine::Cell* cell)
{
    const std::size_t eq = text.find('=');
    if (eq == std::string::npos)
        return false;
    unsigned long address = 0;
    unsigned long value = 0;
    if (!ParseNumber(text.substr(0, eq), maxAddress, &address) ||
        !ParseNumber(text.substr(eq + 1), maxValue, &value))
        return false;
    // The casts keep the whole number only while both limits fit in 16 bits; the calls below pass
    // 0xFF or 0xFFFF.
    cell->address = static_cast<uint16_t>(address);
    cell->value = static_cast<uint16_t>(value);
    return true;
}

} // namespace

bool ParseCommandLine(const std::vector<std::string>& args, CommandLine* out, std::string* error)
{
    // Results gather here and are moved to *out at the very end, so a failed parse leaves the
    // caller's object as it was.
    CommandLine cl;
    // ParseNumber works in unsigned long, which can be wider than unsigned; this limit lets the
    // cast in the number lambda keep the value.
    const unsigned long kUnsignedMax = std::numeric_limits<unsigned>::max();
    // An index and not a range loop, because takeValue moves i on when it consumes the next
    // argument.
    for (std::size_t i = 0; i < args.size(); ++i) {
        std::string name = args[i];
        std::string value;
        bool hasValue = false;
        // rfind from position 0 tests for the "--" prefix. The split is at the first '=', so
        // "--eeprom=4=80" becomes name "--eeprom" and value "4=80", which ParseCell splits again.
        if (const std::size_t eq = name.find('=');
            name.rfind("--", 0) == 0 && eq != std::string::npos) {
            // The value has to be copied out before the next line cuts it off the name.
            value = name.substr(eq + 1);
            name = name.substr(0, eq);
            hasValue = true;
        }
        // An attached value wins, even an empty one. Otherwise the next argument is taken whatever
        // it looks like: after "--link", the word "--frozen" is a path. Fails only when the
        // arguments have run out.
        const auto takeValue = [&]() {
            if (hasValue)
                return true;
            if (i + 1 >= args.size())
                return false;
            value = args[++i];
            return true;
        };
        const auto needValue = [&](const char* what) {
            if (takeValue())
                return true;
            *error = "option " + name + " needs " + what;
            return false;
        };
        // The target changes only after the text has parsed, and a repeated option overwrites the
        // earlier number.
        const auto number = [&](unsigned* target) {
            if (!needValue("a number"))
                return false;
            unsigned long v = 0;
            if (!ParseNumber(value, kUnsignedMax, &v)) {
                *error = "option " + name + ": '" + value + "' is not a number";
                return false;
            }
            *target = static_cast<unsigned>(v);
            return true;
        };
        // Appends, so repeating an option adds cells in the order given and keeps duplicates. The
        // limits also go into the message: "--eeprom 300=1" is refused with ADDR 0-255 and VALUE
        // 0-255.
        const auto cell = [&](unsigned long maxAddress, unsigned long maxValue,
                              std::vector<CommandLine::Cell>* cells) {
            if (!needValue("ADDR=VALUE"))
                return false;
            CommandLine::Cell c{};
            if (!ParseCell(value, maxAddress, maxValue, &c)) {
                *error = "option " + name + ": '" + value + "' is not ADDR=VALUE with ADDR 0-" +
                         std::to_string(maxAddress) + " and VALUE 0-" + std::to_string(maxValue);
                return false;
            }
            cells->push_back(c);
            return true;
        };
        // An empty path is accepted: "--link=" stores the same empty string the field has by
        // default.
        const auto path = [&](std::string* target) {
            if (!needValue("a path"))
                return false;
            *target = value;
            return true;
        };
        // "--frozen=1" is refused here, while in "--frozen 1" the 1 is left for the next pass and
        // fails there as an unknown option.
        const auto flag = [&](bool* target) {
            if (hasValue) {
                *error = "option " + name + " takes no value";
                return false;
            }
            *target = true;
            return true;
        };

        bool ok;
        // Every branch must set ok, which starts without a value. The last branch quotes args[i]
        // rather than name so that an attached value shows in the message; i still points at the
        // option there, as no value has been taken.
        if (name == "--link")
            ok = path(&cl.linkPath);
        else if (name == "--load")
            ok = path(&cl.loadPath);
        else if (name == "--save")
            ok = path(&cl.savePath);
        else if (name == "--trace")
            ok = path(&cl.tracePath);
        else if (name == "--frozen")
            ok = flag(&cl.frozen);
        else if (name == "--exit-on-eof")
            ok = flag(&cl.exitOnEof);
        else if (name == "--silent")
            ok = flag(&cl.faults.silent);
        else if (name == "--no-stick")
            ok = flag(&cl.faults.writesDoNotStick);
        else if (name == "--wrong-address")
            ok = flag(&cl.faults.wrongAddress);
        else if (name == "--drop")
            ok = number(&cl.faults.dropEveryNth);
        else if (name == "--corrupt")
            ok = number(&cl.faults.corruptEveryNth);
        else if (name == "--noise") {
            // The range check below tests ok first, so that the message of a failed number is not
            // replaced.
            ok = number(&cl.faults.noiseBytes);
            // Every reply carries that many bytes before it; beyond this the
            // line thread would only be allocating.
            if (ok && cl.faults.noiseBytes > 65535) {
                *error = "option --noise: at most 65535 bytes";
                ok = false;
            }
        } else if (name == "--latency")
            ok = number(&cl.faults.latencyMs);
        else if (name == "--baud")
            ok = number(&cl.faults.baudRate);
        else if (name == "--reboot")
            ok = number(&cl.faults.rebootMs);
        else if (name == "--eeprom")
            ok = cell(0xFF, 0xFF, &cl.eeprom);
        else if (name == "--ram")
            ok = cell(0xFF, 0xFF, &cl.ram);
        else if (name == "--flash")
            ok = cell(0xFFFF, 0xFFFF, &cl.flash);
        else {
            *error = "unknown option '" + args[i] + "'";
            ok = false;
        }
        if (!ok)
            return false;
    }
    *out = std::move(cl);
    return true;
}

// A const at namespace scope is private to its file unless already declared extern; the
// declaration in the header is what lets other files link to it. The wording repeats the first
// line of UsageText.
const char* const kSynopsis = "dynaskop-sim [OPTION]...";

const char* UsageText()
{
    // The adjacent literals join into one string with static lifetime, so the caller must not free
    // it.
    return "Usage: dynaskop-sim [OPTION]...\n"
           "Plays a Korvane motor controller on a pseudo-terminal. The first line on\n"
           "stdout is 'PTY <slave path>'; open that path as the tool's serial port.\n"
           "Runs until SIGINT, SIGTERM or SIGHUP, then exits 0.\n"
           "\n"
           "  --link PATH          keep a symlink to the slave at PATH (removed at exit)\n"
           "  --load FILE          start from the memory images in FILE (JSON)\n"
           "  --save FILE          write the memory images to FILE at exit\n"
           "  --eeprom ADDR=VALUE  set an EEPROM byte after loading (repeatable)\n"
           "  --ram ADDR=VALUE     set a RAM byte after loading (repeatable)\n"
           "  --flash ADDR=VALUE   set a FLASH word after loading (repeatable)\n"
           "  --frozen             keep the live RAM values still\n"
           "  --trace FILE         append one line per request, reply, noise or raw send\n"
           "  --exit-on-eof        also end when stdin reaches end of file\n"
           "  -h, --help           show this text and exit\n"
           "  --version            show the version and exit\n"
           "Faults:\n"
           "  --silent             hear requests but never answer\n"
           "  --drop N             leave out every N-th reply\n"
           "  --corrupt N          give every N-th reply a wrong checksum\n"
           "  --noise N            send N junk bytes (never 0xB5) before every reply\n"
           "  --latency MS         wait MS milliseconds before each reply\n"
           "  --no-stick           accept writes but leave memory unchanged\n"
           "  --wrong-address      answer for the next address instead of the one asked\n"
           "  --baud N             pace the line at N baud, 10 bits a byte (0: no pacing)\n"
           "  --reboot MS          ignore requests for MS milliseconds after a reset\n"
           "Numbers are decimal or 0x-hexadecimal.\n";
}

} // namespace sim
