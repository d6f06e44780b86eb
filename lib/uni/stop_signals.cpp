#include "uni/stop_signals.h"

namespace uni {

namespace {

constexpr int kStopSignals[] = {SIGINT, SIGTERM};

} // namespace

sigset_t stopSignalSet()
{
    sigset_t set;
    sigemptyset(&set);
    for (const int signalNumber : kStopSignals)
        sigaddset(&set, signalNumber);
    return set;
}

void catchStopSignals(void (*handler)(int))
{
    for (const int signalNumber : kStopSignals) {
        struct sigaction current {};
        if (::sigaction(signalNumber, nullptr, &current) != 0 || current.sa_handler == SIG_IGN)
            continue;
        struct sigaction action {};
        action.sa_handler = handler;
        sigemptyset(&action.sa_mask);
        ::sigaction(signalNumber, &action, nullptr);
    }
}

} // namespace uni
