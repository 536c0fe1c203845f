#pragma once

#include <QString>

#include <span>

class QWidget;

// What a window tells the technician about each of its controls, in one
// place per window: the tooltip (also shown by What's This, Shift+F1), and
// what a screen reader says for it. Every window and dialog of the tool
// describes its controls with a table of these rows and applies it once,
// when the window is built; texts that depend on what the window shows (a
// slider's range on the connected model, a readout's value) are set again
// with SetControlHelp or ShowAccessibleValue as they change.
//
// All of it runs on the user-interface thread.

// A control of a window: by the identifier its template gives it (the
// "controlId" property), or by its object name where it has no identifier
// (the caption labels of a template, the controls a window builds in code).
struct ControlKey {
    constexpr ControlKey(int controlId) : id(controlId) {}
    constexpr ControlKey(const char* name) : objectName(name) {}

    int id = 0;
    const char* objectName = nullptr;
};

struct ControlHelp {
    ControlKey control;
    const char* tooltip;
    // What a screen reader calls the control; null where its own text says
    // it (a button's caption without the '&').
    const char* name = nullptr;
    // Read after the name; null for none.
    const char* description = nullptr;
};

// The control of the window with the key, or null.
QWidget* FindHelpControl(const QWidget& window, ControlKey key);

// Sets tooltip, What's This text, accessible name and description of each
// row's control. A row whose control the window does not hold is a
// mistake in the table; it is skipped (and asserted in debug builds).
void ApplyControlHelp(QWidget& window, std::span<const ControlHelp> table);

// The same for one control with composed texts; an empty name or
// description leaves the control's own.
void SetControlHelp(QWidget& control, const QString& tooltip, const QString& name = {},
                    const QString& description = {});

// What a screen reader reads after the control's name: the value it shows,
// with its unit spoken ("80 percent", "17.0 Volts").
void ShowAccessibleValue(QWidget& control, const QString& valueText);

// A unit as a screen reader should say it: "%" is "percent", "°C"
// "degrees Celsius"; others as they are.
QString SpokenUnit(const char* unit);

// Tab goes through the controls in this order (the first one after the
// controls before it in the window's chain). Keys the window does not hold
// are skipped, like ApplyControlHelp.
void SetTabOrder(QWidget& window, std::span<const ControlKey> order);
