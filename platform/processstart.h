#pragma once

#include <string>
#include <vector>

namespace platform {

// The program's arguments after its name, in UTF-8 (on Windows taken from
// the system's UTF-16 command line, so names in any script come through).
std::vector<std::string> ProgramArguments(int argc, char** argv);

// Standard output and error carry the program's bytes as they are: no line
// end translation (Windows' text mode would write CR LF), so the output is
// byte for byte the same on every platform.
void UseBinaryStandardStreams();

} // namespace platform
