// CSymbolLabel on rendered images: '#' becomes Ω in the symbol face, and a
// dotted outline around the text while the paired radio button is checked.
#include "widgets/controlid.h"
#include "widgets/dialogfont.h"
#include "widgets/symbollabel.h"

#include <QFontMetrics>
#include <QGroupBox>
#include <QImage>
#include <QPainter>
#include <QRadioButton>
#include <QStringList>

#include <gtest/gtest.h>

#include <set>
#include <utility>

namespace {

// Pairs the fixture's two widgets: the radio button carries this id as a property and the label is
// constructed with it. A button meant not to count gets kRadioId + 1.
constexpr int kRadioId = 1050;
constexpr int kWidth = 80;
constexpr int kHeight = 16;
const QString kOmega = QString(QChar(0x03A9));
// A face no style uses, so that a background of the label's own shows.
const QRgb kPageFace = qRgb(0xD4, 0xD0, 0xC8);

using Pixel = std::pair<int, int>;

// Render draws the label into an image. Tests compare that image with Expected for the text, or an
// unchecked rendering with a checked one through ExpectOutline for the outline.
class SymbolLabelTest : public testing::Test {
protected:
    SymbolLabelTest()
    {
        QPalette face = page.palette();
        face.setColor(QPalette::Window, kPageFace);
        page.setPalette(face);
        radio.setProperty(kControlIdProperty, kRadioId);
        radio.setGeometry(0, 0, 16, 16);
        label.setGeometry(20, 0, kWidth, kHeight);
    }

    QImage Render(const QString& text, bool checked)
    {
        label.setText(text);
        // Qt ignores setChecked(false) on the checked button of an auto-exclusive group, but a
        // button without such siblings can be unchecked. A further radio button directly on the
        // page would change that for a test that renders checked and then unchecked.
        radio.setChecked(checked);
        QImage image(label.size(), QImage::Format_RGB32);
        // Any pixel the rendering leaves out stays magenta and fails a comparison with the page's
        // face.
        image.fill(Qt::magenta);
        label.render(&image);
        return image;
    }

    // What the rules say the label draws, built here from the pieces: each
    // run of text between the '#'s in the text face from the top, each '#'
    // as Ω in the symbol face two pixels higher, side by side.
    QImage Expected(const QString& text)
    {
        QImage image(label.size(), QImage::Format_RGB32);
        image.fill(Face());
        QPainter painter(&image);
        painter.setPen(label.palette().color(QPalette::WindowText));
        int x = 0;
        // Empty parts are kept, so n hashes give n + 1 runs: "5k#" gives "5k" and "", which draws
        // the text and one Ω; "##" gives three empty runs and draws two.
        const QStringList runs = text.split(QLatin1Char('#'));
        for (qsizetype i = 0; i < runs.size(); ++i) {
            if (!runs[i].isEmpty()) {
                const QFont font = CSymbolLabel::TextFont();
                const int width = QFontMetrics(font).horizontalAdvance(runs[i]);
                painter.setFont(font);
                painter.drawText(QRect(x, 0, width, kHeight), Qt::AlignLeft | Qt::AlignTop,
                                 runs[i]);
                x += width;
            }
            if (i + 1 < runs.size()) {
                const QFont font = CSymbolLabel::SymbolFont();
                const int width = QFontMetrics(font).horizontalAdvance(kOmega);
                painter.setFont(font);
                // Starting at -2 with two rows more keeps the bottom edge at 16, the label's
                // height, while top alignment lifts the glyph.
                painter.drawText(QRect(x, -2, width, kHeight + 2), Qt::AlignLeft | Qt::AlignTop,
                                 kOmega);
                x += width;
            }
        }
        return image;
    }

    // What the page is painted with, under the label as well.
    static QRgb Face() { return kPageFace; }

    // Both images must have the same size, since the loops run over that of before. A set lets
    // ExpectOutline ask for a neighbour without a bounds check.
    static std::set<Pixel> Changed(const QImage& before, const QImage& after)
    {
        std::set<Pixel> changed;
        for (int y = 0; y < before.height(); ++y)
            for (int x = 0; x < before.width(); ++x)
                if (before.pixel(x, y) != after.pixel(x, y))
                    changed.insert({x, y});
        return changed;
    }

