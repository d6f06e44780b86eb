#pragma once

// SIGINT and SIGTERM, the signals that ask a daemon or its start to stop.

#include <signal.h>

namespace uni {

sigset_t stopSignalSet();

// Both to handler (empty mask, no flags), each unless it is ignored: a program started in the
// background of a shell, or by a launcher that ignores them, keeps them ignored.
void catchStopSignals(void (*handler)(int));

} // namespace uni
