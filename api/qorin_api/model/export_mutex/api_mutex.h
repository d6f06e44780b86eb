#pragma once

#include <pthread.h>

#include <mutex>

namespace qorin {

// A plain, non-recursive pthread mutex of the exports. The global API mutex serialises driver
// start-up, the text parameter exports and the integer exports the lock gate sends through it.
// They exist from load to unload, so exports may take them before init and after de-init.
// Lock order: the global API mutex, then an I2C bus lock or the name-table mutexes.
// Lock order of the bus paths: the global API mutex, then canErrorFreeMutex, canReadMutex,
// canWriteMutex; or the global API mutex, then dmaUartMutex. No CAN mutex and dmaUartMutex are
// held together, and nothing takes the global API mutex while it holds a CAN or UART mutex.
class ApiMutex {
public:
    ApiMutex();
    ~ApiMutex();
    ApiMutex(const ApiMutex&) = delete;
    ApiMutex& operator=(const ApiMutex&) = delete;

    // Both retry while interrupted; any other failure throws std::system_error.
    void lock();
    void unlock();

private:
    pthread_mutex_t mutex_;
};

// The export mutexes, constructed together in this order when the library is first used and
// destroyed when it is unloaded. The CAN and DMA UART exports take their own mutexes, never
// the global one; the CAN control exports take the three CAN mutexes in the order listed.
ApiMutex& apiMutex();
ApiMutex& canErrorFreeMutex();
ApiMutex& canReadMutex();
ApiMutex& canWriteMutex();
ApiMutex& dmaUartMutex();

// The three CAN mutexes in the order above, released in reverse: held by the CAN control exports
// and by the internal paths that open, start, stop or close CAN outside them (board reset,
// board initialisation, the CAN hardware check).
class AllCanLocks {
public:
    AllCanLocks() = default;
    AllCanLocks(const AllCanLocks&) = delete;
    AllCanLocks& operator=(const AllCanLocks&) = delete;

private:
    std::lock_guard<ApiMutex> errorFree_ {canErrorFreeMutex()};
    std::lock_guard<ApiMutex> read_ {canReadMutex()};
    std::lock_guard<ApiMutex> write_ {canWriteMutex()};
};

// dmaUartMutex, held by the UART exports and by the internal UART paths outside them (GPS
// reset, the board reset's GPS set-up, the scoped UART access, the line reads).
class UartLock {
public:
    UartLock() = default;
    UartLock(const UartLock&) = delete;
    UartLock& operator=(const UartLock&) = delete;

private:
    std::lock_guard<ApiMutex> lock_ {dmaUartMutex()};
};

} // namespace qorin
