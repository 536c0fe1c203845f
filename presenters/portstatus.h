#pragma once

#include "link/lineform.h"
#include "link/linesettings.h"
#include "link/linkopenoutcome.h"

#include <string>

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
//   "/dev/ttyUSB1: open again, 9600 8N1 (the adapter came back)"
// lost means the line went away while open; cameBack that the open line is
// a lost adapter taken up again by itself; line is the open line's
// settings; deviceGroup is the group owning the device, "" when unknown.
struct PortStatus {
    std::string portName;
    bool open = false;
    bool lost = false;
    bool cameBack = false;
    LinkOpenOutcome outcome; // how the last opening went
    LineSettings line;
    std::string deviceGroup;
};
std::string PortStatusText(const PortStatus& status);
