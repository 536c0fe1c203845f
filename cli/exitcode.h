#pragma once

// What dynaskop-cli tells its caller through the exit status. Scripts on a
// production line branch on these, so they never change meaning.
enum class ExitCode {
    Done = 0,
    NotResponding = 1,  // a transaction found no reply after all its attempts
    Usage = 2,          // bad usage or a bad argument; nothing went to the controller
    LocalFailure = 3,   // the device could not be opened, a file could not be written
    Differs = 4,        // diff, restore: the controller and the file are not the same
    ControllerMode = 5, // upgrade: the controller is not in the mode it was brought to
    Interrupted = 130,  // SIGINT or SIGTERM ended a command, as a shell reports it
};
