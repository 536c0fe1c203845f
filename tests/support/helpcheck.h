#pragma once

// Checks of what a window tells the technician and a screen reader, shared
// by the tests of the pages and of the application's dialogs: each window's
// test gives one table and these walk it.
#include "widgets/controlhelp.h"
#include "widgets/controlid.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QWidget>

#include <gtest/gtest.h>

#include <map>
#include <span>
#include <string>
#include <vector>

namespace helpcheck {

// Qt on Linux gives a combo box's current text as its accessible name (the
// label reaches a screen reader by a relation); on Windows the name is the
// label's and the current text is the value. One file per platform.
bool ComboBoxNameIsItsText();

inline QString Accessible(QWidget& widget, QAccessible::Text text)
{
    QAccessibleInterface* face = QAccessible::queryAccessibleInterface(&widget);
    return face ? face->text(text) : QString();
}

// How the tables name a control: its identifier, or its object name.
inline std::string KeyOf(const QWidget& widget)
{
    const QVariant id = widget.property(kControlIdProperty);
    if (id.isValid())
        return std::to_string(id.toInt());
    return widget.objectName().toStdString();
}

inline std::string KeyOf(ControlKey key)
{
    return key.objectName ? std::string(key.objectName) : std::to_string(key.id);
}

struct Named {
    ControlKey control;
    const char* name; // what a screen reader calls it
};

// Each control carries the name, a tooltip, and the same text for What's
// This.
inline void ExpectNamesAndHelp(const QWidget& window, std::span<const Named> table)
{
    for (const Named& row : table) {
        QWidget* control = FindHelpControl(window, row.control);
        ASSERT_NE(control, nullptr) << KeyOf(row.control);
        const bool textAsValue =
            qobject_cast<QComboBox*>(control) != nullptr && !ComboBoxNameIsItsText();
        EXPECT_EQ(Accessible(*control, textAsValue ? QAccessible::Value : QAccessible::Name)
                      .toStdString(),
                  row.name)
            << KeyOf(row.control);
        EXPECT_FALSE(control->toolTip().isEmpty()) << KeyOf(row.control);
        EXPECT_EQ(control->whatsThis(), control->toolTip()) << KeyOf(row.control);
    }
}

// The controls of the window's focus chain, in order, starting at the first
// one and going once round. Tab visits them in this order; of a group of
// exclusive radio buttons it visits only the checked one (the arrow keys
// move within the group), which is why the focus policy is not asked for
// Tab here.
// A part of a control that takes the focus for it (the edit field of an
// editable combo box) is not a control of its own.
inline bool InsideAControl(const QWidget& window, const QWidget& widget)
{
    for (QWidget* up = widget.parentWidget(); up && up != &window; up = up->parentWidget())
        if (up->focusPolicy() != Qt::NoFocus)
            return true;
    return false;
}

inline std::vector<std::string> TabOrder(const QWidget& window, ControlKey first)
{
    std::vector<std::string> order;
    QWidget* start = FindHelpControl(window, first);
    if (start == nullptr)
        return order;
    QWidget* widget = start;
    do {
        if (window.isAncestorOf(widget) && widget->focusPolicy() != Qt::NoFocus &&
            widget->isVisibleTo(&window) && !InsideAControl(window, *widget))
            order.push_back(KeyOf(*widget));
        widget = widget->nextInFocusChain();
    } while (widget != start && order.size() < 200);
    return order;
}

inline std::vector<std::string> Keys(std::span<const ControlKey> keys)
{
    std::vector<std::string> names;
    for (ControlKey key : keys)
        names.push_back(KeyOf(key));
    return names;
}

inline QChar MnemonicOf(const QString& text)
{
    for (qsizetype i = 0; i + 1 < text.size(); ++i) {
        if (text[i] != u'&')
            continue;
        if (text[i + 1] != u'&')
            return text[i + 1].toUpper();
        ++i;
    }
    return {};
}

// Every Alt+letter the window's controls claim, with the texts claiming it:
// buttons, group boxes, and labels that lead to a control.
inline std::map<QChar, QStringList> Mnemonics(const QWidget& window)
{
    std::map<QChar, QStringList> claims;
    const auto claim = [&claims](const QString& text) {
        const QChar letter = MnemonicOf(text);
        if (!letter.isNull())
            claims[letter] << text;
    };
    for (QWidget* widget : window.findChildren<QWidget*>()) {
        if (!widget->isVisibleTo(&window))
            continue;
        if (auto* button = qobject_cast<QAbstractButton*>(widget))
            claim(button->text());
        else if (auto* box = qobject_cast<QGroupBox*>(widget))
            claim(box->title());
        else if (auto* label = qobject_cast<QLabel*>(widget); label && label->buddy())
            claim(label->text());
    }
    return claims;
}

// The letters claimed more than once, as "P: &Port, &Parity".
inline std::vector<std::string> Clashes(const std::map<QChar, QStringList>& claims)
{
    std::vector<std::string> clashes;
    for (const auto& [letter, texts] : claims)
        if (texts.size() > 1) {
            QStringList sorted = texts;
            sorted.sort();
            clashes.push_back(QString(letter).toStdString() + ": " +
                              sorted.join(QStringLiteral(", ")).toStdString());
        }
    return clashes;
}

} // namespace helpcheck
