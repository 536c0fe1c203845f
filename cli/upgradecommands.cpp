#include "cli/upgradecommands.h"

#include "cli/argumentvalue.h"
#include "cli/clierror.h"
#include "cli/everyport.h"
#include "cli/hexverdict.h"
#include "cli/progressbar.h"
#include "link/link.h"
#include "upgrade/upgradeprocedure.h"

#include <functional>

namespace {

// The command line's face of one controller's upgrade: the file is the
// one given (its bytes read once, before any port was opened), the
// progress goes to a bar, the notes to a callback, and the boxes become
// the report the command prints at the end.
class CCliUpgradeFace : public UpgradeFace {
public:
    // The arguments and the progress sink are kept by reference, so both must outlive the face.
    CCliUpgradeFace(const UpgradeArguments& arguments, ProgressSink& progress,
                    std::function<void(const std::string&)> tell)
        : m_arguments(arguments), m_progress(progress), m_tell(std::move(tell))
    {
    }

    std::optional<std::string> ChooseFile() override { return m_arguments.file; }
    // The path is ignored: the bytes come from the arguments, so parallel upgrades work from the
    // same content even if the file changes on disk meanwhile.
    FileContent ReadChosenFile(const std::string&) override
    {
        FileContent content;
        content.ok = true;
        content.bytes = m_arguments.content;
        return content;
    }
    ProgressSink& BeginProgress(const std::string& message, int lower, int upper) override
    {
        m_progress.SetMessage(message);
        m_progress.SetRange(lower, upper);
        m_progress.SetPos(lower);
        return m_progress;
    }
    // Nothing to do here: UpgradeOne ends the bar's line and UpgradeSeveral closes the board's row
    // once RunUpgrade has returned.
    void EndProgress() override {}
    void ShowFileError(const std::string&) override {}
    void ShowNotResponding() override {}
    void ShowUpgradeFailed() override {}
    void Tell(const std::string& text) override { m_tell(text); }

private:
    const UpgradeArguments& m_arguments;
    ProgressSink& m_progress;
    std::function<void(const std::string&)> m_tell;
};

UpgradeOptions OptionsFor(const UpgradeArguments& arguments)
{
    UpgradeOptions options;
    if (arguments.noBackup)
        options.backupDirectory.clear();
    return options;
}

ExitCode ExitCodeOf(const UpgradeReport& report)
{
    // Without a default label, compilers can warn when an outcome is added but not mapped. The
    // return after the switch covers a value that matches no case.
    switch (report.outcome) {
    case UpgradeOutcome::Succeeded: return ExitCode::Done;
    case UpgradeOutcome::NoFile:
    case UpgradeOutcome::FileUnreadable:
    case UpgradeOutcome::CheckFailed: return ExitCode::Usage;
    case UpgradeOutcome::BackupFailed:
    case UpgradeOutcome::FirstResetFailed:
    case UpgradeOutcome::SecondResetFailed: return ExitCode::LocalFailure;
    case UpgradeOutcome::Cancelled: return ExitCode::Interrupted;
    case UpgradeOutcome::UnknownMode:
    case UpgradeOutcome::ModeNotReset: return ExitCode::ControllerMode;
    case UpgradeOutcome::NotResponding: return ExitCode::NotResponding;
    }
    return ExitCode::LocalFailure;
}

ExitCode UpgradeOne(const UpgradeArguments& arguments, const CommandContext& context)
{
    CProgressBar bar(context.progressTerminal, context.cancel, "");
    CCliUpgradeFace face(arguments, bar, [&](const std::string& text) {
        // The bar's line is ended first so that the note starts on a line of its own, and the
        // flush makes it appear while the upgrade is still running.
        bar.EndLine();
        context.out << text << '\n' << std::flush;
    });
    const UpgradeReport report = RunUpgrade(context.Link(), face, OptionsFor(arguments));
    bar.EndLine();
    if (report.outcome != UpgradeOutcome::Succeeded)
        throw CCliError(ExitCodeOf(report), UpgradeEndText(report));
    context.out << UpgradeEndText(report) << '\n';
    return ExitCode::Done;
}

ExitCode UpgradeSeveral(const UpgradeArguments& arguments, const CommandContext& context)
{
    return RunOnEveryPort(context, "WORDS", [&](const CommandContext& own) {
        CCliUpgradeFace face(arguments, *own.progress,
                             [&own](const std::string& text) { own.out << text << '\n'; });
        const UpgradeReport report = RunUpgrade(own.Link(), face, OptionsFor(arguments));
        if (report.outcome != UpgradeOutcome::Succeeded)
            own.out << UpgradeEndText(report) << '\n';
        return PortEnd{ExitCodeOf(report), UpgradeOutcomeText(report.outcome),
                       std::to_string(report.wordsWritten)};
    });
}

} // namespace

