#pragma once

// A daemon's start in the background for a service manager or an init script, which takes the
// exit status of the process it started for the outcome: that process ends with 0 only once
// the daemon serves, and otherwise with the daemon's own status, after writing the daemon's
// start-up lines of standard error on its own. A stop signal that reaches it before then (also
// before the fork: the daemon starts without it) is passed on to the daemon, and the start
// ends, once the daemon has, with 128 plus the signal's number; after the fork a SIGHUP ends
// the starting process alone, and the daemon, which needs no reader of its pipes, goes on.

#include <sys/types.h>

#include <cstdint>
#include <string>

namespace uni {

class BackgroundStart {
public:
    struct Settings {
        std::string program;  // begins the starting process's own lines ("<program>: ...")
        std::string pidFile;  // empty: none
        // Past it the daemon is stopped (SIGTERM; SIGKILL when it has not ended stopWaitMs
        // later) and the start ends with status 1.
        uint32_t servingWaitMs = 60'000;
        uint32_t stopWaitMs = 30'000;
    };

    explicit BackgroundStart(Settings settings);
    // In the daemon, when it ends by returning from main: the pid file goes while it still
    // names this process.
    ~BackgroundStart();
    BackgroundStart(const BackgroundStart&) = delete;
    BackgroundStart& operator=(const BackgroundStart&) = delete;

    // Forks, up to four attempts a second apart. In the child, the daemon: true, in a new
    // session, its standard error going to the starting process until serving(). The starting
    // process never returns (see the top). False when no child could be made.
    bool daemonize();
    // In the daemon once it serves (the first call counts): writes the pid file (one warning
    // line on standard error when it cannot), makes standard error a copy of standard input
    // and lets the starting process end with 0. A starting process that has gone fails none of
    // this for a daemon that ignores SIGPIPE (uni::ignoreBrokenPipes), as it must.
    void serving();

private:
    // stoppedBefore: the stop signal that had come before the fork, 0 when none.
    [[noreturn]] void superviseStart(pid_t daemon, int errors, int ready, int stoppedBefore) const;
    void writePidFile();

    Settings settings_;
    int ready_ = -1;  // in the daemon until it serves: the pipe that tells the starting process
    bool pidFileWritten_ = false;
};

} // namespace uni
