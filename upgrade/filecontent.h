#pragma once

#include <cstddef>
#include <string>

struct FileContent {
    bool ok = false;
    std::string bytes; // the whole file, exactly as stored
    std::string error; // why it could not be read, naming the path
};

// Reads a file whole into memory, refusing one of more than maxBytes, so
// that what is checked and what is used later are the same bytes. A file
// that cannot be opened or read gets its path and the system's reason.
FileContent ReadFileContent(const std::string& path, std::size_t maxBytes);
