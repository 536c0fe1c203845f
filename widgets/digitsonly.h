#pragma once

class QLineEdit;

// Lets the field take only digits from the keyboard: a typed character that
// is not a digit is refused with a beep. Editing keys and shortcuts work as
// usual, and pasted or preset text is taken as it is, so the dialog's own
// reading still judges what the field holds.
void AcceptDigitsOnly(QLineEdit& field);