    // The outline's pixels: every one black and on the border of the
    // rectangle from (0, 0) to (right - 1, kHeight - 2); no two next to each
    // other along a line; and reaching all four sides.
    void ExpectOutline(const QImage& plain, const QImage& framed, int right)
    {
        // right is the first column past the outline: for kWidth, 80, the last column is 79. The
        // base row is 14, which leaves row 15 clear.
        const int last = right - 1;
        const int base = kHeight - 2;
        const std::set<Pixel> changed = Changed(plain, framed);
        ASSERT_FALSE(changed.empty());
        bool top = false, bottom = false, left = false, rightSide = false;
        for (const auto& [x, y] : changed) {
            EXPECT_EQ(framed.pixel(x, y), qRgb(0, 0, 0)) << x << "," << y;
            EXPECT_TRUE((y == 0 || y == base) ? x >= 0 && x <= last
                                              : (x == 0 || x == last) && y > 0 && y < base)
                << x << "," << y;
            top = top || y == 0;
            bottom = bottom || y == base;
            left = left || x == 0;
            rightSide = rightSide || x == last;
            if (y == 0 || y == base) {
                EXPECT_EQ(changed.count({x + 1, y}), 0u) << "solid at " << x << "," << y;
            }
        }
        EXPECT_TRUE(top && bottom && left && rightSide);
        EXPECT_EQ(changed.count({0, 0}), 1u) << "the dots start at the top left corner";
        // The outline reaches its last column and row, and the last row of
        // the label stays clear.
        bool lastColumn = false, baseRow = false;
        // Read from the framed image itself and not from the changed set, so a pixel that the text
        // had already painted black counts too.
        for (int y = 0; y <= base; ++y)
            lastColumn = lastColumn || framed.pixel(last, y) == qRgb(0, 0, 0);
        for (int x = 0; x <= last; ++x)
            baseRow = baseRow || framed.pixel(x, base) == qRgb(0, 0, 0);
        EXPECT_TRUE(lastColumn);
        EXPECT_TRUE(baseRow);
        for (int x = 0; x < kWidth; ++x)
            EXPECT_EQ(framed.pixel(x, kHeight - 1), plain.pixel(x, kHeight - 1)) << x;
    }

    static int TextWidth(const QString& s)
    {
        return QFontMetrics(CSymbolLabel::TextFont()).horizontalAdvance(s);
    }
    static int OmegaWidth()
    {
        return QFontMetrics(CSymbolLabel::SymbolFont()).horizontalAdvance(kOmega);
    }

    // Declared first so that it is destroyed last: radio and label then take themselves off the
    // page before it goes. The other way round the page would delete its children, which are
    // members and do not come from new.
    QWidget page;
    QRadioButton radio{&page};
    CSymbolLabel label{kRadioId, &page};
};

} // namespace

TEST_F(SymbolLabelTest, TheTextIsInTheDialogFaceAndOmegaSixteenPixelsHigh)
{
    EXPECT_EQ(CSymbolLabel::TextFont(), DialogFont());
    // pixelSize() is -1 for a font sized in points, so this also holds the face to a size in
    // pixels.
    EXPECT_EQ(CSymbolLabel::SymbolFont().pixelSize(), 16);
    EXPECT_TRUE(QFontMetrics(CSymbolLabel::SymbolFont()).inFontUcs4(0x03A9));
}

TEST_F(SymbolLabelTest, AnEmptyUncheckedLabelLeavesThePagesFace)
{
    const QImage image = Render("", false);
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            ASSERT_EQ(image.pixel(x, y), Face()) << x << "," << y;
    // Drawn over something else, the label paints no background of its own.
    QImage over(label.size(), QImage::Format_RGB32);
    over.fill(Qt::magenta);
    // DrawChildren alone leaves out DrawWindowBackground, which Render's default flags include and
    // which brings in the page's face.
    label.render(&over, QPoint(), QRegion(), QWidget::DrawChildren);
    for (int y = 0; y < over.height(); ++y)
        for (int x = 0; x < over.width(); ++x)
            ASSERT_EQ(over.pixel(x, y), QColor(Qt::magenta).rgb()) << x << "," << y;
}

TEST_F(SymbolLabelTest, TextWithoutAHashIsPlainText)
{
    const QImage image = Render("0 - 5k", false);
    EXPECT_EQ(image, Expected("0 - 5k"));
    // Rules out that the two images above match merely because no text was drawn.
    EXPECT_NE(image, Render("", false));
}

TEST_F(SymbolLabelTest, ASingleHashIsOneOmega)
{
    const QImage image = Render("#", false);
    EXPECT_EQ(image, Expected("#"));
    // Not the '#' of either face.
    label.setText("#");
    QImage hash(label.size(), QImage::Format_RGB32);
    hash.fill(Face());
    QPainter painter(&hash);
    painter.setFont(CSymbolLabel::SymbolFont());
    painter.drawText(QRect(0, -2, kWidth, kHeight + 2), Qt::AlignLeft | Qt::AlignTop, "#");
    painter.end();
    EXPECT_NE(image, hash);
}

