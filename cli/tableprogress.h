#pragma once

#include "cli/commandcontext.h"
#include "cli/progressbar.h"
#include "model/progresssink.h"
#include "model/throttlecurve.h"

#include <string>

// The table reports the entry it has just done; the bar counts the entries
// done, so that the last point before the end shows 241/256. On several
// ports at once the same points go to the port's row of the board.
class TableProgress : public ProgressSink {
public:
    TableProgress(const CommandContext& context, const char* caption)
        : m_bar(context.progressTerminal, context.cancel, caption), m_row(context.progress)
    {
        // The row starts as the bar does, over the table's entries.
        if (m_row != nullptr) {
            m_row->SetRange(0, ThrottleCurve::kEntries);
            m_row->SetMessage(caption);
        }
    }

    void SetMessage(const std::string& text) override
    {
        m_bar.SetMessage(text);
        if (m_row != nullptr)
            m_row->SetMessage(text);
    }
    void SetRange(int lower, int upper) override
    {
        m_bar.SetRange(lower, upper);
        if (m_row != nullptr)
            m_row->SetRange(lower, upper);
    }
    void SetPos(int entry) override
    {
        m_bar.SetPos(entry + 1);
        if (m_row != nullptr)
            m_row->SetPos(entry + 1);
    }
    bool IsCancelled() override { return m_bar.IsCancelled(); }

    void Finish() { m_bar.Finish(); }

private:
    CProgressBar m_bar;
    ProgressSink* m_row;
};
