/*
 * Drives a firmware upgrade over the link: it reads and checks the chosen file, brings the
 * controller into its bootloader, writes the file's words and restarts the program. One Upgrade
 * object serves one RunUpgrade call, and its steps fill a shared UpgradeReport as they go. A
 * controller found running its program gets its start-address cell set to the bootloader before
 * the first reset, and the cell is set to the program only after the last data word. Expected
 * stops come back as an UpgradeOutcome, while a CZelException unwinds to Run, which turns it into
 * NotResponding.
 */
#include "upgrade/upgradeprocedure.h"

#include "link/link.h"
#include "model/messagetext.h"
#include "model/progresssink.h"
#include "model/throttlecurve.h"
#include "upgrade/hexlines.h"
#include "upgrade/upgradebackup.h"
#include "upgrade/upgradefile.h"

#include <vector>

namespace {

constexpr uint8_t kModeAddress = 0x50; // RAM: 0 the controller program runs, 1 the bootloader
constexpr int kModeProgram = 0;
constexpr int kModeBootloader = 1;
constexpr uint16_t kStartAddressCell = 2; // FLASH word taken as the start address at reset
constexpr uint16_t kStartBootloader = 0x2A00;
constexpr uint16_t kStartProgram = 0x2A03;

constexpr char kInBootloader[] = "controller is in its bootloader: writing without reset";

// The progress of one upgrade on the face, shown from Begin until the
// first way out of the procedure.
class ShownProgress {
public:
    explicit ShownProgress(UpgradeFace& face) : m_face(face) {}
    ~ShownProgress() { End(); }
    ShownProgress(const ShownProgress&) = delete;
    ShownProgress& operator=(const ShownProgress&) = delete;

    ProgressSink& Begin(const std::string& message, int lower, int upper)
    {
        m_sink = &m_face.BeginProgress(message, lower, upper);
        return *m_sink;
    }
    void End()
    {
        // A null sink means nothing is shown, so the calls from Run, Finish and the destructor add
        // up to at most one EndProgress per Begin.
        if (m_sink != nullptr)
            m_face.EndProgress();
        m_sink = nullptr;
    }

private:
    UpgradeFace& m_face;
    ProgressSink* m_sink = nullptr;
};

// Takes the link's cancel source away for the last steps, which bring the
// controller program back and must not be cut short half-way.
class WithoutCancel {
public:
    explicit WithoutCancel(CLink& link) : m_link(link), m_source(link.GetCancelSource())
    {
        m_link.SetCancelSource(nullptr);
    }
    // Runs when an exception passes through as well, so the link gets its source back however
    // StartProgram ends.
    ~WithoutCancel() { m_link.SetCancelSource(m_source); }
    WithoutCancel(const WithoutCancel&) = delete;
    WithoutCancel& operator=(const WithoutCancel&) = delete;

private:
    CLink& m_link;
    platform::CancelSource* m_source;
};

class Upgrade {
public:
    Upgrade(CLink& link, UpgradeFace& face, const UpgradeOptions& options)
        : m_link(link), m_log(link.Log()), m_face(face), m_options(options), m_progress(face)
    {
    }

    UpgradeReport Run()
    {
        m_log.Log(4, "%s", "Upgrading");
        const std::optional<std::string> path = m_face.ChooseFile();
        if (!path)
            return Finish(UpgradeOutcome::NoFile);
        const FileContent file = m_face.ReadChosenFile(*path);
        if (!file.ok) {
            // The controller is not touched, and no other message follows.
            m_log.Log(2, "%s", file.error.c_str());
            m_report.outcome = UpgradeOutcome::FileUnreadable;
            m_report.failure = file.error;
            m_face.ShowFileError(file.error);
            return m_report;
        }
        try {
            return Finish(CheckAndWrite(file.bytes));
        } catch (const CZelException&) {
            // The progress is closed before the message appears; the End inside Finish then does
            // nothing. If the link fails after the end-of-file record, resultFlag is already set
            // and Finish does not add the upgrade-failed message.
            m_progress.End();
            m_face.ShowNotResponding();
            return Finish(UpgradeOutcome::NotResponding);
        }
    }

private:
    // Sends nothing to the controller before the check and the cancel test after it have passed. A
    // CCancelledException from the bootloader step or the writing pass becomes a plain outcome
    // here; a CZelException is left to Run.
    UpgradeOutcome CheckAndWrite(const std::string& content)
    {
        ProgressSink& progress =
            m_progress.Begin("Verifying Upgrade File...", 0, static_cast<int>(content.size()));
        const UpgradeFileCheck check = VerifyUpgradeFile(content, m_log, progress);
        if (!check.passed) {
            m_report.failure = check.failure;
            m_report.failedLine = check.failedLine;
            return UpgradeOutcome::CheckFailed;
        }
        // A Cancel after the end-of-file record lets the check pass; it
        // still means the user does not want the controller touched.
        if (progress.IsCancelled())
            return UpgradeOutcome::Cancelled;
        try {
            const std::optional<UpgradeOutcome> stop = EnterBootloader(progress, content.size());
            if (stop)
                return *stop;
            if (!WritePass(content, progress))
                return UpgradeOutcome::Cancelled;
        } catch (const CCancelledException&) {
            return UpgradeOutcome::Cancelled;
        }
        // This has to be a named object: an unnamed temporary would end at the semicolon and hand
        // the cancel source back before StartProgram ran.
        WithoutCancel uninterrupted(m_link);
        return StartProgram();
    }

