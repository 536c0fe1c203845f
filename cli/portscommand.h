#pragma once

#include "cli/commandcontext.h"
#include "cli/commanddescriptor.h"

// ports [--json]
struct PortsArguments {
    bool json = false;
};

const CommandDescriptor& PortsCommand();

// `ports`: the serial ports present on this machine, from context.listPorts,
// in the order it gives them. Text is one PortSummary line a port, or the
// one line "no serial ports found"; --json is one array on one line:
//   [{"path":"/dev/ttyUSB0","description":"FT232R USB UART","manufacturer":"FTDI",
//     "serial_number":"A10K1ABC","usb_vendor_id":"0403","usb_product_id":"6001",
//     "transport":"usb"}]
// with null for an id that is not known, and [] for no ports. An empty list
// is an answer, not a failure: the tool still opens any path it is given.
void RunPorts(const PortsArguments& arguments, const CommandContext& context);
