/*
 * Turns a memory address, and for the set commands a value, into one link call each and prints the
 * cells involved. Every descriptor follows the same path: its read step parses the words into
 * MemoryArguments with a range fitting that memory, and its run step makes the call and hands the
 * result to Print. The run steps depend on that order, since the EEPROM and RAM ones narrow the
 * address to 8 bits without checking it again. A run step reaches Print only when its link call
 * has returned normally, so a call that throws leaves no output line.
 */
#include "cli/memorycommands.h"

#include "cli/argumentvalue.h"
#include "cli/memoryformat.h"
#include "link/link.h"

#include <string>
#include <vector>

namespace {

using Words = std::vector<std::string>;

// The set commands offer no JSON option, so their json flag keeps its default of false and they
// come out here as text.
void Print(const MemoryArguments& arguments, Memory memory, const std::vector<uint16_t>& values,
           const CommandContext& context)
{
    context.out << (arguments.json ? MemoryJson(memory, arguments.address, values)
                                   : MemoryText(memory, arguments.address, values));
}

// ADDR, and VALUE where the command writes, each in the range of the cell.
void ReadAddress(MemoryArguments& arguments, const std::string& command, const Words& words,
                 unsigned long maximum)
{
    // The cast to 16 bits loses nothing as long as maximum is at most 0xFFFF, which holds for both
    // limits used below. words[0] is taken without a size check, so a command using this must
    // declare at least one argument.
    arguments.address = static_cast<uint16_t>(NumberValue(command + " ADDR", words[0], 0, maximum));
}

void ReadAddressAndValue(MemoryArguments& arguments, const std::string& command, const Words& words,
                         unsigned long maximum)
{
    // One maximum serves both words, because a cell's address and its content have the same width
    // in the two memories that can be written: 0xFF twice for EEPROM, 0xFFFF twice for FLASH. A
    // memory with differing widths would need a second limit.
    ReadAddress(arguments, command, words, maximum);
    arguments.value = static_cast<uint16_t>(NumberValue(command + " VALUE", words[1], 0, maximum));
}

} // namespace

const CommandDescriptor& GetEepromCommand()
{
    // A function-local static is built once, on the first call, and lives until the program ends,
    // so callers may keep the reference. The other descriptors here do the same.
    static const CommandDescriptor spec = MakeCommand<MemoryArguments>({
        .name = "get-eeprom",
        .arguments = "ADDR",
        .argumentCount = 1,
        .summary = "read one EEPROM byte",
        .options = {JsonOption(&MemoryArguments::json)},
        .details = "Reads the EEPROM byte at ADDR (0-255).\n"
                   "\n"
                   "Output:\n"
                   "  eeprom ADDR VALUE\n"
                   "  --json  {\"memory\":\"eeprom\",\"address\":ADDR,\"value\":VALUE}\n",
        .read = [](MemoryArguments& arguments,
                   const Words& words) { ReadAddress(arguments, "get-eeprom", words, 0xFF); },
        .run =
            [](const MemoryArguments& arguments, const CommandContext& context) {
                uint8_t value = 0;
                // The cast drops nothing because the read step has already limited the address to
                // 0xFF.
                context.Link().GetEeprom(static_cast<uint8_t>(arguments.address), value);
                // The braces make a vector holding one element, the byte widened to 16 bits, not a
                // vector of that size.
                Print(arguments, Memory::Eeprom, {value}, context);
                return ExitCode::Done;
            },
    });
    return spec;
}

