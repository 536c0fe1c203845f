#pragma once

#include <string>
#include <vector>

namespace platform {

// What a program's arguments ask of it before anything else is checked.
// --help (or -h) and --version are answered wherever they stand, whatever
// else is wrong with the arguments; the first of them wins, and a "--" ends
// the search (a word after it is never an option).
enum class InfoRequest { None, Help, Version };
InfoRequest FindInfoRequest(const std::vector<std::string>& arguments);

// The project's version, such as "2.0.0.19".
const char* ProjectVersion();

// What --version prints: "PROGRAM VERSION" and the legal notice, a line each.
std::string VersionText(const std::string& program);

} // namespace platform
