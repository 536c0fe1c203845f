#include "upgrade/upgradebackup.h"

#include "link/link.h"
#include "model/parameterset.h"
#include "model/parametersetfile.h"
#include "model/replacingfile.h"
#include "platform/filesystem.h"

#include <cctype>
#include <cerrno>

std::string UpgradeBackupName(const std::string& portName, const std::string& localTime)
{
    // "/dev/ttyUSB0" and "COM2" become "ttyUSB0" and "COM2"; whatever else a
    // device path holds becomes '-', so the name stays one plain file name.
    std::string port = portName.rfind("/dev/", 0) == 0 ? portName.substr(5) : portName;
    for (char& c : port)
        if (!std::isalnum(static_cast<unsigned char>(c)))
            c = '-';
    port.erase(0, port.find_first_not_of('-'));
    std::string stamp;
    for (const char c : localTime)
        if (c == ' ')
            stamp += '-';
        else if (std::isdigit(static_cast<unsigned char>(c)))
            stamp += c;
    return "upgrade-backup-" + port + "-" + stamp + ".json";
}

UpgradeBackup SaveUpgradeBackup(CLink& link, const std::string& directory, ProgressSink& progress)
{
    UpgradeBackup backup;
    backup.path = directory;
    if (!platform::MakeDirectory(directory)) {
        backup.reason = "cannot make the folder '" + directory + "': " + platform::ErrorText(errno);
        return backup;
    }
    // The file is had before the controller is read, so that a folder that
    // takes no file ends the upgrade at once.
    backup.path = directory + "/" + UpgradeBackupName(link.PortName(), LocalTimeText());
    const bool existed = platform::PathExists(backup.path);
    ReplacingFile file;
    if (!file.Open(backup.path, &backup.reason))
        return backup;
    ParameterSet set;
    try {
        set = ReadParameterSet(link, true, &progress);
    } catch (...) {
        // No empty file that looks like a backup is left behind.
        file.Discard();
        if (!existed)
            platform::RemoveFile(backup.path);
        throw;
    }
    if (!file.Commit(ParameterSetToJson(set), &backup.reason))
        return backup;
    backup.saved = true;
    return backup;
}
