/*
 * Builds the tool's two help texts as strings and prints nothing itself. ToolHelp joins fixed
 * blocks with two parts fetched on each call: the port naming text and one row a command from
 * Commands(). CommandHelp makes its synopsis from the command's CommandSpec flags, then appends
 * the body that Details picks. The bodies are literals except the one for set, which SetDetails
 * composes around the voltage ranges. Other limits, output lines and exit codes are typed out, so
 * changing them elsewhere means changing the text here too.
 */
#include "helptext.h"

#include "link/portname.h"

#include "parsenumber.h"
#include "setrequest.h"

#include <cstdio>

namespace {

// Ends in mid-line: ToolHelp appends PortNamingHelp() straight after it, at column 20 where the
// other option texts start (2 + 13 + 5 characters). A newline added here would part --port from
// its description.
const char* const kOptionsBeforePort = "Options (before or after the command):\n"
                                       "  --port DEVICE     ";
// Starts with an option of its own, so the port text before it has to end its last line. --log
// stands here twice: as the diagnostics log among the general options and as the poll log under
// monitor.
const char* const kOptions =
    "  --baud N          line rate, 50-4000000 (default 9600)\n"
    "  --retries N       attempts per transaction, and waits per attempt, 0-99 (default 3)\n"
    "  --retry-delay MS  longest wait for a reply, 0-60000 (default 200)\n"
    "  --write-delay MS  pause before a write's read-back, 0-60000 (default 20)\n"
    "  --reset-delay MS  pause after the reset request, 0-60000 (default 40)\n"
    "  --log FILE        keep the diagnostics log in FILE (an existing FILE is moved aside)\n"
    "  --log-level N     0-5 (default 3: outcomes and failures; 4 adds every packet);\n"
    "                    without --log nothing is logged\n"
    "  -h, --help        this text; COMMAND --help describes one command\n"
    "  --version         the version of the tool\n"
    "  --                ends the options (for a FILE that starts with a dash)\n"
    "\n"
    "Command options:\n"
    "  --json            info, throttle, monitor, ports, diff and the get commands: JSON\n"
    "                    instead\n"
    "  --table           throttle: also the 256 table values\n"
    "  --sensor TYPE     throttle-write: also set the throttle sensor type\n"
    "  --interval MS     monitor: the time between polls\n"
    "  --count N         monitor: stop after N polls\n"
    "  --log FILE        monitor: the Monitor's log of the polls, not the diagnostics log\n"
    "  --no-table        diff, restore: leave the throttle table out (it is the slow part)\n"
    "  --dry-run         restore: print the writes it would make, write nothing\n"
    "  --force-model     restore: take a file of another model, if its values fit\n"
    "  --no-backup       upgrade: do not save the parameters before the first write\n";

// The sample threshold line follows from the step of 35/341 V: 166 * 35 / 341 = 17.04, shown as
// 17.0. The exit status list puts the values of ExitCode into words, so the two have to change
// together.
const char* const kLayout =
    "Numbers are decimal or 0x-hexadecimal; volts are decimal, with at most one decimal.\n"
    "\n"
    "Output, on stdout: one item a line, the key first and its values after it, separated\n"
    "by single spaces, numbers in decimal:\n"
    "  model 0 ZL-100\n"
    "  under-voltage 166 17.0 Volts\n"
    "COMMAND --help lists each command's lines. With --json, info, throttle, diff and the\n"
    "get commands print one JSON object on one line instead, monitor one a poll, ports one\n"
    "array. Messages go to stderr, and so does a progress bar during throttle reads and\n"
    "writes and upgrades when stderr is a terminal.\n"
    "\n"
    "Exit status:\n"
    "  0    done\n"
    "  1    the controller did not answer (\"Motor controller is not responding\" on stderr)\n"
    "  2    bad usage or a bad argument (one line on stderr), a parameter-set file\n"
    "       refused (the field named); nothing was sent to the controller, or, where\n"
    "       the connected model decides (set, throttle-write --sensor, restore), only\n"
    "       the reads that found it out\n"
    "  3    local failure: the device cannot be opened, a file cannot be written\n"
    "  4    diff, restore: the controller and the file differ (after a restore: still)\n"
    "  5    upgrade: the controller did not come up in the mode it was brought to (its\n"
    "       bootloader, or after the last word its program)\n"
    "  130  interrupted by SIGINT, SIGTERM or SIGHUP: a wait for a reply ends at once, and\n"
    "       a throttle write says how far it got; monitor ends so\n";

// The threshold ranges over all models come from the model table, so that
// the text cannot drift from what set accepts.
std::string WidestRange(Threshold threshold)
{
    // Gives only the two ends with a hyphen between them; the unit and the words "over all models"
    // are in SetDetails.
    return TenthsText(WidestLowestTenths(threshold)) + "-" +
           TenthsText(WidestHighestTenths(threshold));
}

std::string SetDetails()
{
    // Neighbouring literals merge at compile time, so each + here has a std::string on one side;
    // two literals joined by + would not compile. A step is 35/341 = 0.1026 V, slightly more than
    // a tenth, which is why now and then a tenth falls between two steps and the nearest one is
    // taken.
    return "Sets one Control Panel parameter, in the unit the page shows it in:\n"
           "  max-current     percent, 0-100\n"
           "  under-voltage   volts, the connected model's range (" +
           WidestRange(Threshold::Under) +
           " over all models)\n"
           "  over-voltage    volts, the connected model's range (" +
           WidestRange(Threshold::Over) +
           " over all models)\n"
           "  throttle-up     rate, 0-15\n"
           "  throttle-down   rate, 0-15\n"
           "  brake-current   percent, 0-100\n"
           "  high-pedal-disable  on|off; refused when the controller does not let it\n"
           "                      change (bit 0 of EEPROM 23 clear)\n"
           "  plug-brake          on|off\n"
           "Volts are set to the controller's step (35/341 V) that shows them; a tenth no\n"
           "step shows goes to the nearest step. A threshold that would show the under\n"
           "voltage above the over voltage is refused. Only cells whose content changes are\n"
           "written, each verified by read-back; a switch write composes the byte from both\n"
           "switches, with bits 2-7 as 0.\n"
           "\n"
           "Output:\n"
           "  NAME STORED SHOWN [UNIT]    as info prints it; for a switch: NAME on|off\n"
           "  written CELL...             the EEPROM cells written, or: written none\n";
}

std::string Details(Command command)
{
    // There is no default label, so a compiler that warns about unhandled enumerators can point
    // here when a Command is added. Each text ends with a newline, which CommandHelp counts on
    // when it adds its closing line.
    switch (command) {
    case Command::Info:
        // In the JSON sample the switch byte and the switches have to agree: 2 is bit 1 set and
        // bit 0 clear, which goes with plug-brake true and high-pedal-disable false. STORED and
        // SHOWN can differ even without a unit change, because ShownPosition clamps to the model's
        // range.
        return "Reads the model code (EEPROM 127) and the Control Panel's cells.\n"
               "\n"
               "Output:\n"
               "  model CODE NAME\n"
               "  max-current STORED SHOWN %\n"
               "  under-voltage STORED SHOWN Volts\n"
               "  over-voltage STORED SHOWN Volts\n"
               "  throttle-up STORED SHOWN\n"
               "  throttle-down STORED SHOWN\n"
               "  brake-current STORED SHOWN %\n"
               "  switch-byte VALUE\n"
               "  high-pedal-disable on|off\n"
               "  plug-brake on|off\n"
               "  high-pedal-disable-changeable yes|no\n"
               "STORED is the cell's content (a threshold's 16-bit count), SHOWN the value as\n"
               "the Control Panel shows it: a stored value above the model's range is shown at\n"
               "the range's end. An unknown model code is shown as UNKNOWN.\n"
               "\n"
               "  --json  one object: {\"model\":{\"code\":0,\"name\":\"ZL-100\"},\n"
               "          \"max-current\":{\"stored\":80,\"shown\":80,\"unit\":\"%\"}, ...,\n"
               "          \"switch-byte\":2,\"high-pedal-disable\":false,\"plug-brake\":true,\n"
               "          \"high-pedal-disable-changeable\":true}\n";
    case Command::GetEeprom:
        return "Reads the EEPROM byte at ADDR (0-255).\n"
               "\n"
               "Output:\n"
               "  eeprom ADDR VALUE\n"
               "  --json  {\"memory\":\"eeprom\",\"address\":ADDR,\"value\":VALUE}\n";
    case Command::GetRam:
        // Three cells come back for one address, and the address wraps after 255: from 254 they
        // are 254, 255 and 0. The text form has a line for each cell, JSON one object with an
        // array.
        return "Reads the RAM bytes at ADDR, ADDR + 1 and ADDR + 2 (ADDR 0-255; the cells\n"
               "after 255 are 0 and 1).\n"
               "\n"
               "Output, three lines:\n"
               "  ram ADDR VALUE\n"
               "  --json  {\"memory\":\"ram\",\"address\":ADDR,\"values\":[V0,V1,V2]}\n";
    case Command::GetFlash:
        return "Reads the FLASH word at ADDR (0-65535).\n"
               "\n"
               "Output:\n"
               "  flash ADDR VALUE        VALUE the whole word, 0-65535\n"
               "  --json  {\"memory\":\"flash\",\"address\":ADDR,\"value\":VALUE}\n";
    case Command::SetEeprom:
        return "Writes VALUE (0-255) to the EEPROM byte at ADDR (0-255) and reads it back.\n"
               "\n"
               "Output:\n"
               "  eeprom ADDR VALUE\n";
    case Command::SetFlash:
        return "Writes VALUE (0-65535) to the FLASH word at ADDR (0-65535) and reads it back.\n"
               "\n"
               "Output:\n"
               "  flash ADDR VALUE\n";
    case Command::Set: return SetDetails();
    case Command::Throttle:
        // Code 255 with the name 0-5k has to match the list under throttle-write. The curve line
        // may say Custom, a name throttle-write does not take. The literal that ends in a comma
        // and a space has no newline, so it prints as one line with the next.
        return "Reads the throttle sensor type (EEPROM 22), the table address (EEPROM 0 and 1)\n"
               "and the 256 table entries, and names the curve they make.\n"
               "\n"
               "Output:\n"
               "  sensor CODE NAME    NAME 0-5k, 5k-0, 0-5V, ez-inductive, none or unknown\n"
               "  curve NAME          Linear, SCurve, Progressive, Inductive or Custom\n"
               "  --table  adds 256 lines: entry INDEX VALUE\n"
               "  --json   {\"sensor\":{\"code\":255,\"name\":\"0-5k\"},\"curve\":\"Linear\"}, "
               "with\n"
               "           --table also \"table\":[256 values]\n";
    case Command::ThrottleWrite:
        // The four names repeat kWritable in curvename.cpp by hand, so a curve added there has to
        // be added here. The sensor type is written after the table, but its refusal comes before
        // either write.
        return "Writes CURVE (Linear, SCurve, Progressive or Inductive) into the throttle table,\n"
               "every word verified by read-back.\n"
               "\n"
               "  --sensor TYPE  then sets the sensor type: 0-5k (255), 5k-0 (0), 0-5V (1),\n"
               "                 ez-inductive (2) or none (204), by name or code; refused\n"
               "                 before any write when the controller does not let it change\n"
               "\n"
               "Output:\n"
               "  sensor CODE NAME    with --sensor\n"
               "  curve NAME\n";
    case Command::ExportErrors:
        // The sizes follow from each other: cells 93 to 124 are 32 bytes, which take 64 digits,
        // and the 31 commas between them make 95 characters.
        return "Saves the error history (EEPROM 93-124, newest first from the position in\n"
               "EEPROM 125) to FILE as one line of 32 hexadecimal bytes, \"10,01,08,...\",\n"
               "95 characters and no line end. FILE is checked before the controller is read;\n"
               "its old content is replaced only once the export is complete, and is kept when\n"
               "the controller stops answering.\n"
               "\n"
               "Output:\n"
               "  export written FILE\n"
               "  export empty FILE     the position names no ring cell: FILE is left empty\n";
    case Command::Reset:
        // Says "sent" and no more, since without an answer the request itself cannot show whether
        // it arrived.
        return "Sends the reset request; the controller does not answer it.\n"
               "\n"
               "Output:\n"
               "  reset sent\n";
    case Command::Monitor:
        return "Polls the live values in the controller's RAM, as the Monitor page does, and\n"
               "prints a line a poll as it goes, until interrupted (Ctrl+C ends the wait or\n"
               "the read at once, exit 130). GAUGE is throttle, temperature, battery-voltage,\n"
               "output-current, battery-current or error-flags; all six when none is named.\n"
               "battery-current also reads the throttle and the output current.\n"
               "\n"
               "  --interval MS  from the start of one poll to the next, 0-3600000 (default\n"
               "                 1000; 0 polls back to back)\n"
               "  --count N      stop after N polls\n"
               "  --log FILE     also record the polls in FILE in the Monitor's log format\n"
               "                 (an existing FILE is moved aside)\n"
               "\n"
               "Output, one line a poll:\n"
               "  TIME throttle 50 % temperature 31.5 \u00B0C battery-voltage 36.2 Volts ...\n"
               "       error-flags 0x00\n"
               "TIME is local time, 2026-12-24T09:31:07.250.\n"
               "  --json  {\"time\":\"...\",\"throttle\":50,\"temperature\":31.5,...,"
               "\"error-flags\":\"0x00\"}\n";
    case Command::Backup:
        // A value outside the model's range gives a warning and not a failure: the file records
        // what the controller holds, although restore will refuse it.
        return "Saves the controller's settings to FILE as a parameter set: the model, the six\n"
               "Control Panel parameters, the switch byte, the throttle sensor type and the\n"
               "256-entry throttle table with its curve, in JSON (see the README). FILE is\n"
               "checked before the controller is read, and replaced whole once the reading is\n"
               "complete; it keeps its old content when the controller stops answering.\n"
               "\n"
               "Output:\n"
               "  backup written FILE\n"
               "  model CODE NAME\n"
               "  curve NAME\n"
               "  warning FIELD: WHY: restore will refuse this file   the controller holds a\n"
               "                 value outside its model's range; the file records it as is\n";
    case Command::Diff:
        // When the table is left out, "equal" covers only the rest: true next to
        // "table_compared":false says nothing about the 256 entries, so a script that needs the
        // table has to look at both fields.
        return "Compares the controller with the parameter set in FILE. FILE is read and\n"
               "checked in full before the port is opened. The throttle table is read only\n"
               "when FILE holds one.\n"
               "\n"
               "  --no-table  do not read or compare the table\n"
               "\n"
               "Output:\n"
               "  model differs: controller CODE NAME, file CODE NAME   when they do\n"
               "  differs WHAT: controller VALUE, file VALUE           one a difference, in\n"
               "                                                       the Control Panel's units\n"
               "  no differences\n"
               "  table not compared (--no-table)\n"
               "Exit status 0 when equal, 4 when they differ.\n"
               "  --json  {\"equal\":false,\"model\":{\"controller\":{...},\"file\":{...}},\n"
               "          \"differences\":[{\"what\":...,\"controller\":...,\"file\":...}],\n"
               "          \"table_compared\":true}\n";
    case Command::Restore:
        // The threshold order depends on the direction of the change. Going from 17 and 20 volts
        // to 25 and 30, the over voltage has to go first, or 25 would stand above 20 for a while;
        // going back, the under voltage goes first for the same reason. Exit status 4 speaks of
        // the comparison after the writes, so differences that were found and removed end with 0.
        return "Makes the controller equal to the parameter set in FILE: reads and compares as\n"
               "diff does, then writes only the cells that differ, in the Control Panel's order\n"
               "(the two thresholds in the order that never shows the under voltage above the\n"
               "over voltage), then the sensor type, then the throttle table when it differs,\n"
               "each verified by read-back; then reads the controller again and compares. A\n"
               "file of another model, or with a value outside the controller's own ranges, is\n"
               "refused before any write (exit 2). Settings the controller does not let change\n"
               "(bit 0 of EEPROM 23 clear) are skipped.\n"
               "\n"
               "  --dry-run      print the writes, send nothing but the reads\n"
               "  --no-table     do not read, compare or write the table\n"
               "  --force-model  take a file of another model when every value fits this one's\n"
               "\n"
               "Output:\n"
               "  written WHAT          one an item written\n"
               "  not written WHAT      when the controller stopped answering or the restore was\n"
               "                        interrupted\n"
               "  skipped WHAT: this controller does not let it change\n"
               "  no differences remain, or: differs WHAT: controller VALUE, file VALUE\n"
               "  --dry-run: would write WHAT: eeprom CELL VALUE, would write Throttle Table:\n"
               "             256 flash words (CURVE -> CURVE), or: nothing to write\n"
               "Exit status 0 when nothing differs afterwards, 4 when something still does.\n";
    case Command::Upgrade:
        // The order of the two word 2 writes is what makes an interrupted upgrade repeatable:
        // 0x2A00 goes in before the program words and 0x2A03 only after them, so a controller
        // stopped in between stays in its bootloader. Writing the file's own word 2 on the way
        // would overwrite that mark.
        return "Loads new firmware into the controller from an Intel HEX FILE (data records\n"
               "and one end-of-file record). FILE is read once and checked in full before\n"
               "any port is opened; every controller gets those same bytes. Then, for each\n"
               "--port at once: the parameters and throttle table are saved to\n"
               "Logs/upgrade-backup-PORT-TIME.json (a backup that cannot be written stops the\n"
               "upgrade before anything is written), the controller is brought into its\n"
               "bootloader (FLASH word 2 := 0x2A00, reset), every word of FILE is written and\n"
               "verified, and last FLASH word 2 := 0x2A03 and a reset start the new program.\n"
               "The file's own word 2 is never written. A controller found in its bootloader\n"
               "(an upgrade that was interrupted) is written at once, without a reset. An\n"
               "interrupt stops the writing at the next line and leaves the controller in\n"
               "its bootloader; upgrade again to finish.\n"
               "\n"
               "  --no-backup  do not save the parameters first\n"
               "\n"
               "Output, with one --port:\n"
               "  Parameters saved to FILE\n"
               "  controller is in its bootloader: writing without reset\n"
               "  Upgrade successful: N words written and verified\n"
               "  (on stderr) Upgrade failed: WHY, or Upgrade incomplete: WHY\n"
               "With several, one progress line each on stderr, then a table on stdout:\n"
               "  PORT  OUTCOME  WORDS  SECONDS   one line a port, then PORT: NOTE lines\n"
               "Exit status 0 only when every controller was upgraded; otherwise that of the\n"
               "first that was not (1 no answer, 2 file refused, 3 reset or backup failed,\n"
               "5 wrong mode, 130 interrupted).\n";
    case Command::CheckHex:
        // Status 2 is also what upgrade gives for a refused file, so a script can branch on the
        // same number for both commands.
        return "Checks an Intel HEX FILE exactly as upgrade does before it writes, and touches\n"
               "no controller.\n"
               "\n"
               "Output:\n"
               "  FILE: verified: N words, FLASH 0xAAAA-0xBBBB\n"
               "  FILE: refused: line N: ERROR - WHY   (exit status 2)\n";
    case Command::Ports:
        // The USB ids are JSON strings because they are hexadecimal, and 0403 as a number would
        // lose its leading zero.
        return "Lists the serial devices the system knows of, with what it knows of each: the\n"
               "USB product name, vendor and product id and serial number of an adapter. No\n"
               "controller is needed and nothing is written to any port. A pseudo-terminal\n"
               "(such as dynaskop-sim's) is never listed; --port takes any path all the same.\n"
               "\n"
               "Output, one line a port:\n"
               "  /dev/ttyUSB0  FT232R USB UART (0403:6001, serial A10K1ABC)\n"
               "  no serial ports found     when there are none (exit status 0)\n"
               "  --json  [{\"path\":\"/dev/ttyUSB0\",\"description\":\"FT232R USB UART\",\n"
               "          \"manufacturer\":\"FTDI\",\"serial_number\":\"A10K1ABC\",\n"
               "          \"usb_vendor_id\":\"0403\",\"usb_product_id\":\"6001\",\n"
               "          \"transport\":\"usb\"}]\n"
               "          an id not known is null; transport is usb, native or bluetooth\n";
    }
    // Reached only by a value that is no enumerator, as each of the 18 has a case above. Without
    // this line such a value would run off the end of the function, which is undefined behaviour.
    return "";
}

} // namespace

