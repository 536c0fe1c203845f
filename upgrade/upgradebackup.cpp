#include "upgrade/upgradebackup.h"

#include "link/link.h"
#include "model/parameterset.h"
#include "model/parametersetfile.h"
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

namespace {

// Past this many backups within one second of one port, something other
// than backups holds the names.
constexpr int kMostNumbers = 100;

// "NAME.json", then "NAME-2.json", "NAME-3.json", ...
std::string NumberedName(const std::string& path, int number)
{
    if (number == 1)
        return path;
    const std::size_t extension = path.rfind(".json");
    return path.substr(0, extension) + "-" + std::to_string(number) + path.substr(extension);
}

// The backup's name is one the tool makes up, so a file or a link of that
// name may be someone else's, put there beforehand: the backup is always a
// new file, under the first of its numbered names that nothing holds, and
// never written through a link. The path becomes the name taken.
int CreateBackupFile(std::string& path)
{
    const std::string first = path;
    for (int number = 1; number <= kMostNumbers; ++number) {
        path = NumberedName(first, number);
        const int fd = platform::CreateNewFile(path);
        if (fd >= 0 || errno != EEXIST)
            return fd;
    }
    return -1;
}

} // namespace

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
    const int fd = CreateBackupFile(backup.path);
    if (fd < 0) {
        backup.reason = backup.path + ": " + platform::ErrorText(errno);
        return backup;
    }
    ParameterSet set;
    try {
        set = ReadParameterSet(link, true, &progress);
    } catch (...) {
        // No empty file that looks like a backup is left behind.
        platform::CloseFile(fd);
        platform::RemoveFile(backup.path);
        throw;
    }
    // On the disk before the upgrade goes on, and no cut file left that
    // looks like a backup.
    bool written = platform::WriteAll(fd, ParameterSetToJson(set)) && platform::SyncToDisk(fd);
    int error = errno;
    if (!platform::CloseFile(fd) && written) {
        written = false;
        error = errno;
    }
    if (!written) {
        platform::RemoveFile(backup.path);
        backup.reason = backup.path + ": " + platform::ErrorText(error);
        return backup;
    }
    backup.saved = true;
    return backup;
}
