#pragma once

#include <QString>

#include <string>

// A path the user chose in a file dialog, as the system spells it. Qt's
// dialogs give '/' on every system, while a technician on Windows reads and
// types '\': every message that names a chosen file shows it the system's
// way.
QString ChosenPath(const QString& dialogPath);

// The path as the core's file calls take it: UTF-8 on every system (the
// core's texts that name a file come back in UTF-8 too).
std::string CorePath(const QString& path);
