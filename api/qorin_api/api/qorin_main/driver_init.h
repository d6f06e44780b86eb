#pragma once

// Driver start-up and shutdown behind KaLoDriverInit and KaLoDriverDeInit.

#include <string>

// The caller holds the API mutex. 0, 1 when the exclusive lock is held elsewhere, the code of
// a failing directory set-up or of a listing or configuration that cannot be read,
// ERR_PARAM_INVALID for a null boardCount, the board initialisation result, or
// ERR_INTERNAL_EXCEPTION. A failure is told on standard error and in the developer log; one
// that ends start-up takes it down, so the next call starts afresh. *boardCount gets the board
// count, negated while the boards are simulated.
int driverInit(int* boardCount);
// The caller holds the API mutex, with no other call inside the library. 0 or
// ERR_INTERNAL_EXCEPTION.
int driverDeInit();

// The directory of the exclusive lock file when "exclusive_lock/custom_path" names none that
// may hold it; "/run/lock" unless a test set another. Returns the previous one.
std::string setDefaultLockDirectory(std::string directory);
// The directory start-up locks in: the folder the custom path names when it is a trusted lock
// folder (exclusive_lock_folder.h), else the default.
std::string exclusiveLockDirectory();