// A const at namespace scope is local to its file by default; the extern declaration in
// helptext.h, included above, is what lets other files link to this one.
const char kToolSynopsis[] = "dynaskop-cli [OPTION]... COMMAND [ARG]...";

std::string ToolHelp()
{
    std::string text = std::string("Usage: ") + kToolSynopsis + "\n" +
                       "Service tool for Korvane motor controllers on a serial line.\n\n";
    text += kOptionsBeforePort;
    text += PortNamingHelp();
    text += kOptions;
    text += "\nCommands:\n";
    for (const CommandSpec& spec : Commands()) {
        // Holds 159 characters and the terminator. The indent, a 25-column synopsis and a space
        // take 28 and the newline one, which leaves 130 for the summary. snprintf cuts a longer
        // row at its end, and the newline is lost with it.
        char line[160];
        const std::string synopsis = std::string(spec.name) + " " + spec.arguments;
        // The width of 25 is a minimum: a longer synopsis is printed whole and pushes its summary
        // to the right. The padding also hides the trailing space of a command without arguments.
        std::snprintf(line, sizeof line, "  %-25s %s\n", synopsis.c_str(), spec.summary);
        text += line;
    }
    text += "\n";
    text += kLayout;
    return text;
}

std::string CommandHelp(Command command)
{
    const CommandSpec& spec = GetCommand(command);
    std::string text = std::string("Usage: dynaskop-cli [options] ") + spec.name;
    // Looks at the first character, so arguments has to point at a string, "" for none, and must
    // not be null.
    if (*spec.arguments)
        text += std::string(" ") + spec.arguments;
    // The order of these tests is the order of the options in the synopsis: with takesNoTable and
    // takesJson set it ends in "[--no-table] [--json]". A new option flag in CommandSpec needs its
    // own test here to show up.
    if (spec.takesSensor)
        text += " [--sensor TYPE]";
    if (spec.takesTable)
        text += " [--table]";
    if (spec.takesRestore)
        text += " [--dry-run] [--force-model]";
    if (spec.takesNoTable)
        text += " [--no-table]";
    // This --log FILE is the poll log; the diagnostics log of the same name belongs to the
    // "[options]" before the command.
    if (spec.takesPolling)
        text += " [--interval MS] [--count N] [--log FILE]";
    if (spec.takesNoBackup)
        text += " [--no-backup]";
    if (spec.takesJson)
        text += " [--json]";
    text += "\n";
    // The body ends its own last line, so the newline that opens the next literal leaves an empty
    // line between them.
    text += Details(command);
    text += "\nSee dynaskop-cli --help for the options and the exit status.\n";
    return text;
}
