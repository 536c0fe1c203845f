/*
 * Loads name and value strings into one hash, trying the record embedded in a program file first
 * and plain text second; Query() then looks names up by exact match.
 */
#include "dialogs/versionrecord.h"

#include "platform/versionstrings.h"

#include <QCoreApplication>
#include <QFile>
#include <QTextStream>

QString CVersionRecord::ProgramRecord()
{
    if (platform::ProgramFilesCarryVersionRecord())
        return QCoreApplication::applicationFilePath();
    return QString::fromLatin1(kProgramRecord);
}

bool CVersionRecord::Load(const QString& path)
{
    m_values.clear();
    if (const std::optional<platform::VersionStrings> strings =
            platform::ReadVersionStrings(path.toStdString())) {
        for (const auto& [name, value] : *strings)
            m_values.insert(QString::fromStdString(name), QString::fromStdString(value));
        return true;
    }
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return false;
    QTextStream in(&file);
    QString line;
    while (in.readLineInto(&line)) {
        if (line.startsWith(QLatin1Char(';')))
            continue;
        const qsizetype equals = line.indexOf(QLatin1Char('='));
        // Skips lines without '=' and lines whose name would be empty.
        if (equals <= 0)
            continue;
        // Only the first '=' splits: "a=b=c" gives the name "a" and the value "b=c". Spaces are
        // kept, and a repeated name takes its last value.
        m_values.insert(line.left(equals), line.mid(equals + 1));
    }
    return true;
}

std::optional<QString> CVersionRecord::Query(const QString& name) const
{
    const auto found = m_values.constFind(name);
    if (found == m_values.constEnd())
        return std::nullopt;
    return *found;
}
