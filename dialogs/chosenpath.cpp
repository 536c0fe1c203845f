#include "dialogs/chosenpath.h"

#include <QDir>

QString ChosenPath(const QString& dialogPath)
{
    return QDir::toNativeSeparators(dialogPath);
}

std::string CorePath(const QString& path)
{
    return path.toStdString();
}
