#pragma once

#include "model/progresssink.h"
#include "platform/cancelsource.h"

#include <chrono>
#include <cstddef>
#include <memory>
#include <mutex>
#include <ostream>
#include <string>
#include <vector>

// The progress of several operations at once on a terminal: one line each,
// the label first ("/dev/ttyUSB0  Writing FLASH memory... [###...] 40/512"),
// all of them redrawn in place. Nothing is drawn without a terminal.
//
// Threads: each row is one operation's sink, used from that operation's
// thread; the rows share the board under its lock.
class CProgressBoard {
public:
    CProgressBoard(std::ostream* terminal, platform::CancelSource* cancel,
                   const std::vector<std::string>& labels);
    // Leaves the cursor below the board.
    ~CProgressBoard();
    CProgressBoard(const CProgressBoard&) = delete;
    CProgressBoard& operator=(const CProgressBoard&) = delete;

    ProgressSink& Row(std::size_t index);
    // Replaces the row's bar with a text, for good ("upgrade successful").
    void Close(std::size_t index, const std::string& text);

private:
    class CRow;
    void Update(std::size_t index, const std::string& text, bool now);
    void Redraw();

    std::ostream* m_terminal;
    std::vector<std::string> m_labels; // padded to one width
    std::vector<std::unique_ptr<CRow>> m_rows;

    std::mutex m_lock; //!< guards m_texts, m_drawn, m_lastDraw and the terminal
    std::vector<std::string> m_texts;
    bool m_drawn = false;
    std::chrono::steady_clock::time_point m_lastDraw;
};
