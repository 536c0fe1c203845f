#pragma once

#include "tests/support/scratchdir.h"
#include "tests/support/waituntil.h"
#include "widgets/controlid.h"

#include <QApplication>
#include <QDialog>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QSettings>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <unistd.h>

namespace apptest {

using testsupport::WaitUntil;

// The control of that id in the window; a test that does not find it fails.
template <class T> T& Control(const QWidget& within, int id)
{
    T* control = FindControl<T>(within, id);
    EXPECT_NE(control, nullptr) << id;
    return *control;
}

// Runs the action on the next modal widget of type T (a message box, a
// dialog) as soon as one is on top, from the event loop, so it works while
// the code under test sits in that widget's own loop.
template <typename T = QWidget>
void OnNextModal(std::function<void(T*)> action, int timeoutMs = 20000)
{
    auto* timer = new QTimer(qApp);
    auto waited = std::make_shared<int>(0);
    QObject::connect(timer, &QTimer::timeout, timer, [timer, waited, action, timeoutMs] {
        *waited += 10;
        if (T* modal = qobject_cast<T*>(QApplication::activeModalWidget())) {
            timer->stop();
            timer->deleteLater();
            action(modal);
            // A widget the action did not close would hold the test in its
            // loop for good: fail and close it instead.
            QTimer::singleShot(5000, modal, [modal] {
                if (!modal->isVisible())
                    return;
                ADD_FAILURE() << "a modal widget stayed open: "
                              << modal->windowTitle().toStdString();
                if (auto* dialog = qobject_cast<QDialog*>(modal))
                    dialog->reject();
                else
                    modal->close();
            });
        } else if (*waited > timeoutMs) {
            timer->stop();
            timer->deleteLater();
        }
    });
    timer->start(10);
}

// What a modal message box said and under which caption, once it has been
// answered with its OK button.
struct SeenBox {
    bool seen = false;
    QString caption;
    QString text;
};

inline void AnswerNextBox(SeenBox& seen, QMessageBox::StandardButton button = QMessageBox::Ok)
{
    OnNextModal<QMessageBox>([&seen, button](QMessageBox* box) {
        seen.seen = true;
        seen.caption = box->windowTitle();
        seen.text = box->text();
        if (QAbstractButton* b = box->button(button))
            b->click();
        else
            box->reject();
    });
}

// Chooses the path in a file dialog and accepts it, as its Save or Open
// button does: selected (which also drops a file selected in the list
// before), and typed into the file name field, which selectFile leaves
// alone while it has the focus (that depends on when the window system
// activates the dialog).
inline void ChooseInFileDialog(QFileDialog* dialog, const std::string& path)
{
    dialog->selectFile(QString::fromStdString(path));
    if (auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit")))
        name->setText(QString::fromStdString(path));
    // QFileDialog keeps accept() protected.
    static_cast<QDialog*>(dialog)->accept();
}

// The settings store of the tool, emptied.
inline void ClearStore()
{
    QSettings store(QStringLiteral("Korvane"), QStringLiteral("Dynaskop Monitor"));
    store.clear();
    store.sync();
}

// Values put into the store's "Settings" section exactly as given, text
// included.
inline void WriteStore(const std::map<QString, QVariant>& values)
{
    QSettings store(QStringLiteral("Korvane"), QStringLiteral("Dynaskop Monitor"));
    store.beginGroup(QStringLiteral("Settings"));
    for (const auto& [key, value] : values)
        store.setValue(key, value);
    store.endGroup();
    store.sync();
}

inline QVariant StoredValue(const QString& key)
{
    QSettings store(QStringLiteral("Korvane"), QStringLiteral("Dynaskop Monitor"));
    return store.value(QStringLiteral("Settings/") + key);
}

// Runs the test inside a fresh working directory, where the tool makes its
// Logs directory, and with an empty settings store.
class PrivateDirTest : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.Ok());
        ClearStore();
    }
    void TearDown() override { ClearStore(); }

    ScratchDir m_dir;
    WorkingDirectory m_inDir{m_dir.Path()};
};

} // namespace apptest
