/*
 * Toggles bold text on a control, using a dynamic property to remember the state.
 */
#include "widgets/unwrittenmark.h"

#include <QFont>
#include <QWidget>

void MarkUnwritten(QWidget& control, bool unwritten, bool withTip)
{
    // An unset property reads false, so unmarking a never-marked control leaves its tooltip alone.
    if (control.property(kUnwrittenProperty).toBool() == unwritten)
        return;
    control.setProperty(kUnwrittenProperty, unwritten);
    QFont font = control.font();
    font.setBold(unwritten);
    control.setFont(font);
    if (withTip)
        control.setToolTip(unwritten ? QString::fromLatin1(kUnwrittenTip) : QString());
    control.update();
}
