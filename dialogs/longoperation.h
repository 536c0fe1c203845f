#pragma once

#include "dialogs/upgradedlg.h"
#include "model/throttlecurve.h"
#include "presenters/longoperations.h"

#include <QString>

class CLink;
class QWidget;

// One long operation on the controller in the window (a throttle table
// read or write, a parameter save, compare or restore, an upgrade), held as
// a local object around it. For its lifetime the progress dialog is open
// (the window and the page container disabled under it), the window's
// long-operation scope is held with the dialog's cancel source, so that a
// close of the window waits for the operation's end, and that cancel source
// is the link's. The link's source before (the window's stop source) passes
// its cancel on to the dialog's meanwhile, so a stop signal, whose handler
// cancels the stop source, cancels the operation at once. However it is
// cancelled (the dialog's Cancel, a stop signal, or a cancel from another
// thread at any moment), the link's waits end at once: the transaction in
// flight ends with CCancelledException and no later one is tried. The
// destructor gives all three back on every way out, exceptions included:
// the link's previous cancel source (passing on to nothing again), the
// scope, then the window's input.
//
// The user-interface thread only; not from within a transaction.
class CLongOperation {
public:
    // The bar starts empty over lower..upper; an operation on the throttle
    // table sets its own range.
    CLongOperation(QWidget* mainWindow, QWidget* sheet, CLongOperations& operations, CLink& link,
                   const QString& message, int lower = 0, int upper = ThrottleCurve::kEntries);
    ~CLongOperation();
    CLongOperation(const CLongOperation&) = delete;
    CLongOperation& operator=(const CLongOperation&) = delete;

    // Where the operation reports its progress and learns whether to go on.
    ProgressSink& Progress() { return m_dialog; }
    CUpgradeDlg& Dialog() { return m_dialog; }

private:
    CLink& m_link;
    CUpgradeDlg m_dialog;
    CLongOperations::Scope m_scope;
    platform::CancelSource* m_previousCancel;
};
