#pragma once

#include "invocation.h"

#include <atomic>
#include <ostream>

class CLink;

// What a command runs with: the open link, the checked command line, and
// where a long operation draws its progress and learns of an interrupt.
// A command returns the text it prints on stdout; it prints nothing itself,
// so that a command that fails half-way leaves no half an answer.
struct CommandContext {
    CLink& link;
    const Invocation& invocation;
    std::ostream* progressTerminal = nullptr;       // stderr when it is a terminal
    const std::atomic<bool>* interrupted = nullptr; // set by SIGINT and SIGTERM
};
