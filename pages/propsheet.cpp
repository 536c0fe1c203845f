#include "pages/propsheet.h"

#include "pages/control.h"
#include "pages/monitor.h"
#include "pages/page.h"
#include "pages/throttle.h"

#include <QShowEvent>
#include <QTimer>

namespace {

// How long the first activation waits for a first paint.
constexpr int kUnpaintedActivationMs = 1000;

} // namespace

CPropSheet::CPropSheet(CLink& link, QWidget* parent, CLongOperations* operations)
    : QTabWidget(parent), m_control(new CControl(link, this)),
      m_throttle(new CThrottle(link, operations, this)), m_monitor(new CMonitor(link, this))
{
    m_pages = {m_control, m_throttle, m_monitor};
    setWindowTitle(QStringLiteral("Korvane Motor Controller"));
    // The tab texts are the pages' captions.
    for (CPage* page : m_pages)
        addTab(page, page->windowTitle());
    connect(this, &QTabWidget::currentChanged, this, &CPropSheet::OnCurrentChanged);
}

CPropSheet::~CPropSheet() = default;

bool CPropSheet::SetActivePage(int index)
{
    if (index < 0 || index >= kPageCount)
        return false;
    setCurrentIndex(index);
    return true;
}

int CPropSheet::GetActiveIndex() const
{
    return currentIndex();
}

void CPropSheet::ClosePages()
{
    if (m_closed)
        return;
    m_closed = true;
    for (CPage* page : m_pages)
        page->OnClosePage();
}

void CPropSheet::OnLineReopening()
{
    for (CPage* page : m_pages)
        page->OnLineReopening();
}

void CPropSheet::OnLineReopened(bool open)
{
    for (CPage* page : m_pages)
        page->OnLineReopened(open);
}

void CPropSheet::showEvent(QShowEvent* event)
{
    QTabWidget::showEvent(event);
    if (m_shown || event->spontaneous())
        return;
    m_shown = true;
    m_firstActivationPending = true;
    // A window that is never exposed (started minimised, on another
    // desktop) gets no paint; its first page reads all the same.
    QTimer::singleShot(kUnpaintedActivationMs, this, &CPropSheet::ActivateFirstPages);
}

void CPropSheet::paintEvent(QPaintEvent* event)
{
    QTabWidget::paintEvent(event);
    // From the event loop, once this paint has reached the screen.
    if (m_firstActivationPending)
        QMetaObject::invokeMethod(this, &CPropSheet::ActivateFirstPages, Qt::QueuedConnection);
}

void CPropSheet::ActivateFirstPages()
{
    if (!m_firstActivationPending)
        return;
    m_firstActivationPending = false;
    // The first page is activated when the sheet comes up, whichever page
    // the stored view then selects, so the Control Panel has read the
    // controller by the time the window is in use.
    ActivatePage(kControlPage);
    if (currentIndex() != kControlPage)
        ActivatePage(currentIndex());
}

void CPropSheet::OnCurrentChanged(int index)
{
    if (m_shown)
        ActivatePage(index);
}

void CPropSheet::ActivatePage(int index)
{
    if (m_closed || index < 0 || index >= kPageCount)
        return;
    m_pages[static_cast<std::size_t>(index)]->OnSetActive();
}
