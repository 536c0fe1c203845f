#pragma once

#include <string>

class CLink;
class ProgressSink;

struct UpgradeBackup {
    bool saved = false;
    std::string path;   // the file written, the folder given
    std::string reason; // why it could not be written, naming the file
};

// Saves what the controller holds for the technician (the Control Panel's
// parameters, the sensor type and the throttle table) as a parameter-set
// file in the folder, made when missing, named after the port and the
// moment: "upgrade-backup-ttyUSB0-20261225-051502.json", or, when anything
// (a file, a link) has that name already, the first of
// "upgrade-backup-ttyUSB0-20261225-051502-2.json", "...-3.json" that nothing
// has; an existing file is never written, nor one a link leads to. The table's
// progress points go to the sink. Lets the link's CZelException and a
// cancel's CCancelledException through; nothing is written then.
UpgradeBackup SaveUpgradeBackup(CLink& link, const std::string& directory, ProgressSink& progress);

// The backup's file name for a port at a local time "YYYY-MM-DD HH:MM:SS".
std::string UpgradeBackupName(const std::string& portName, const std::string& localTime);
