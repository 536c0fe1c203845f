/*
 * Finds controls by key and writes their help texts and tab order. The functions that take a table
 * go through Required, which asserts on a missing control and otherwise hands back null, so their
 * loops test the result and move on. SetControlHelp does the writing for a single control.
 */
#include "widgets/controlhelp.h"

#include "widgets/controlid.h"

#include <QWidget>

QWidget* FindHelpControl(const QWidget& window, ControlKey key)
{
    // A key built from a name leaves id at 0, so the name must be tested first; otherwise the
    // search would be for identifier 0.
    if (key.objectName)
        return window.findChild<QWidget*>(QString::fromLatin1(key.objectName));
    return FindControl(window, key.id);
}

namespace {

QWidget* Required(const QWidget& window, ControlKey key)
{
    QWidget* control = FindHelpControl(window, key);
    Q_ASSERT_X(control != nullptr, "ControlHelp", "the window holds no such control");
    return control;
}

} // namespace

void ApplyControlHelp(QWidget& window, std::span<const ControlHelp> table)
{
    for (const ControlHelp& row : table) {
        QWidget* control = Required(window, row.control);
        if (!control)
            continue;
        SetControlHelp(*control, QString::fromUtf8(row.tooltip),
                       row.name ? QString::fromUtf8(row.name) : QString(),
                       row.description ? QString::fromUtf8(row.description) : QString());
    }
}

void SetControlHelp(QWidget& control, const QString& tooltip, const QString& name,
                    const QString& description)
{
    // As a paragraph, so that a long text wraps instead of running across
    // the screen.
    const QString paragraph = QStringLiteral("<p>%1</p>").arg(tooltip.toHtmlEscaped());
    control.setToolTip(paragraph);
    control.setWhatsThis(paragraph);
    // Empty texts are not written, so a later call that only changes the tooltip keeps the name
    // set before.
    if (!name.isEmpty())
        control.setAccessibleName(name);
    if (!description.isEmpty())
        control.setAccessibleDescription(description);
}

void ShowAccessibleValue(QWidget& control, const QString& valueText)
{
    // The value takes the place of any description the control had from its table row.
    control.setAccessibleDescription(valueText);
}

QString SpokenUnit(const char* unit)
{
    const QString text = QString::fromUtf8(unit);
    if (text == QStringLiteral("%"))
        return QStringLiteral("percent");
    if (text == QStringLiteral("°C"))
        return QStringLiteral("degrees Celsius");
    return text;
}

void SetTabOrder(QWidget& window, std::span<const ControlKey> order)
{
    QWidget* previous = nullptr;
    for (ControlKey key : order) {
        QWidget* control = Required(window, key);
        if (!control)
            continue;
        if (previous)
            QWidget::setTabOrder(previous, control);
        // A skipped key leaves this unchanged: with A, a missing key and C, the chain links A to
        // C.
        previous = control;
    }
}
