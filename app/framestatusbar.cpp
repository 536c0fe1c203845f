#include "app/framestatusbar.h"

#include <QVBoxLayout>

CElidedLabel::CElidedLabel(QWidget* parent) : QLabel(parent)
{
    // A text with angle brackets is shown as it stands, not read as markup.
    setTextFormat(Qt::PlainText);
    // The width policy Ignored and the zero widths of both hints work together: the layout hands
    // the label what is left and never grows for it.
    setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
}

void CElidedLabel::SetFullText(const QString& text)
{
    m_full = text;
    setToolTip(text);
    Elide();
}

QSize CElidedLabel::sizeHint() const
{
    return {0, QLabel::sizeHint().height()};
}

QSize CElidedLabel::minimumSizeHint() const
{
    return {0, QLabel::minimumSizeHint().height()};
}

void CElidedLabel::resizeEvent(QResizeEvent* event)
{
    QLabel::resizeEvent(event);
    Elide();
}

void CElidedLabel::Elide()
{
    // Line breaks in a device's name would make a second line.
    QString line = m_full;
    line.replace(QLatin1Char('\n'), QLatin1Char(' '));
    // Calls the base class so that only the display changes; m_full stays whole for the next
    // resize, the tooltip and FullText().
    QLabel::setText(fontMetrics().elidedText(line, Qt::ElideMiddle, contentsRect().width()));
}

CFrameStatusBar::CFrameStatusBar(QWidget* parent)
    : QStatusBar(parent), m_port(new CElidedLabel), m_outcome(new CElidedLabel)
{
    setSizeGripEnabled(false);
    auto* lines = new QWidget;
    auto* layout = new QVBoxLayout(lines);
    layout->setContentsMargins(2, 0, 2, 0);
    layout->setSpacing(0);
    layout->addWidget(m_port);
    layout->addWidget(m_outcome);
    m_port->setObjectName(QStringLiteral("portState"));
    m_outcome->setObjectName(QStringLiteral("lastOutcome"));
    m_port->setAccessibleName(QString::fromLatin1(kPortName));
    m_outcome->setAccessibleName(QString::fromLatin1(kOutcomeName));
    addWidget(lines, 1);
}

void CFrameStatusBar::ShowPort(const QString& text)
{
    m_port->SetFullText(text);
    // A screen reader reads a label's name, and a changed name as it
    // changes: the name is what the line says, whole, however it is cut.
    m_port->setAccessibleName(QStringLiteral("%1: %2").arg(QLatin1String(kPortName), text));
}

void CFrameStatusBar::ShowOutcome(const QString& text, const QTime& at)
{
    const QString time = at.toString(QStringLiteral("HH:mm:ss"));
    m_outcome->SetFullText(time + QStringLiteral("  ") + text);
    m_outcome->setAccessibleName(
        QStringLiteral("%1: %2 %3").arg(QLatin1String(kOutcomeName), time, text));
}
