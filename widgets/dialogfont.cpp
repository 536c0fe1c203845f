/*
 * Chooses fonts for the dialogs, with a sans-serif fallback when a face or a needed character is
 * absent, and widens controls whose text does not fit. GrowToText measures with the fonts the
 * controls have at that moment, so it has to run after they are set.
 */
#include "widgets/dialogfont.h"

#include <QCheckBox>
#include <QFontDatabase>
#include <QFontInfo>
#include <QFontMetrics>
#include <QLabel>
#include <QRadioButton>

namespace {

constexpr int kDialogFontPixels = 11;

QFont SansSerif(int pixelSize)
{
    QFont font(QStringLiteral("Sans Serif"));
    font.setStyleHint(QFont::SansSerif);
    // The family that font matching settles on, so that the font does not
    // depend on a substitution being made again later.
    font.setFamily(QFontInfo(font).family());
    font.setPixelSize(pixelSize);
    font.setWeight(QFont::Normal);
    font.setStretch(QFont::SemiCondensed);
    return font;
}

} // namespace

QFont FaceOrSansSerif(const QString& face, int pixelSize)
{
    if (!QFontDatabase::hasFamily(face))
        return SansSerif(pixelSize);
    QFont font(face);
    font.setPixelSize(pixelSize);
    font.setWeight(QFont::Normal);
    return font;
}

QFont FaceWithCharacter(const QString& face, int pixelSize, char32_t character)
{
    QFont font = FaceOrSansSerif(face, pixelSize);
    // An installed face may still lack the character, so its glyphs are checked too.
    if (QFontMetrics(font).inFontUcs4(character))
        return font;
    return SansSerif(pixelSize);
}

QFont DialogFont()
{
    return FaceOrSansSerif(QStringLiteral("MS Sans Serif"), kDialogFontPixels);
}

void GrowToText(QWidget& page)
{
    const auto children = page.findChildren<QWidget*>();
    for (QWidget* child : children) {
        // Stays 0 for other widgets and for labels not aligned left, and 0 never exceeds a width,
        // so those keep their size.
        int needed = 0;
        if (auto* label = qobject_cast<QLabel*>(child)) {
            if (label->alignment() & Qt::AlignLeft)
                needed = label->sizeHint().width();
        } else if (qobject_cast<QCheckBox*>(child) || qobject_cast<QRadioButton*>(child)) {
            needed = child->sizeHint().width();
        }
        // Only ever widens: a hint of 90 on a width of 80 gives 90, a hint of 70 changes nothing.
        if (needed > child->width())
            child->resize(needed, child->height());
    }
}