const CommandDescriptor& GetRamCommand()
{
    static const CommandDescriptor spec = MakeCommand<MemoryArguments>({
        .name = "get-ram",
        .arguments = "ADDR",
        .argumentCount = 1,
        .summary = "read three RAM bytes from ADDR on",
        .options = {JsonOption(&MemoryArguments::json)},
        .details = "Reads the RAM bytes at ADDR, ADDR + 1 and ADDR + 2 (ADDR 0-255; the cells\n"
                   "after 255 are 0 and 1).\n"
                   "\n"
                   "Output, three lines:\n"
                   "  ram ADDR VALUE\n"
                   "  --json  {\"memory\":\"ram\",\"address\":ADDR,\"values\":[V0,V1,V2]}\n",
        .read = [](MemoryArguments& arguments,
                   const Words& words) { ReadAddress(arguments, "get-ram", words, 0xFF); },
        .run =
            [](const MemoryArguments& arguments, const CommandContext& context) {
                // GetRam fills all three cells from one start address. For ADDR 255 they are the
                // cells 255, 0 and 1; MemoryText does the wrapping of the printed addresses, so
                // the start address is passed on as it is.
                uint8_t values[3] = {};
                context.Link().GetRam(static_cast<uint8_t>(arguments.address), values);
                Print(arguments, Memory::Ram, {values[0], values[1], values[2]}, context);
                return ExitCode::Done;
            },
    });
    return spec;
}

const CommandDescriptor& GetFlashCommand()
{
    static const CommandDescriptor spec = MakeCommand<MemoryArguments>({
        .name = "get-flash",
        .arguments = "ADDR",
        .argumentCount = 1,
        .summary = "read one FLASH word",
        .options = {JsonOption(&MemoryArguments::json)},
        .details = "Reads the FLASH word at ADDR (0-65535).\n"
                   "\n"
                   "Output:\n"
                   "  flash ADDR VALUE        VALUE the whole word, 0-65535\n"
                   "  --json  {\"memory\":\"flash\",\"address\":ADDR,\"value\":VALUE}\n",
        .read = [](MemoryArguments& arguments,
                   const Words& words) { ReadAddress(arguments, "get-flash", words, 0xFFFF); },
        .run =
            [](const MemoryArguments& arguments, const CommandContext& context) {
                uint16_t value = 0;
                // FLASH has 16-bit addresses and words, so neither needs the narrowing that the
                // EEPROM and RAM commands do.
                context.Link().GetFlash(arguments.address, value);
                Print(arguments, Memory::Flash, {value}, context);
                return ExitCode::Done;
            },
    });
    return spec;
}

const CommandDescriptor& SetEepromCommand()
{
    static const CommandDescriptor spec = MakeCommand<MemoryArguments>({
        .name = "set-eeprom",
        .arguments = "ADDR VALUE",
        .argumentCount = 2,
        .summary = "write one EEPROM byte, verified by read-back",
        .details = "Writes VALUE (0-255) to the EEPROM byte at ADDR (0-255) and reads it back.\n"
                   "\n"
                   "Output:\n"
                   "  eeprom ADDR VALUE\n",
        .read =
            [](MemoryArguments& arguments, const Words& words) {
                ReadAddressAndValue(arguments, "set-eeprom", words, 0xFF);
            },
        .run =
            [](const MemoryArguments& arguments, const CommandContext& context) {
                // Both casts rely on ReadAddressAndValue having been given 0xFF as its limit.
                context.Link().SetEeprom(static_cast<uint8_t>(arguments.address),
                                         static_cast<uint8_t>(arguments.value));
                // What is printed is the value asked for, not one handed back by the link, so the
                // line is right only because the link has compared the read-back before returning.
                Print(arguments, Memory::Eeprom, {arguments.value}, context);
                return ExitCode::Done;
            },
    });
    return spec;
}

const CommandDescriptor& SetFlashCommand()
{
    static const CommandDescriptor spec = MakeCommand<MemoryArguments>({
        .name = "set-flash",
        .arguments = "ADDR VALUE",
        .argumentCount = 2,
        .summary = "write one FLASH word, verified by read-back",
        .details = "Writes VALUE (0-65535) to the FLASH word at ADDR (0-65535) and reads it back.\n"
                   "\n"
                   "Output:\n"
                   "  flash ADDR VALUE\n",
        .read =
            [](MemoryArguments& arguments, const Words& words) {
                ReadAddressAndValue(arguments, "set-flash", words, 0xFFFF);
            },
        .run =
            [](const MemoryArguments& arguments, const CommandContext& context) {
                // Address and value go through at their full 16 bits, in the range the read step
                // allowed.
                context.Link().SetFlash(arguments.address, arguments.value);
                Print(arguments, Memory::Flash, {arguments.value}, context);
                return ExitCode::Done;
            },
    });
    return spec;
}
