#pragma once

#include <QLabel>
#include <QStatusBar>
#include <QString>
#include <QTime>

// A one-line label that shows as much of its text as fits, cutting it in
// the middle ("/dev/serial/by-id/usb-…-if00-port0: open"), with the whole
// text as its tooltip. It never asks for more width than it has, so a long
// text cannot widen the window.
class CElidedLabel : public QLabel {
    Q_OBJECT
public:
    explicit CElidedLabel(QWidget* parent = nullptr);

    void SetFullText(const QString& text);
    const QString& FullText() const { return m_full; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void Elide();

    QString m_full;
};

// The main window's status bar: the port in use and its state on the first
// line, the last operation's outcome with the time it ended on the second.
class CFrameStatusBar : public QStatusBar {
    Q_OBJECT
public:
    explicit CFrameStatusBar(QWidget* parent = nullptr);

    void ShowPort(const QString& text);
    void ShowOutcome(const QString& text, const QTime& at = QTime::currentTime());

    QString PortText() const { return m_port->FullText(); }
    // "12:34:56  Throttle Up Rate written and verified"; "" before the first.
    QString OutcomeText() const { return m_outcome->FullText(); }

private:
    // What a screen reader calls each line before its text.
    static constexpr char kPortName[] = "Port";
    static constexpr char kOutcomeName[] = "Last operation";

    CElidedLabel* m_port;
    CElidedLabel* m_outcome;
};
