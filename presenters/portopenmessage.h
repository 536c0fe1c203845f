#pragma once

#include "link/linkopenoutcome.h"

#include <string>

// What the window tells the technician when the port chosen for the link
// does not open, or opens without taking the line settings: the device by
// its name (and its path where the name is a COM name), the reason in plain
// words, and what to do about it. deviceGroup is the group that owns the
// device ("" when unknown), for the remedy of a missing permission.
std::string PortOpenFailureMessage(const std::string& portName, const LinkOpenOutcome& outcome,
                                   const std::string& deviceGroup);
