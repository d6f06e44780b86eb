#pragma once

#include <cstdint>

namespace qorin {

// How an integer command stands to the global API mutex, by the low 16 bits of its id.
enum class CommandLocking : uint8_t {
    locked,
    unlocked,
    // CMD_BUFFER_FREE_NO_SAMPLE: locked only while the board has background work registered.
    whenBackgroundWork,
};

CommandLocking commandLocking(int commandId);

// Whether an integer command takes the global API mutex. Reads the board's background-task
// flags without a lock; throws "Singleton not instantiated" for CMD_BUFFER_FREE_NO_SAMPLE
// when the board manager does not exist.
bool apiCommandNeedsLock(int boardNo, int commandId);

} // namespace qorin
