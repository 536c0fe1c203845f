#pragma once

#include "model/parametersetcompare.h"

#include <QDialog>

#include <vector>

class QTableWidget;

// The differences between the controller and a parameter-set file, one row
// each: the setting, the controller's value, the file's. To look at
// (a compare: "&Close") or to confirm a restore ("&Restore" / "&Cancel").
class CDifferencesDlg : public QDialog {
    Q_OBJECT
public:
    enum class Purpose { Look, ConfirmRestore };

    // note, when not empty, is shown above the table (the table left out of
    // the compare, settings this controller does not let change).
    CDifferencesDlg(const std::vector<Difference>& differences, const QString& fileName,
                    Purpose purpose, const QString& note, QWidget* parent = nullptr);

    QTableWidget& Table() const { return *m_table; }

private:
    QTableWidget* m_table;
};
