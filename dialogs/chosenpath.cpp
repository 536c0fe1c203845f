#include "dialogs/chosenpath.h"

#include <QDir>
#include <QFile>

QString ChosenPath(const QString& dialogPath)
{
    return QDir::toNativeSeparators(dialogPath);
}

std::string LocalPath(const QString& path)
{
    return QFile::encodeName(path).toStdString();
}
