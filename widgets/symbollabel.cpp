#include "widgets/symbollabel.h"

#include "widgets/controlid.h"
#include "widgets/dialogfont.h"

#include <QAbstractButton>
#include <QFontMetrics>
#include <QPainter>
#include <QVector>

namespace {

constexpr QChar kSymbolMark = QLatin1Char('#');
constexpr char32_t kOmega = 0x03A9;

// The symbol face's glyph stands two pixels higher than the text, so that
// its larger body lines up with the small text beside it.
constexpr int kSymbolTop = -2;

// Left-aligned and from the top: the pieces of text share one top line.
constexpr int kTextFlags = Qt::AlignLeft | Qt::AlignTop;

} // namespace

CSymbolLabel::CSymbolLabel(int radioId, QWidget* parent) : QLabel(parent), m_radioId(radioId) {}

CSymbolLabel* CSymbolLabel::Attach(QWidget& page, int labelId, int radioId)
{
    QLabel* placeholder = FindControl<QLabel>(page, labelId);
    if (placeholder == nullptr)
        return nullptr;
    auto* label = new CSymbolLabel(radioId, placeholder->parentWidget());
    label->setObjectName(placeholder->objectName());
    label->setProperty(kControlIdProperty, labelId);
    label->setText(placeholder->text());
    label->setFont(placeholder->font());
    label->setGeometry(placeholder->geometry());
    label->stackUnder(placeholder);
    label->setVisible(!placeholder->isHidden());
    delete placeholder;
    return label;
}

QFont CSymbolLabel::TextFont()
{
    // "MS Sans Serif" is a bitmap face whose smallest size is the dialog
    // font's: asked for 8 pixels it answers with that size, so the text
    // matches the captions of the radio buttons beside it.
    return DialogFont();
}

QFont CSymbolLabel::SymbolFont()
{
    return FaceWithCharacter(QStringLiteral("Symbol"), 16, kOmega);
}

void CSymbolLabel::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const QRect client = rect();
    // The label leaves its background to the page, so it has the page's
    // face whatever the style paints the page with.
    painter.setPen(palette().color(QPalette::WindowText));

    // A label marked bold (see unwrittenmark.h) draws both faces bold.
    QFont textFont = TextFont();
    QFont symbolFont = SymbolFont();
    textFont.setBold(font().bold());
    symbolFont.setBold(font().bold());
    const QFontMetrics textMetrics(textFont, this);
    const QFontMetrics symbolMetrics(symbolFont, this);
    const QString omega = QString::fromUcs4(&kOmega, 1);

    int x = 0;
    // With nothing drawn the frame spans the whole label.
    int right = client.right() + 1;
    QString rest = text();
    while (!rest.isEmpty()) {
        const qsizetype mark = rest.indexOf(kSymbolMark);
        const QString piece = mark < 0 ? rest : rest.left(mark);
        if (!piece.isEmpty()) {
            const int width = textMetrics.horizontalAdvance(piece);
            painter.setFont(textFont);
            painter.drawText(QRect(x, client.top(), width, client.height()), kTextFlags, piece);
            x += width;
            right = x;
        }
        if (mark < 0)
            break;
        const int width = symbolMetrics.horizontalAdvance(omega);
        painter.setFont(symbolFont);
        painter.drawText(QRect(x, kSymbolTop, width, client.bottom() + 1 - kSymbolTop), kTextFlags,
                         omega);
        x += width;
        right = x;
        rest.remove(0, mark + 1);
    }

    if (RadioChecked())
        DrawDottedOutline(painter, right, client.bottom() + 1);
}

bool CSymbolLabel::RadioChecked() const
{
    for (const QWidget* ancestor = parentWidget(); ancestor != nullptr;
         ancestor = ancestor->parentWidget()) {
        if (const auto* radio = FindControl<QAbstractButton>(*ancestor, m_radioId))
            return radio->isChecked();
        if (ancestor->isWindow())
            break;
    }
    return false;
}

void CSymbolLabel::DrawDottedOutline(QPainter& painter, int right, int bottom)
{
    // The closed outline (0, 0), (right - 1, 0), (right - 1, bottom - 2),
    // (0, bottom - 2): its bottom line lies one row above the label's last
    // row, its right line on the last pixel column of the text.
    const int last = right - 1;
    const int base = bottom - 2;
    QVector<QPoint> path;
    for (int x = 0; x < last; ++x)
        path.append({x, 0});
    for (int y = 0; y < base; ++y)
        path.append({last, y});
    for (int x = last; x > 0; --x)
        path.append({x, base});
    for (int y = base; y > 0; --y)
        path.append({0, y});
    QVector<QPoint> dots;
    for (qsizetype i = 0; i < path.size(); i += 2)
        dots.append(path[i]);
    // A degenerate outline (a label one pixel wide or two high) is a line.
    if (path.isEmpty())
        dots.append({0, 0});

    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setPen(QPen(Qt::black, 1));
    painter.drawPoints(dots.constData(), static_cast<int>(dots.size()));
}
