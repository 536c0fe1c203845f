/*
 * Converts memory images to JSON text and back, with Save and Load adding the file access. ToText
 * writes each address as a hexadecimal key, and ReadSection turns such keys back into array
 * indexes. Parse and its helpers report a bad document by throwing; Parse catches that in one
 * place and turns it into false and a message.
 */
#include "sim/imagefile.h"

#include "sim/controllercells.h"
#include "sim/parsenumber.h"

#include <nlohmann/json.hpp>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <stdexcept>

namespace sim {

namespace {

using nlohmann::ordered_json;

// Both are written by ToText and must match exactly in Parse, so changing either makes existing
// files unreadable.
constexpr const char* kFormat = "dynaskop-sim images";
constexpr int kVersion = 1;

// Pads with zeros to at least the given digits: Hex(10, 2) is "0x0A".
std::string Hex(unsigned value, int digits)
{
    char text[16];
    std::snprintf(text, sizeof text, "0x%0*X", digits, value);
    return text;
}

// A negative or fractional JSON number is not of the unsigned kind and ends at the throw, as does
// a number above the limit. The where text names the cell in the message.
unsigned long CellValue(const ordered_json& value, unsigned long limit, const std::string& where)
{
    unsigned long v = 0;
    if (value.is_number_unsigned()) {
        v = value.get<unsigned long>();
        if (v <= limit)
            return v;
    } else if (value.is_string() && ParseNumber(value.get<std::string>(), limit, &v)) {
        return v;
    }
    throw std::runtime_error(where + ": value must be a number from 0 to " + std::to_string(limit));
}

// Works for byte and word memories alike, taking the highest address from the array size: 255 for
// 256 cells. If two keys name the same cell, such as "0x10" and "16", the later one wins.
template <typename Cells>
void ReadSection(const ordered_json& section, const char* name, unsigned long maxValue,
                 Cells& cells)
{
    if (!section.is_object())
        throw std::runtime_error(std::string("\"") + name + "\" must be an object");
    for (const auto& [key, value] : section.items()) {
        unsigned long address = 0;
        if (!ParseNumber(key, cells.size() - 1, &address))
            throw std::runtime_error(std::string(name) + ": \"" + key +
                                     "\" is not an address of this memory");
        cells[address] = static_cast<typename Cells::value_type>(
            CellValue(value, maxValue, std::string(name) + " " + key));
    }
}

ordered_json ByteSection(const std::array<uint8_t, 256>& cells)
{
    ordered_json section = ordered_json::object();
    // The counter is wider than the 8-bit address because it has to reach 256 to end the loop. The
    // ordered JSON type keeps the members in address order.
    for (unsigned a = 0; a < cells.size(); ++a)
        section[Hex(a, 2)] = cells[a];
    return section;
}

} // namespace

std::string ImageFile::ToText(const MemoryImages& images)
{
    ordered_json doc;
    doc["format"] = kFormat;
    doc["version"] = kVersion;
    doc["eeprom"] = ByteSection(images.eeprom);
    doc["ram"] = ByteSection(images.ram);
    ordered_json flash = ordered_json::object();
    for (unsigned a = 0; a < images.flash.size(); ++a) {
        // Leaving these out loses nothing, since Parse starts from erased images.
        if (images.flash[a] != cells::kErasedWord)
            flash[Hex(a, 4)] = images.flash[a];
    }
    doc["flash"] = std::move(flash);
    return doc.dump(1) + "\n";
}

bool ImageFile::Save(const MemoryImages& images, const std::string& path, std::string* error)
{
    std::ofstream out(path, std::ios::trunc);
    if (!out) {
        if (error)
            *error = "cannot create " + path;
        return false;
    }
    out << ToText(images);
    // Closing flushes what is still buffered, so an error that shows only then, such as a full
    // disk, is caught by the test below.
    out.close();
    if (!out) {
        if (error)
            *error = "cannot write " + path;
        return false;
    }
    return true;
}

bool ImageFile::Parse(std::string_view text, MemoryImages* images, std::string* error)
{
    try {
        const ordered_json doc = ordered_json::parse(text);
        // The object test comes first because value() throws its own, less helpful error on other
        // JSON types.
        if (!doc.is_object() || doc.value("format", std::string()) != kFormat)
            throw std::runtime_error(std::string("not a file of ") + kFormat);
        if (doc.value("version", 0) != kVersion)
            throw std::runtime_error("unknown version");
        MemoryImages loaded = MemoryImages::Erased();
        // An unknown member is an error, so a misspelled section name is reported instead of
        // leaving that memory erased.
        for (const auto& [key, value] : doc.items()) {
            if (key == "format" || key == "version")
                continue;
            if (key == "eeprom")
                ReadSection(value, "eeprom", 0xFF, loaded.eeprom);
            else if (key == "ram")
                ReadSection(value, "ram", 0xFF, loaded.ram);
            else if (key == "flash")
                ReadSection(value, "flash", 0xFFFF, loaded.flash);
            else
                throw std::runtime_error("unknown member \"" + key + "\"");
        }
        *images = std::move(loaded);
        return true;
    } catch (const std::exception& e) {
        // Syntax and type errors from the JSON library arrive here too, as they derive from
        // std::exception.
        if (error)
            *error = e.what();
        return false;
    }
}

bool ImageFile::Load(const std::string& path, MemoryImages* images, std::string* error)
{
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        if (error)
            *error = "cannot open " + path;
        return false;
    }
    const std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    if (Parse(text, images, error))
        return true;
    // Parse has already put its reason in *error; this adds the path in front.
    if (error)
        *error = path + ": " + *error;
    return false;
}

} // namespace sim
