/*
 * Searches a widget's descendants for an integer identifier; the first match wins.
 */
#include "widgets/controlid.h"

QWidget* FindControl(const QWidget& within, int id)
{
    const auto children = within.findChildren<QWidget*>();
    for (QWidget* child : children) {
        const QVariant value = child->property(kControlIdProperty);
        // Without the validity test, a widget lacking the property would convert to 0 and match id
        // 0.
        if (value.isValid() && value.toInt() == id)
            return child;
    }
    return nullptr;
}
