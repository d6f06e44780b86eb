#include "uni/stop_signals.h"

#include <atomic>

namespace uni {

namespace {

constexpr int kStopSignals[] = {SIGHUP, SIGINT, SIGTERM};

// Written by the handler, read by any thread.
std::atomic<int> receivedStopSignal {0};
static_assert(std::atomic<int>::is_always_lock_free);

// Empty mask, no flags; an ignored signal stays ignored.
void handleUnlessIgnored(int signalNumber, void (*handler)(int))
{
    struct sigaction current {};
    if (::sigaction(signalNumber, nullptr, &current) != 0 || current.sa_handler == SIG_IGN)
        return;
    struct sigaction action {};
    action.sa_handler = handler;
    sigemptyset(&action.sa_mask);
    ::sigaction(signalNumber, &action, nullptr);
}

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
    for (const int signalNumber : kStopSignals)
        handleUnlessIgnored(signalNumber, &recordStopSignal);
}

void releaseHangUp() { handleUnlessIgnored(SIGHUP, SIG_DFL); }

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
