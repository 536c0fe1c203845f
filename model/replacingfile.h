#pragma once

#include <string>
#include <string_view>

// A file whose whole content is replaced in one step where that can be
// done. Open makes sure the target can be had before any slow or fallible
// work starts: a missing target is created empty, an existing one is opened
// for writing (and left as it is), and a temporary file is made beside it.
// Commit then writes the new content to the temporary file and renames it
// over the target, so a reader of the target sees either the old content or
// the new, never a part.
//
// Where no temporary file can be made beside the target (a folder the user
// may not write to, holding a file he may), the target itself is kept open
// and Commit truncates it and writes it in place: the old content still
// stays until Commit, but a write error in Commit can then leave the file
// short, and its reason says so.
//
// A file left uncommitted, by Discard or by destruction, keeps its old
// content (a target that Open created stays empty). Every reason names the
// file as the caller gave it.
//
// Used from one thread at a time.
class ReplacingFile {
public:
    ReplacingFile() = default;
    ~ReplacingFile();
    ReplacingFile(const ReplacingFile&) = delete;
    ReplacingFile& operator=(const ReplacingFile&) = delete;

    // False, with the system's reason where asked for, when the target
    // cannot be created or opened for writing, or is no regular file.
    bool Open(const std::string& path, std::string* reason = nullptr);

    // False, with the reason, when the new content could not be put in
    // place; the target then keeps its old content, except after a failed
    // write in place. Only after a successful Open, and once.
    bool Commit(std::string_view content, std::string* reason = nullptr);

    void Discard();

private:
    bool CommitInPlace(std::string_view content, std::string* reason);

    std::string m_path;      // as the caller named it, for the reasons
    std::string m_target;    // the file itself, symbolic links resolved
    std::string m_temporary; // beside it; empty when there is none
    int m_fd = -1;           // the temporary file, or the target written in place
};
