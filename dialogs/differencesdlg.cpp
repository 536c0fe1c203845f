/*
 * Builds the whole dialog in the constructor: a heading worded by the number of differences, a
 * read-only table with one row for each, and buttons that depend on the purpose. Only a restore
 * with at least one difference gets an accepting button; otherwise the dialog offers just Close,
 * which rejects. A caller can therefore take an accepted result as the user's consent to write the
 * file's values.
 */
#include "dialogs/differencesdlg.h"

#include "widgets/dialogframe.h"

#include <QDialogButtonBox>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {

// Wide enough for "Maximum Output Current" and two values side by side.
constexpr int kWidth = 520;
constexpr int kHeight = 320;

} // namespace

CDifferencesDlg::CDifferencesDlg(const std::vector<Difference>& differences,
                                 const QString& fileName, Purpose purpose, const QString& note,
                                 QWidget* parent)
    : QDialog(parent), m_table(new QTableWidget(static_cast<int>(differences.size()), 3, this))
{
    UseDialogFrame(*this);
    setWindowTitle(purpose == Purpose::Look ? QStringLiteral("Compare with File")
                                            : QStringLiteral("Restore from File"));
    resize(kWidth, kHeight);

    auto* layout = new QVBoxLayout(this);
    auto* heading = new QLabel(this);
    heading->setWordWrap(true);
    QString text =
        differences.empty() ? QStringLiteral("The controller and %1 do not differ.").arg(fileName)
        : differences.size() == 1
            ? QStringLiteral("The controller and %1 differ in one setting:").arg(fileName)
            : QStringLiteral("The controller and %1 differ in %2 settings:")
                  .arg(fileName)
                  .arg(differences.size());
    // Goes on after the heading's colon, hence the small first letter. With no differences there
    // is no colon and nothing to write.
    if (purpose == Purpose::ConfirmRestore && !differences.empty())
        text += QStringLiteral(" the file's values are written to the controller.");
    // Shown even when nothing differs, so what the note says is not lost with the table.
    if (!note.isEmpty())
        text += QStringLiteral("\n") + note;
    heading->setText(text);
    layout->addWidget(heading);

    m_table->setHorizontalHeaderLabels(
        {QStringLiteral("Setting"), QStringLiteral("Controller"), QStringLiteral("File")});
    m_table->verticalHeader()->hide();
    m_table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_table->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_table->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    m_table->setAccessibleName(QStringLiteral("Differences"));
    for (std::size_t row = 0; row < differences.size(); ++row) {
        const Difference& d = differences[row];
        const QString cells[] = {QString::fromStdString(d.what),
                                 QString::fromStdString(d.controller),
                                 QString::fromStdString(d.file)};
        // The table takes ownership of each item and deletes it with itself.
        for (int column = 0; column < 3; ++column)
            m_table->setItem(static_cast<int>(row), column, new QTableWidgetItem(cells[column]));
    }
    // An empty list leaves only the heading and the button, not a bare table header.
    m_table->setVisible(!differences.empty());
    layout->addWidget(m_table, 1);

    auto* buttons = new QDialogButtonBox(this);
    if (purpose == Purpose::ConfirmRestore && !differences.empty()) {
        QPushButton* restore =
            buttons->addButton(QStringLiteral("&Restore"), QDialogButtonBox::AcceptRole);
        restore->setDefault(true);
        buttons->addButton(QStringLiteral("&Cancel"), QDialogButtonBox::RejectRole);
    } else {
        // The reject role sends Close through the same rejected signal as Cancel, so the two
        // connections below serve both button sets.
        buttons->addButton(QStringLiteral("&Close"), QDialogButtonBox::RejectRole)
            ->setDefault(true);
    }
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
}
