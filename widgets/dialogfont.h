#pragma once

#include <QFont>
#include <QString>

// The faces the tool's dialogs were drawn with are Windows faces. Where one
// is not installed, the system's sans-serif face stands in at the same pixel
// height, so that text keeps the height the layouts were measured for, and
// semi-condensed: "MS Sans Serif" is a narrow face, and the common
// sans-serif faces at its height set a caption wider than the template's
// control for it.

// The face at the pixel height, or the sans-serif stand-in.
QFont FaceOrSansSerif(const QString& face, int pixelSize);

// The face at the pixel height if it has the character, else the sans-serif
// stand-in (which the painter falls back from, glyph by glyph, if need be).
QFont FaceWithCharacter(const QString& face, int pixelSize, char32_t character);

// The font of the dialog templates: 8-point "MS Sans Serif", which is 11
// pixels high at the 96 dots per inch that the dialog units of the
// templates are converted at.
QFont DialogFont();

class QWidget;

// Widens each label that is aligned to the left, and each check box and
// radio button, among the widget's descendants whose text needs more room
// than the template gives it, keeping its left edge where it is: even the
// stand-in face sets some texts a few pixels wider than the original did,
// and a check box here leaves more room between its box and its text.
void GrowToText(QWidget& page);
