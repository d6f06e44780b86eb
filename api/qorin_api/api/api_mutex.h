#pragma once

#include <pthread.h>

namespace qorin {

// The library's global API mutex: one plain, non-recursive mutex that serialises driver
// start-up, the text parameter exports and the integer exports the lock gate sends through it.
// It exists from load to unload, so exports may take it before init and after de-init.
// Lock order: the global API mutex before the name-table mutexes.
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

ApiMutex& apiMutex();

} // namespace qorin