    int ReadMode()
    {
        uint8_t bytes[3] = {};
        m_link.GetRam(kModeAddress, bytes);
        return bytes[0];
    }

    // Up to NumRetries reads of the mode byte, until it reads wanted.
    int PollMode(int wanted)
    {
        // -1 is neither mode, so with zero retries the caller sees a mismatch. Otherwise the last
        // value read is returned, wanted or not: reads of 0, 0, 1 for a wanted 1 stop at the
        // third.
        int mode = -1;
        for (int i = 0; i < m_link.GetRetries() && mode != wanted; ++i)
            mode = ReadMode();
        return mode;
    }

    // Nothing when the controller runs its bootloader, ready for the
    // writing pass; otherwise why the upgrade stops.
    std::optional<UpgradeOutcome> EnterBootloader(ProgressSink& progress, std::size_t size)
    {
        int mode = ReadMode();
        // Mode 1 is what an earlier pass stopped half-way leaves behind. This path makes no
        // backup, no write to the start-address cell and no reset.
        if (mode == kModeBootloader) {
            m_report.startedInBootloader = true;
            m_log.Log(3, "%s", kInBootloader);
            m_face.Tell(kInBootloader);
        } else if (mode == kModeProgram) {
            if (!m_options.backupDirectory.empty() && !Backup(progress, size))
                return UpgradeOutcome::BackupFailed;
            // The cell takes effect at reset, so it must hold 0x2A00 before ResetController; the
            // other way round the controller would start its program again. The backup comes
            // earlier still, so that a refused one leaves FLASH unchanged.
            m_link.SetFlash(kStartAddressCell, kStartBootloader);
            if (!m_link.ResetController())
                return UpgradeOutcome::FirstResetFailed;
            mode = PollMode(kModeBootloader);
        }
        // Catches both a first read that was neither 0 nor 1, where nothing has been written, and
        // a poll that ran out of retries after the reset.
        if (mode != kModeBootloader) {
            m_log.Log(2, "%s", "Unknown mode");
            return UpgradeOutcome::UnknownMode;
        }
        m_report.bootloaderReached = true;
        return std::nullopt;
    }

    bool Backup(ProgressSink& progress, std::size_t size)
    {
        progress.SetMessage("Saving the controller's parameters...");
        progress.SetRange(0, ThrottleCurve::kEntries);
        progress.SetPos(0);
        const UpgradeBackup backup = SaveUpgradeBackup(m_link, m_options.backupDirectory, progress);
        // The backup used the bar for the throttle table's points. The file's range is put back
        // here because WritePass sets only the position.
        progress.SetRange(0, static_cast<int>(size));
        // The face is asked only after a failed save. If it agrees, the upgrade goes on with
        // backupPath empty; if not, the next block stops it.
        if (!backup.saved && m_face.UpgradeWithoutBackup(backup.reason)) {
            const std::string text =
                "Parameters not saved (" + backup.reason + "): upgrading without them";
            m_log.Log(2, "%s", text.c_str());
            m_face.Tell(text);
            return true;
        }
        if (!backup.saved) {
            const std::string text = "Backup not written, nothing changed: " + backup.reason;
            m_log.Log(2, "%s", text.c_str());
            m_report.failure = text;
            m_face.Tell(text);
            return false;
        }
        m_report.backupPath = backup.path;
        const std::string text = "Parameters saved to " + backup.path;
        m_log.Log(3, "%s", text.c_str());
        m_face.Tell(text);
        return true;
    }

    // True once the end-of-file record is reached, every word before it
    // written and verified; false for a Cancel.
    bool WritePass(const std::string& content, ProgressSink& progress)
    {
        progress.SetMessage("Writing FLASH memory...");
        progress.SetPos(0);
        progress.PumpMessages();
        HexLineReader reader(content);
        std::string line;
        std::vector<FlashWord> words;
        int count = 0;
        int read = 0;
        while (reader.Next(line, &read)) {
            count += read;
            m_log.Log(4, "%s", line.c_str());
            // Tested before any words are taken, so the end record writes nothing. The flag is set
            // before the start address is switched, so a failure from here on is reported as
            // incomplete instead of failed.
            if (IsEndOfFileRecord(line)) {
                m_report.resultFlag = true;
                return true;
            }
            // AppendRecordWords adds to the vector; without this the words of earlier records
            // would be written again with each new one.
            words.clear();
            AppendRecordWords(line, words);
            for (const FlashWord& word : words)
                WriteWord(word);
            progress.SetPos(count);
            progress.PumpMessages();
            // The sink is asked between records, after a record's words are all written; a
            // CCancelledException from the link can still end the pass inside a record.
            if (progress.IsCancelled())
                return false;
        }
        // Content that runs out before an end-of-file record ends like a Cancel: resultFlag stays
        // false and StartProgram is not reached.
        return false;
    }

