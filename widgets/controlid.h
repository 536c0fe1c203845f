#pragma once

#include <QWidget>

// A dialog template names each control it gives an identifier by an integer,
// and the code finds controls by it: a page attaches its descriptors to its
// sliders, a symbol label finds the radio button it belongs to. The .ui
// templates carry the identifier in this dynamic property of the control
// (<property name="controlId" stdset="0"><number>1035</number></property>).
inline constexpr char kControlIdProperty[] = "controlId";

// The control with the identifier among the widget's descendants, or null.
QWidget* FindControl(const QWidget& within, int id);

template <class T> T* FindControl(const QWidget& within, int id)
{
    return qobject_cast<T*>(FindControl(within, id));
}

// A control that the page's own template must hold.
template <class T> T* TemplateControl(const QWidget& page, int id)
{
    T* control = FindControl<T>(page, id);
    Q_ASSERT_X(control != nullptr, "TemplateControl", "control missing from the template");
    return control;
}
