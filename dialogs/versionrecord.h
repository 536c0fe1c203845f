#pragma once

#include <QHash>
#include <QString>

#include <optional>

// The program's version record: named strings such as
// "\StringFileInfo\040904B0\FileVersion", read from a text resource of
// "name=value" lines (';' starts a comment line) that the build generates
// from the project's version.
class CVersionRecord {
public:
    // The record compiled into the program.
    static constexpr const char* kProgramRecord = ":/versionrecord.txt";

    // False when the file cannot be read; the record is then empty.
    bool Load(const QString& path);

    std::optional<QString> Query(const QString& name) const;

private:
    QHash<QString, QString> m_values;
};