    void WriteWord(const FlashWord& word)
    {
        // A record with address field 0x0004 starts at word 4 / 2 = 2, so its first word is the
        // one skipped; a record at 0x0000 gets here with its third. Skipped words are not counted
        // in wordsWritten.
        if (word.address == kStartAddressCell) {
            // It points at the bootloader until every other word is in.
            m_log.Log(4, "Word 2 (0x%04x) skipped: the start address is written last", word.value);
            return;
        }
        m_link.SetFlash(word.address, word.value);
        ++m_report.wordsWritten;
    }

    UpgradeOutcome StartProgram()
    {
        // The value is the fixed 0x2A03, whatever the file had for word 2, and it must be in the
        // cell before the reset that uses it.
        m_link.SetFlash(kStartAddressCell, kStartProgram);
        if (!m_link.ResetController())
            return UpgradeOutcome::SecondResetFailed;
        if (PollMode(kModeProgram) == kModeProgram) {
            m_log.Log(4, "%s", "Upgrade successful");
            return UpgradeOutcome::Succeeded;
        }
        m_log.Log(2, "%s", "Mode not reset to controller");
        return UpgradeOutcome::ModeNotReset;
    }

    // The common way out, except for an unreadable file. A cancelled file choice also shows the
    // failure message, since resultFlag is still false then. The progress ends before that message
    // appears.
    UpgradeReport& Finish(UpgradeOutcome outcome)
    {
        m_report.outcome = outcome;
        m_progress.End();
        if (!m_report.resultFlag) {
            m_log.Log(1, "%s", kUpgradeFailed);
            m_face.ShowUpgradeFailed();
        }
        return m_report;
    }

    CLink& m_link;
    CLog& m_log;
    UpgradeFace& m_face;
    const UpgradeOptions& m_options;
    // Its destructor closes the progress if an exception that Run does not catch leaves the
    // upgrade.
    ShownProgress m_progress;
    UpgradeReport m_report;
};

} // namespace

const char* UpgradeOutcomeText(UpgradeOutcome outcome)
{
    switch (outcome) {
    case UpgradeOutcome::Succeeded: return "upgrade successful";
    case UpgradeOutcome::NoFile: return "no file chosen";
    case UpgradeOutcome::FileUnreadable: return "file not readable";
    case UpgradeOutcome::CheckFailed: return "file refused";
    case UpgradeOutcome::BackupFailed: return "backup not written";
    case UpgradeOutcome::Cancelled: return "cancelled";
    case UpgradeOutcome::FirstResetFailed: return "reset failed";
    case UpgradeOutcome::UnknownMode: return "unknown mode";
    case UpgradeOutcome::SecondResetFailed: return "written, reset failed";
    case UpgradeOutcome::ModeNotReset: return "written, mode not reset to controller";
    case UpgradeOutcome::NotResponding: return kNotRespondingInSentence.data();
    }
    // Reached only by a value outside the enumerators.
    return "";
}

std::string UpgradeEndText(const UpgradeReport& report)
{
    if (report.outcome == UpgradeOutcome::Succeeded)
        return "Upgrade successful: " + std::to_string(report.wordsWritten) + " words" +
               kWrittenAndVerified;
    std::string text =
        report.resultFlag ? "Upgrade incomplete: " : std::string(kUpgradeFailed) + ": ";
    text += UpgradeOutcomeText(report.outcome);
    // A failure that belongs to no line, such as a refused backup, has failedLine 0 and appears
    // without the line prefix.
    if (!report.failure.empty())
        text += " (" +
                (report.failedLine > 0 ? "line " + std::to_string(report.failedLine) + ": " : "") +
                report.failure + ")";
    // A Cancel during the pass ends in "cancelled" plus this hint; a refused file gets no hint,
    // because the bootloader was never entered.
    if (!report.resultFlag && report.bootloaderReached)
        text += "; the controller waits in its bootloader: upgrade again to finish";
    return text;
}

UpgradeReport RunUpgrade(CLink& link, UpgradeFace& face, const UpgradeOptions& options)
{
    // The object keeps references to the arguments, which outlive this expression, and Run returns
    // a copy of its report.
    return Upgrade(link, face, options).Run();
}