ExitCode RunCheckHex(const CheckHexArguments& arguments, const CommandContext& context)
{
    const HexFileVerdict verdict = CheckHexFile(arguments.file);
    // An unreadable file throws, whereas a file that was read and refused is a regular result: its
    // verdict goes to context.out and the refusal shows in the returned code.
    if (!verdict.readable)
        throw CCliError::Usage("check-hex FILE: " + verdict.text);
    context.out << arguments.file << (verdict.passed ? ": " : ": refused: ") << verdict.text
                << '\n';
    return verdict.passed ? ExitCode::Done : ExitCode::Usage;
}

ExitCode RunUpgradeCommand(const UpgradeArguments& arguments, const CommandContext& context)
{
    return context.links.size() == 1 ? UpgradeOne(arguments, context)
                                     : UpgradeSeveral(arguments, context);
}

const CommandDescriptor& UpgradeCommand()
{
    static const CommandDescriptor spec = MakeCommand<UpgradeArguments>({
        .name = "upgrade",
        .arguments = "FILE",
        .argumentCount = 1,
        .summary = "load new firmware from an Intel HEX FILE, on every --port at once",
        .ports = PortUse::Several,
        .options = {Switch("--no-backup",
                           "upgrade: do not save the parameters before the first write",
                           &UpgradeArguments::noBackup)},
        .details = "Loads new firmware into the controller from an Intel HEX FILE (data records\n"
                   "and one end-of-file record). FILE is read once and checked in full before\n"
                   "any port is opened; every controller gets those same bytes. Then, for each\n"
                   "--port at once: the parameters and throttle table are saved to\n"
                   "Logs/upgrade-backup-PORT-TIME.json (a backup that cannot be written stops the\n"
                   "upgrade before anything is written), the controller is brought into its\n"
                   "bootloader (FLASH word 2 := 0x2A00, reset), every word of FILE is written and\n"
                   "verified, and last FLASH word 2 := 0x2A03 and a reset start the new program.\n"
                   "The file's own word 2 is never written. A controller found in its bootloader\n"
                   "(an upgrade that was interrupted) is written at once, without a reset. An\n"
                   "interrupt stops the writing at the next line and leaves the controller in\n"
                   "its bootloader; upgrade again to finish.\n"
                   "\n"
                   "  --no-backup  do not save the parameters first\n"
                   "\n"
                   "Output, with one --port:\n"
                   "  Parameters saved to FILE\n"
                   "  controller is in its bootloader: writing without reset\n"
                   "  Upgrade successful: N words written and verified\n"
                   "  (on stderr) Upgrade failed: WHY, or Upgrade incomplete: WHY\n"
                   "With several, one progress line each on stderr, then a table on stdout:\n"
                   "  PORT  OUTCOME  WORDS  SECONDS   one line a port, then PORT: NOTE lines\n"
                   "Exit status 0 only when every controller was upgraded; otherwise that of the\n"
                   "first that was not (1 no answer, 2 file refused, 3 reset or backup failed,\n"
                   "5 wrong mode, 130 interrupted).\n",
        .read =
            [](UpgradeArguments& arguments, const std::vector<std::string>& words) {
                // Read once and checked in full: a file that will be refused
                // is refused before any port is opened.
                arguments.file = FileArgument("upgrade", words[0]);
                const HexFileVerdict verdict = CheckHexFile(arguments.file);
                if (!verdict.passed)
                    throw CCliError::Usage("upgrade FILE: " + verdict.text);
                arguments.content = verdict.content;
            },
        .run = RunUpgradeCommand,
    });
    return spec;
}

const CommandDescriptor& CheckHexCommand()
{
    static const CommandDescriptor spec = MakeCommand<CheckHexArguments>({
        .name = "check-hex",
        .arguments = "FILE",
        .argumentCount = 1,
        .summary = "check an Intel HEX FILE as upgrade does, touching no controller",
        .ports = PortUse::None,
        .details =
            "Checks an Intel HEX FILE exactly as upgrade does before it writes, and touches\n"
            "no controller.\n"
            "\n"
            "Output:\n"
            "  FILE: verified: N words, FLASH 0xAAAA-0xBBBB\n"
            "  FILE: refused: line N: ERROR - WHY   (exit status 2)\n",
        .read =
            [](CheckHexArguments& arguments, const std::vector<std::string>& words) {
                arguments.file = FileArgument("check-hex", words[0]);
            },
        .run = RunCheckHex,
    });
    return spec;
}
