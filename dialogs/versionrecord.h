#pragma once

#include <QHash>
#include <QString>

#include <optional>

// The program's version record: named strings such as
// "\StringFileInfo\040904B0\FileVersion", read from a text resource of
// "name=value" lines (';' starts a comment line) that the build generates
// from the project's version, or on Windows from the record that the
// program's file itself carries.
class CVersionRecord {
public:
    // The record compiled into the program.
    static constexpr const char* kProgramRecord = ":/versionrecord.txt";
    // Where this program's record is read from: its own file where the
    // platform's programs carry one, else kProgramRecord.
    static QString ProgramRecord();

    // A program file's own record where it carries one, else the text of
    // name=value lines. False when the file cannot be read; the record is
    // then empty.
    bool Load(const QString& path);

    std::optional<QString> Query(const QString& name) const;

private:
    QHash<QString, QString> m_values;
};
