#pragma once

#include <QFileDialog>

#include <optional>

// The save-file dialog of the tool's exports: any name, no filter, and an
// existing file is replaced only once the user has agreed. A read-only file
// may not be chosen: the dialog says so and stays open for another choice.
class CSaveFileDialog : public QFileDialog {
    Q_OBJECT
public:
    explicit CSaveFileDialog(QWidget* parent);

    // Runs the dialog until a file that may be written is chosen (the
    // native dialog of a desktop cannot be held open, so it is shown again)
    // or the user cancels; the chosen path, or nothing.
    std::optional<QString> ChooseFile();

    static QString ReadOnlyText(const QString& path);

protected:
    void accept() override;

private:
    // Tells the user and returns true when the path is a read-only file.
    bool RefusedAsReadOnly(const QString& path);
};
