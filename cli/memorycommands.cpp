/*
 * Runs one memory command as a single link call and prints the cells concerned. Reads and writes
 * meet in Print, which chooses between text and JSON. The output is built in full before it
 * reaches the stream, so an exception from the link leaves nothing printed.
 */
#include "memorycommands.h"

#include "link/link.h"
#include "memoryformat.h"

namespace {

std::string Print(const MemoryArguments& inv, Memory memory, const std::vector<uint16_t>& values)
{
    return inv.json ? MemoryJson(memory, inv.address, values)
                    : MemoryText(memory, inv.address, values);
}

std::string Execute(Command command, const MemoryArguments& inv, CLink& link)
{
    // Loses nothing for EEPROM and RAM, whose addresses were limited to 0xFF. The FLASH cases use
    // the full inv.address instead.
    const auto address8 = static_cast<uint8_t>(inv.address);
    switch (command) {
    case Command::GetEeprom: {
        uint8_t value = 0;
        link.GetEeprom(address8, value);
        return Print(inv, Memory::Eeprom, {value});
    }
    case Command::GetRam: {
        // One RAM read fills three consecutive cells.
        uint8_t values[3] = {};
        link.GetRam(address8, values);
        return Print(inv, Memory::Ram, {values[0], values[1], values[2]});
    }
    case Command::GetFlash: {
        uint16_t value = 0;
        link.GetFlash(inv.address, value);
        return Print(inv, Memory::Flash, {value});
    }
    case Command::SetEeprom:
        link.SetEeprom(address8, static_cast<uint8_t>(inv.value));
        // Prints the value asked for, reached only if the link call did not throw.
        return Print(inv, Memory::Eeprom, {inv.value});
    case Command::SetFlash:
        link.SetFlash(inv.address, inv.value);
        return Print(inv, Memory::Flash, {inv.value});
    default: return {};
    }
}

} // namespace

void RunMemoryCommand(Command command, const MemoryArguments& arguments,
                      const CommandContext& context)
{
    context.out << Execute(command, arguments, context.Link());
}
