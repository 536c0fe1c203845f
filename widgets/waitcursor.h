#pragma once

// Shows the wait cursor over the whole application for as long as it lives,
// while a handler blocks the user-interface thread on the controller.
// Release takes the cursor away early, before a message box that the user
// must be able to point at; a second Release, and the destructor after one,
// do nothing.
class CWaitCursor {
public:
    CWaitCursor();
    ~CWaitCursor();
    CWaitCursor(const CWaitCursor&) = delete;
    CWaitCursor& operator=(const CWaitCursor&) = delete;

    void Release();

private:
    bool m_shown = true;
};
