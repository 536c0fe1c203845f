#include "cli/hexverdict.h"

#include "log/nulllog.h"
#include "model/progresssink.h"
#include "upgrade/upgradefile.h"
#include "upgrade/upgradeprocedure.h"

#include <algorithm>
#include <cstdio>

namespace {

// The check before any port is opened has nothing to show and cannot be
// cancelled: the upgrade itself checks again, with its progress.
class SilentProgress : public ProgressSink {
public:
    void SetMessage(const std::string&) override {}
    void SetRange(int, int) override {}
    void SetPos(int) override {}
    bool IsCancelled() override { return false; }
};

std::string WordsText(const std::vector<FlashWord>& words)
{
    if (words.empty())
        return "verified: no data words";
    // The words need not be sorted by address. The early return above matters, since an empty
    // range would give end iterators that must not be dereferenced.
    const auto [lowest, highest] =
        std::minmax_element(words.begin(), words.end(), [](const FlashWord& a, const FlashWord& b) {
            return a.address < b.address;
        });
    char text[96];
    std::snprintf(text, sizeof text, "verified: %zu words, FLASH 0x%04x-0x%04x", words.size(),
                  lowest->address, highest->address);
    return text;
}

} // namespace

HexFileVerdict CheckHexFile(const std::string& path)
{
    HexFileVerdict verdict;
    FileContent file = ReadFileContent(path, kMaxUpgradeFileBytes);
    if (!file.ok) {
        verdict.text = file.error;
        return verdict;
    }
    verdict.readable = true;
    CNullLog log;
    SilentProgress progress;
    const UpgradeFileCheck check = VerifyUpgradeFile(file.bytes, log, progress);
    verdict.passed = check.passed;
    // A failedLine above zero names the line at fault; otherwise the failure stands without a line
    // prefix.
    if (check.passed)
        verdict.text = WordsText(check.words);
    else if (check.failedLine > 0)
        verdict.text = "line " + std::to_string(check.failedLine) + ": " + check.failure;
    else
        verdict.text = check.failure;
    verdict.content = std::move(file.bytes);
    return verdict;
}
