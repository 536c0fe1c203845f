#include "dialogs/versionrecord.h"

#include <QFile>
#include <QTextStream>

bool CVersionRecord::Load(const QString& path)
{
    m_values.clear();
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return false;
    QTextStream in(&file);
    QString line;
    while (in.readLineInto(&line)) {
        if (line.startsWith(QLatin1Char(';')))
            continue;
        const qsizetype equals = line.indexOf(QLatin1Char('='));
        if (equals <= 0)
            continue;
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
