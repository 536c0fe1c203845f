#pragma once

#include <QFont>
#include <QLabel>

class QPainter;

// A static text that shows every '#' of its text as the Greek capital omega,
// so that "0 - 5k#" reads 0 - 5kΩ, and that draws a dotted frame around its
// text while the radio button it stands for is checked. It stands beside a
// radio button that has no text of its own.
//
// The paired radio button is the control whose "controlId" property
// (kControlIdProperty, controlid.h) holds the identifier given to the
// constructor. It is looked for among the descendants of the label's parent,
// then of the parent's parent, and so on up to the window, so the label may
// sit inside a group box of the page. The label does not watch the button:
// whoever changes the button's state repaints the label (update()).
class CSymbolLabel : public QLabel {
    Q_OBJECT
public:
    explicit CSymbolLabel(int radioId, QWidget* parent = nullptr);

    // Puts a symbol label in the place of the label with the identifier
    // labelId among the page's descendants, as a page does with the static
    // texts of its template: same parent, geometry, text, font, name,
    // identifier and stacking. The placeholder is deleted; null (and no
    // change) when there is no such label.
    static CSymbolLabel* Attach(QWidget& page, int labelId, int radioId);

    int RadioId() const { return m_radioId; }

    // The two faces the label paints with: the text face, the dialogs'
    // "MS Sans Serif" (the smallest size that face has), and the face that
    // draws Ω, "Symbol" 16 pixels high; each with its stand-in where it is
    // missing.
    static QFont TextFont();
    static QFont SymbolFont();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    bool RadioChecked() const;
    // One pixel on, one off, clockwise from the top left corner.
    static void DrawDottedOutline(QPainter& painter, int right, int bottom);

    int m_radioId;
};
