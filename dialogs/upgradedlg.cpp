#include "dialogs/upgradedlg.h"

#include "dialogs/dialoghelp.h"
#include "widgets/controlid.h"
#include "widgets/dialogframe.h"
#include "widgets/messagebox.h"

#include <QApplication>
#include <QCloseEvent>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QWindow>

namespace {

// Dialog units at 1.5 x 1.625 pixels, each corner rounded to the nearest.
int Px(int units, double scale)
{
    return static_cast<int>(units * scale + 0.5);
}

QRect Place(int x, int y, int w, int h)
{
    const int left = Px(x, 1.5);
    const int top = Px(y, 1.625);
    return QRect(left, top, Px(x + w, 1.5) - left, Px(y + h, 1.625) - top);
}

void Identify(QWidget* control, int id)
{
    control->setProperty(kControlIdProperty, id);
}

} // namespace

CUpgradeDlg::CUpgradeDlg(QWidget* mainWindow, QWidget* sheet, const QString& message, int lower,
                         int upper)
    : QDialog(mainWindow), m_mainWindow(mainWindow), m_sheet(sheet), m_message(new QLabel(this)),
      m_bar(new QProgressBar(this)),
      m_cancelButton(new QPushButton(QStringLiteral("&Cancel"), this))
{
    // No input but the dialog's own from here on.
    if (m_mainWindow != nullptr)
        m_mainWindow->setEnabled(false);
    if (m_sheet != nullptr)
        m_sheet->setEnabled(false);
    // A window stays usable under a disabled parent once enabled itself.
    setEnabled(true);

    setModal(false);
    UseDialogFrame(*this);
    setWindowTitle(QString::fromLatin1(kMessageCaption));
    setFixedSize(Px(186, 1.5), Px(79, 1.625));
    m_message->setGeometry(Place(16, 13, 154, 8));
    m_bar->setGeometry(Place(16, 32, 154, 14));
    m_bar->setTextVisible(false);
    m_cancelButton->setGeometry(Place(67, 58, 50, 14));
    m_cancelButton->setAutoDefault(false);
    Identify(m_message, kMessageId);
    Identify(m_bar, kBarId);
    Identify(m_cancelButton, kCancelId);
    connect(m_cancelButton, &QPushButton::clicked, this, [this] { m_cancel.Cancel(); });
    // A click on a window disabled under the dialog (the main window, the
    // plot) makes the window manager activate it, and a disabled window
    // takes no key: the dialog takes the activation back, so that Escape
    // still cancels.
    connect(qApp, &QGuiApplication::focusWindowChanged, this, [this] {
        const QWidget* active = QApplication::activeWindow();
        if (active != nullptr && active != this && !active->isEnabled())
            activateWindow();
    });
    ApplyUpgradeDlgHelp(*this);

    m_message->setText(message);
    SetRange(lower, upper);
    if (m_mainWindow != nullptr) {
        const QRect owner = m_mainWindow->frameGeometry();
        move(owner.center() - QPoint(width() / 2, height() / 2));
    }
    show();
    repaint();
}

CUpgradeDlg::~CUpgradeDlg()
{
    if (m_sheet != nullptr)
        m_sheet->setEnabled(true);
    if (m_mainWindow != nullptr)
        m_mainWindow->setEnabled(true);
    hide();
}

void CUpgradeDlg::SetMessage(const std::string& text)
{
    m_message->setText(QString::fromStdString(text));
}

void CUpgradeDlg::SetRange(int lower, int upper)
{
    m_bar->setRange(lower, upper);
    m_bar->setValue(lower);
}

void CUpgradeDlg::SetPos(int position)
{
    m_bar->setValue(position);
}

void CUpgradeDlg::PumpMessages()
{
    // A close of the window met here is held back by the operation's
    // long-operation scope; it is acted on once that scope has ended.
    QCoreApplication::processEvents(QEventLoop::AllEvents);
}

QString CUpgradeDlg::Message() const
{
    return m_message->text();
}

int CUpgradeDlg::Position() const
{
    return m_bar->value();
}

int CUpgradeDlg::Minimum() const
{
    return m_bar->minimum();
}

int CUpgradeDlg::Maximum() const
{
    return m_bar->maximum();
}

void CUpgradeDlg::reject()
{
    m_cancel.Cancel();
}

void CUpgradeDlg::closeEvent(QCloseEvent* event)
{
    event->ignore();
    m_cancel.Cancel();
}
