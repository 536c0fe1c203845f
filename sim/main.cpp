// dynaskop-sim: the simulated controller as a program of its own, for trying
// the tool by hand and for tests that run the tool as a separate process.

#include "platform/programinfo.h"
#include "sim/commandline.h"
#include "sim/simcontroller.h"

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <poll.h>
#include <string>
#include <sys/signalfd.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

constexpr int kExitFailure = 1;
constexpr int kExitUsage = 2;

int Fail(const std::string& message)
{
    std::fprintf(stderr, "dynaskop-sim: %s\n", message.c_str());
    return kExitFailure;
}

void WriteTraceLine(std::FILE* file, const sim::TraceEntry& e)
{
    std::fprintf(file, "%llu.%06llu %s", static_cast<unsigned long long>(e.micros / 1000000),
                 static_cast<unsigned long long>(e.micros % 1000000), sim::KindName(e.kind));
    for (uint8_t b : e.bytes)
        std::fprintf(file, " %02x", b);
    std::fputc('\n', file);
    std::fflush(file);
}

// Replaces a symlink left behind by an earlier run, but never a file that
// is something else.
bool MakeLink(const std::string& target, const std::string& link, std::string* error)
{
    struct stat st;
    if (lstat(link.c_str(), &st) == 0) {
        if (!S_ISLNK(st.st_mode)) {
            *error = link + " exists and is not a symlink";
            return false;
        }
        unlink(link.c_str());
    }
    if (symlink(target.c_str(), link.c_str()) != 0) {
        *error = "cannot create " + link + ": " + std::strerror(errno);
        return false;
    }
    return true;
}

// Removes the link only while it still points to this run's slave.
void RemoveLink(const std::string& target, const std::string& link)
{
    char buffer[4096];
    const ssize_t n = readlink(link.c_str(), buffer, sizeof buffer - 1);
    if (n < 0)
        return;
    buffer[n] = '\0';
    if (target == buffer)
        unlink(link.c_str());
}

// Blocks until SIGINT, SIGTERM or SIGHUP arrives, or stdin ends when asked to
// watch it. The signals are blocked in every thread, so they queue on the
// descriptor instead of killing the process midway.
bool WaitForEnd(int signals, bool watchStdin)
{
    for (;;) {
        pollfd fds[2] = {{signals, POLLIN, 0}, {STDIN_FILENO, POLLIN, 0}};
        const int rc = poll(fds, watchStdin ? 2 : 1, -1);
        if (rc < 0 && errno == EINTR)
            continue;
        if (rc < 0)
            return false;
        if (fds[0].revents & POLLIN)
            return true;
        if (watchStdin && fds[1].revents) {
            char buffer[256];
            const ssize_t n = read(STDIN_FILENO, buffer, sizeof buffer);
            if (n <= 0 && !(n < 0 && errno == EINTR))
                return true;
        }
    }
}

} // namespace

int main(int argc, char** argv)
{
    std::vector<std::string> args(argv + 1, argv + argc);
    switch (platform::FindInfoRequest(args)) {
    case platform::InfoRequest::Help: std::fputs(sim::UsageText(), stdout); return 0;
    case platform::InfoRequest::Version:
        std::fputs(platform::VersionText("dynaskop-sim").c_str(), stdout);
        return 0;
    case platform::InfoRequest::None: break;
    }
    sim::CommandLine cl;
    std::string error;
    if (!sim::ParseCommandLine(args, &cl, &error)) {
        std::fprintf(stderr, "dynaskop-sim: %s (usage: %s; --help lists the options)\n",
                     error.c_str(), sim::kSynopsis);
        return kExitUsage;
    }

    // Before any thread exists, so that every thread inherits the mask.
    sigset_t mask;
    sigemptyset(&mask);
    sigaddset(&mask, SIGINT);
    sigaddset(&mask, SIGTERM);
    sigaddset(&mask, SIGHUP);
    pthread_sigmask(SIG_BLOCK, &mask, nullptr);
    const int signals = signalfd(-1, &mask, SFD_CLOEXEC);
    if (signals < 0)
        return Fail(std::string("signalfd: ") + std::strerror(errno));

    sim::SimController controller;
    if (!cl.loadPath.empty() && !controller.LoadImages(cl.loadPath, &error))
        return Fail(error);
    // Frozen before the cells are set: freezing stores the live values one
    // last time, which would overwrite RAM cells set before it.
    controller.SetLiveValuesMoving(!cl.frozen);
    for (const auto& c : cl.eeprom)
        controller.SetEeprom(static_cast<uint8_t>(c.address), static_cast<uint8_t>(c.value));
    for (const auto& c : cl.ram)
        controller.SetRam(static_cast<uint8_t>(c.address), static_cast<uint8_t>(c.value));
    for (const auto& c : cl.flash)
        controller.SetFlash(c.address, c.value);
    controller.SetFaults(cl.faults);

    std::FILE* trace = nullptr;
    if (!cl.tracePath.empty()) {
        trace = std::fopen(cl.tracePath.c_str(), "a");
        if (!trace)
            return Fail("cannot open " + cl.tracePath + ": " + std::strerror(errno));
        controller.SetTraceListener(
            [trace](const sim::TraceEntry& e) { WriteTraceLine(trace, e); });
    }

    if (!controller.Start(&error))
        return Fail(error);
    const std::string slave = controller.SlavePath();
    if (!cl.linkPath.empty() && !MakeLink(slave, cl.linkPath, &error)) {
        controller.Stop();
        return Fail(error);
    }
    std::printf("PTY %s\n", slave.c_str());
    std::fflush(stdout);

    const bool ended = WaitForEnd(signals, cl.exitOnEof);

    controller.Stop();
    controller.SetTraceListener(nullptr);
    if (trace)
        std::fclose(trace);
    if (!cl.linkPath.empty())
        RemoveLink(slave, cl.linkPath);
    close(signals);
    if (!cl.savePath.empty() && !controller.SaveImages(cl.savePath, &error))
        return Fail(error);
    return ended ? 0 : Fail("waiting for the end failed");
}
