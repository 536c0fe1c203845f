#pragma once

class QWidget;

// Marks a control whose value the page would write on "&Set" (it differs
// from what the controller holds): its text turns bold, and with a tip it
// says so when the pointer rests on it. The property kUnwrittenProperty
// tells whether the mark is on.
inline constexpr char kUnwrittenProperty[] = "unwritten";
inline constexpr char kUnwrittenTip[] = "not written yet: press Set";

void MarkUnwritten(QWidget& control, bool unwritten, bool withTip);
