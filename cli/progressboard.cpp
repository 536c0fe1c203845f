/*
 * Shows several operations at once, a line for each, on one terminal. A row keeps its own caption,
 * range and position, renders them with ProgressBarText and passes the text to the board's Update.
 * Update stores it under the lock and decides whether the whole board is redrawn now or the text
 * waits for a later frame.
 */
#include "cli/progressboard.h"

#include "cli/progressbar.h"

#include <algorithm>

namespace {

// A terminal is redrawn at most this often, however fast the rows move.
constexpr std::chrono::milliseconds kRedrawInterval{100};

} // namespace

// The sink handed to one operation. Its fields have no lock because they belong to that
// operation's thread; sharing starts at Update.
class CProgressBoard::CRow : public ProgressSink {
public:
    CRow(CProgressBoard& board, std::size_t index, platform::CancelSource* cancel)
        : m_board(board), m_index(index), m_cancel(cancel)
    {
    }

    void SetMessage(const std::string& text) override
    {
        m_caption = text;
        Draw(true);
    }
    void SetRange(int lower, int upper) override
    {
        m_lower = lower;
        m_upper = std::max(upper, lower);
    }
    void SetPos(int position) override
    {
        m_position = position;
        // Reaching the end skips the redraw limit, so a finished bar shows at once.
        Draw(position >= m_upper);
    }
    bool IsCancelled() override { return m_cancel != nullptr && m_cancel->IsCancelled(); }

private:
    void Draw(bool now)
    {
        m_board.Update(m_index, ProgressBarText(m_caption, m_lower, m_upper, m_position), now);
    }

    CProgressBoard& m_board;
    const std::size_t m_index;
    platform::CancelSource* m_cancel;
    std::string m_caption;
    int m_lower = 0;
    int m_upper = 0;
    int m_position = 0;
};

CProgressBoard::CProgressBoard(std::ostream* terminal, platform::CancelSource* cancel,
                               const std::vector<std::string>& labels)
    : m_terminal(terminal), m_labels(labels), m_texts(labels.size())
{
    std::size_t width = 0;
    for (const std::string& label : m_labels)
        width = std::max(width, label.size());
    // Padding to the longest label lines up the bars: beside "/dev/ttyUSB10", "/dev/ttyUSB0" gets
    // one space.
    for (std::string& label : m_labels)
        label.resize(width, ' ');
    for (std::size_t i = 0; i < labels.size(); ++i)
        m_rows.push_back(std::make_unique<CRow>(*this, i, cancel));
}

CProgressBoard::~CProgressBoard()
{
    std::lock_guard<std::mutex> guard(m_lock);
    // A last frame brings out any text that the redraw limit held back.
    if (m_drawn)
        Redraw();
}

ProgressSink& CProgressBoard::Row(std::size_t index)
{
    return *m_rows[index];
}

void CProgressBoard::Close(std::size_t index, const std::string& text)
{
    Update(index, text, true);
}

void CProgressBoard::Update(std::size_t index, const std::string& text, bool now)
{
    std::lock_guard<std::mutex> guard(m_lock);
    // Stored even when no frame follows, so the next one, whichever row causes it, includes it.
    // With updates at 0, 40 and 120 ms, the first and third draw, and the third also shows what
    // the second brought.
    m_texts[index] = text;
    const auto time = std::chrono::steady_clock::now();
    if (m_terminal == nullptr || (!now && m_drawn && time - m_lastDraw < kRedrawInterval))
        return;
    m_lastDraw = time;
    Redraw();
}

// The caller must hold m_lock; taking it here would lock a std::mutex twice in one thread.
void CProgressBoard::Redraw()
{
    if (m_terminal == nullptr)
        return;
    std::string frame;
    // A frame ends on the line below the last row, so with three rows the next one first moves up
    // three. Other output to the terminal in between would put the frame in the wrong place.
    if (m_drawn)
        frame += "\x1b[" + std::to_string(m_labels.size()) + "A"; // back to the first row
    // The line is erased first, or a shorter text would leave the tail of a longer one.
    for (std::size_t i = 0; i < m_labels.size(); ++i)
        frame += "\r\x1b[2K" + m_labels[i] + "  " + m_texts[i] + "\n";
    *m_terminal << frame << std::flush;
    m_drawn = true;
}
