// The upgrade's HEX check over any bytes: it never reads past the content,
// its progress never goes back or beyond the content, a refused file hands
// out no word, and for a file it passes the writing pass (reading the same
// bytes its own way, up to the first end-of-file record) takes exactly the
// words the check found.
#include "fuzz/fuzzcheck.h"
#include "log/nulllog.h"
#include "model/progresssink.h"
#include "upgrade/hexlines.h"
#include "upgrade/upgradefile.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace {

class CheckedProgress : public ProgressSink {
public:
    explicit CheckedProgress(std::size_t size) : m_size(size) {}
    void SetMessage(const std::string&) override {}
    void SetRange(int, int) override {}
    void SetPos(int position) override
    {
        FUZZ_CHECK(position >= m_last);
        FUZZ_CHECK(static_cast<std::size_t>(position) <= m_size);
        m_last = position;
    }
    bool IsCancelled() override { return false; }

private:
    std::size_t m_size;
    int m_last = 0;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string_view content(reinterpret_cast<const char*>(data), size);
    CNullLog log(5);
    CheckedProgress progress(size);
    const UpgradeFileCheck check = VerifyUpgradeFile(content, log, progress);
    if (!check.passed) {
        FUZZ_CHECK(check.words.empty());
        FUZZ_CHECK(!check.failure.empty());
        return 0;
    }
    HexLineReader reader(content);
    std::string line;
    std::vector<FlashWord> written;
    bool ended = false;
    while (!ended && reader.Next(line)) {
        FUZZ_CHECK(line.size() < HexLineReader::kMaxRead + 1);
        if (IsEndOfFileRecord(line))
            ended = true;
        else
            AppendRecordWords(line, written);
    }
    FUZZ_CHECK(ended);
    FUZZ_CHECK(written == check.words);
    return 0;
}
