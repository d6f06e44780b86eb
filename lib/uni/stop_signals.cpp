#include "uni/stop_signals.h"

#include <atomic>

namespace uni {

namespace {

constexpr int kStopSignals[] = {SIGHUP, SIGINT, SIGTERM};

// Written by the handler, read by any thread.
std::atomic<int> receivedStopSignal {0};
static_assert(std::atomic<int>::is_always_lock_free);

} // namespace

sigset_t stopSignalSet()
{
    sigset_t set;
    sigemptyset(&set);
    for (const int signalNumber : kStopSignals)
        sigaddset(&set, signalNumber);
    return set;
}

void catchStopSignals()
{
    for (const int signalNumber : kStopSignals) {
        struct sigaction current {};
        if (::sigaction(signalNumber, nullptr, &current) != 0 || current.sa_handler == SIG_IGN)
            continue;
        struct sigaction action {};
        action.sa_handler = &recordStopSignal;
        sigemptyset(&action.sa_mask);
        ::sigaction(signalNumber, &action, nullptr);
    }
}

void releaseHangUp()
{
    struct sigaction current {};
    if (::sigaction(SIGHUP, nullptr, &current) != 0 || current.sa_handler == SIG_IGN)
        return;
    struct sigaction action {};
    action.sa_handler = SIG_DFL;
    sigemptyset(&action.sa_mask);
    ::sigaction(SIGHUP, &action, nullptr);
}

void recordStopSignal(int signalNumber) { receivedStopSignal.store(signalNumber); }

int stopSignalReceived() { return receivedStopSignal.load(); }

int takeStopSignal() { return receivedStopSignal.exchange(0); }

void ignoreBrokenPipes()
{
    struct sigaction action {};
    action.sa_handler = SIG_IGN;
    sigemptyset(&action.sa_mask);
    ::sigaction(SIGPIPE, &action, nullptr);
}

} // namespace uni