TEST_F(SymbolLabelTest, TwoHashesAreTwoOmegasSideBySide)
{
    const QImage image = Render("##", false);
    EXPECT_EQ(image, Expected("##"));
    const int width = OmegaWidth();
    // The comparison reads up to column 2 * width - 1, which must lie inside the image.
    ASSERT_LE(2 * width, kWidth);
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < width; ++x)
            ASSERT_EQ(image.pixel(x, y), image.pixel(x + width, y)) << x << "," << y;
}

TEST_F(SymbolLabelTest, OhmsAfterTextAndBeforeIt)
{
    EXPECT_EQ(Render("0 - 5k#", false), Expected("0 - 5k#"));
    EXPECT_EQ(Render("5k# - 0", false), Expected("5k# - 0"));
}

TEST_F(SymbolLabelTest, TheOutlineEndsOnTheLastColumnOfTheTextAndOneRowAboveTheBottom)
{
    const QImage plain = Render("abc", false);
    const QImage framed = Render("abc", true);
    const int right = TextWidth("abc");
    ASSERT_LT(right, kWidth);
    ExpectOutline(plain, framed, right);
    for (int y = 0; y < kHeight; ++y)
        for (int x = right; x < kWidth; ++x)
            ASSERT_EQ(framed.pixel(x, y), Face()) << x << "," << y;
}

TEST_F(SymbolLabelTest, TheOutlineEndsAfterATrailingOmega)
{
    // The two renderings may be evaluated in either order; each sets the text and check state it
    // needs.
    ExpectOutline(Render("5k#", false), Render("5k#", true), TextWidth("5k") + OmegaWidth());
}

TEST_F(SymbolLabelTest, AnEmptyCheckedLabelIsOutlinedAcrossItsWholeWidth)
{
    // Empty text has no width to end the outline at, so right is the label's full width and the
    // last column is 79.
    ExpectOutline(Render("", false), Render("", true), kWidth);
}

TEST_F(SymbolLabelTest, OnlyThePairedRadioButtonCounts)
{
    QRadioButton other(&page);
    other.setProperty(kControlIdProperty, kRadioId + 1);
    // With radio unchecked and this one checked, a label that took any checked button for its own
    // would draw an outline and differ from Expected.
    other.setChecked(true);
    EXPECT_EQ(Render("abc", false), Expected("abc"));
}

TEST_F(SymbolLabelTest, TheRadioButtonIsFoundFromInsideAGroupBox)
{
    // radio is a child of the page and not of this box, so a search among the inner label's
    // siblings would not find it. inner is declared after box and is thus destroyed before it.
    QGroupBox box(&page);
    CSymbolLabel inner(kRadioId, &box);
    inner.setGeometry(0, 0, kWidth, kHeight);
    inner.setText("");
    radio.setChecked(true);
    QImage image(inner.size(), QImage::Format_RGB32);
    inner.render(&image);
    EXPECT_EQ(image.pixel(0, 0), qRgb(0, 0, 0));
    bool lastColumn = false;
    for (int y = 0; y <= kHeight - 2; ++y)
        lastColumn = lastColumn || image.pixel(kWidth - 1, y) == qRgb(0, 0, 0);
    EXPECT_TRUE(lastColumn);
}

TEST_F(SymbolLabelTest, AttachReplacesTheTemplatesLabel)
{
    // Not to be used after Attach: the count of two labels further down shows that the page no
    // longer holds it.
    QLabel* placeholder = new QLabel("0 - 5k#", &page);
    placeholder->setObjectName("sensorLabel");
    placeholder->setProperty(kControlIdProperty, 1061);
    placeholder->setGeometry(30, 40, 70, 13);

    CSymbolLabel* attached = CSymbolLabel::Attach(page, 1061, kRadioId);

    ASSERT_NE(attached, nullptr);
    EXPECT_EQ(FindControl(page, 1061), attached);
    EXPECT_EQ(attached->RadioId(), kRadioId);
    EXPECT_EQ(attached->text(), "0 - 5k#");
    EXPECT_EQ(attached->geometry(), QRect(30, 40, 70, 13));
    EXPECT_EQ(attached->objectName(), "sensorLabel");
    EXPECT_EQ(page.findChildren<QLabel*>().size(), 2); // the attached one and the fixture's
    // No control on the page has the id 1062, so there is no label to replace.
    EXPECT_EQ(CSymbolLabel::Attach(page, 1062, kRadioId), nullptr);
}
