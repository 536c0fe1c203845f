#pragma once

#include <string>

class CLink;

enum class ExportOutcome {
    Written,      // the 32 ring values are in the file
    LeftEmpty,    // the position cell names no ring cell: the file is now empty
    CannotCreate, // the file could not be created or opened; the controller was not read
    CannotWrite,  // the ring was read but the file could not be replaced: it is as it
                  // was, or, where it had to be written in place, perhaps short (the
                  // reason then says so)
};

// Saves the controller's error history to a file, as one line of 32
// two-digit hexadecimal values (see FormatErrorLog), starting at the cell
// the ring position names and going downward around the ring.
//
// The file is created, or checked for writing, before the controller is
// read. Its content is replaced only once the export has come to an end:
// with the values, or emptied when the position is out of the ring. When
// the controller stops answering, the link's CZelException comes through
// to the caller (as from every other controller operation), and the file
// keeps the content it had; a file that did not exist before is left
// empty. The reason for a file failure goes to reason, where given; it
// names the file as the caller gave it. See ReplacingFile for a folder that
// takes no new file.
ExportOutcome ExportErrorLog(CLink& link, const std::string& path, std::string* reason = nullptr);
