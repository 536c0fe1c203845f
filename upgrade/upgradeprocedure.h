#pragma once

#include "upgrade/filecontent.h"

#include <cstddef>
#include <optional>
#include <string>

class CLink;
class ProgressSink;

// Larger is no upgrade file for this controller (a HEX file of its whole
// FLASH is well under 1 MB): refused as it is read, before the check.
inline constexpr std::size_t kMaxUpgradeFileBytes = 4 * 1024 * 1024;

// What the person running an upgrade sees and answers: the window's file
// dialog, progress dialog and message boxes, or the command line's file
// argument, progress bar and messages. The procedure calls it on its own
// thread only.
class UpgradeFace {
public:
    virtual ~UpgradeFace() = default;

    // The file to load; nothing when the choice was cancelled.
    virtual std::optional<std::string> ChooseFile() = 0;
    // The chosen file's bytes, read once: they are checked and then
    // written, whatever happens to the file on disk meanwhile.
    virtual FileContent ReadChosenFile(const std::string& path)
    {
        return ReadFileContent(path, kMaxUpgradeFileBytes);
    }
    // Shows the progress over lower..upper with the message, and keeps
    // the user from starting anything else, until EndProgress. The sink
    // lives until then; EndProgress is called at most once per Begin.
    virtual ProgressSink& BeginProgress(const std::string& message, int lower, int upper) = 0;
    virtual void EndProgress() = 0;
    // The file could not be read: its path and the system's reason.
    virtual void ShowFileError(const std::string& text) = 0;
    virtual void ShowNotResponding() = 0;
    virtual void ShowUpgradeFailed() = 0;
    // The parameters could not be saved before the first write (the reason
    // names the file or folder): true goes on without them, as an upgrade
    // told to make no backup does; false stops it with nothing changed. A
    // face that cannot ask (the command line, whose --no-backup is said
    // beforehand) stops.
    virtual bool UpgradeWithoutBackup(const std::string& reason)
    {
        static_cast<void>(reason);
        return false;
    }
    // A step worth telling beyond the log: the controller found in its
    // bootloader, the backup's name, why a backup could not be made.
    virtual void Tell(const std::string& text) = 0;
};

// How one upgrade ended, for a caller that reports it (the window's status
// bar, the command line's summary and exit code).
enum class UpgradeOutcome {
    Succeeded,         // the controller program runs again, mode 0
    NoFile,            // the file choice was cancelled
    FileUnreadable,    // the file could not be read; the controller untouched
    CheckFailed,       // the file was refused; the controller untouched
    BackupFailed,      // the parameters could not be saved; no write made
    Cancelled,         // stopped before the end-of-file record
    FirstResetFailed,  // the reset into the bootloader did not go out
    UnknownMode,       // the controller did not come up in its bootloader
    SecondResetFailed, // everything written; the reset out did not go out
    ModeNotReset,      // everything written; the program did not start
    NotResponding,     // a transaction found no reply
};

// One line in lower case: "upgrade successful", "file refused", ...
const char* UpgradeOutcomeText(UpgradeOutcome outcome);

struct UpgradeReport;
// How an upgrade ended, as one line for the person who ran it: "Upgrade
// successful: 160 words written and verified", "Upgrade failed: file
// refused (line 4: ERROR - bad record type '05')", with what to do next
// when the controller was left in its bootloader.
std::string UpgradeEndText(const UpgradeReport& report);

struct UpgradeOptions {
    // The folder of the parameter backup made before the first FLASH write;
    // empty for none.
    std::string backupDirectory = "Logs";
};

struct UpgradeReport {
    UpgradeOutcome outcome = UpgradeOutcome::NoFile;
    // Set once the writing pass has reached the file's end-of-file record:
    // every word of the file is in FLASH, verified. Without it the upgrade
    // failed, and "Upgrade failed" was logged and shown.
    bool resultFlag = false;
    bool startedInBootloader = false; // mode 1 at the start: no reset before writing
    bool bootloaderReached = false;   // the controller ran its bootloader: a pass began
    int wordsWritten = 0;             // verified FLASH writes of the file's words
    std::string backupPath;           // the backup made, or empty
    std::string failure;              // the refusal or file error, for a report
    int failedLine = 0;               // the refused file's line, 0 for none
};

// The firmware upgrade, from the file choice to the controller program
// running again: the file is read once and checked, the controller brought
// into its bootloader (unless it is there already), every data word of the
// file written and verified in the file's order, and the start-address cell
// pointed back at the program last of all. The FLASH word 2 of the file is
// never written during the pass: the cell keeps the bootloader's address
// until every other word is in, so a stop at any point leaves a controller
// whose bootloader starts and that the next upgrade finishes.
//
// Cancel (the sink's, or the link's cancel source) ends the writing pass
// at its next line; once the end-of-file record is reached the last steps
// run to their end without it.
//
// Threads: the caller's; the link's transactions run on it.
UpgradeReport RunUpgrade(CLink& link, UpgradeFace& face, const UpgradeOptions& options = {});
