#pragma once

#include "link/linesettings.h"
#include "link/linkopenoutcome.h"

#include <string>

// The line settings in the short form a technician knows: "9600 8N1",
// "19200 7E2", "2400 8M1.5".
std::string LineShortForm(const LineSettings& line);

// A port whose line runs as its server has set it (socket://HOST:PORT):
// what the tool asks of the line does not reach it.
bool HasServersLineSettings(const std::string& portName);

// The state of the link's port in a few words, for the window's status bar:
//   "/dev/ttyUSB0: open, 9600 8N1"
//   "COM2 (/dev/ttyS1): closed, not found"
//   "/dev/ttyUSB0: closed, busy (another program holds it)"
//   "/dev/ttyACM0: closed, no permission (join the group dialout)"
//   "/dev/ttyUSB0: lost (the cable or adapter went away)"
//   "rfc2217://bench-7:4001: closed, connection refused"
//   "socket://bench-7:4002: open (the server's line settings)"
//   "rfc2217://bench-7:4001: lost (the connection went away)"
// lost means the line went away while open; line is the open line's
// settings; deviceGroup is the group owning the device, "" when unknown.
struct PortStatus {
    std::string portName;
    bool open = false;
    bool lost = false;
    LinkOpenOutcome outcome; // how the last opening went
    LineSettings line;
    std::string deviceGroup;
};
std::string PortStatusText(const PortStatus& status);
