#pragma once

#include <QDialog>
#include <QString>

#include <memory>

namespace Ui {
class AboutDlg;
}

// "About Dynaskop": the application icon, the product title with the
// version and build, and the legal notice. The two lines are filled from
// the program's version record each time the box opens; when the record
// cannot be read they keep the template's texts.
class CAboutDlg : public QDialog {
    Q_OBJECT
public:
    explicit CAboutDlg(QWidget* parent = nullptr);
    // With the version record read from the given file instead of the
    // program's own.
    CAboutDlg(const QString& versionRecordPath, QWidget* parent);
    ~CAboutDlg() override;
    CAboutDlg(const CAboutDlg&) = delete;
    CAboutDlg& operator=(const CAboutDlg&) = delete;

    QString VersionLine() const;
    QString LegalLine() const;

private:
    void OnInitDialog(const QString& versionRecordPath);

    std::unique_ptr<Ui::AboutDlg> m_ui;
};
