#pragma once

// SIGHUP, SIGINT and SIGTERM, the signals that ask a daemon or its start to stop, and the one
// record of the process that their handler keeps; and SIGPIPE, which no daemon may die of.

#include <signal.h>

namespace uni {

sigset_t stopSignalSet();

// Each stop signal to recordStopSignal (empty mask, no flags), unless it is ignored: a program
// started in the background of a shell, by nohup, or by a launcher that ignores them, keeps
// them ignored.
void catchStopSignals();
// SIGHUP back to its default action unless it is ignored: for a process that a closed
// terminal or session is to end, while its daemon goes on.
void releaseHangUp();

// The handler: notes the signal's number, the last one to come counts. Async-signal-safe.
void recordStopSignal(int signalNumber);
// The stop signal noted, 0 while none came.
int stopSignalReceived();
// The same, and the note is gone.
int takeStopSignal();

// A write to a pipe or socket whose reader is gone fails with EPIPE instead of ending the
// process. Programs the process starts get SIGPIPE's default back (see SpawnAttributes).
void ignoreBrokenPipes();

} // namespace uni
