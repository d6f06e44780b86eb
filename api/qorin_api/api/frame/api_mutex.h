#pragma once

#include <pthread.h>

namespace qorin {

// A plain, non-recursive pthread mutex of the exports. The global API mutex serialises driver
// start-up, the text parameter exports and the integer exports the lock gate sends through it.
// They exist from load to unload, so exports may take them before init and after de-init.
// Lock order: the global API mutex, then an I2C bus lock or the name-table mutexes.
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

} // namespace qorin
