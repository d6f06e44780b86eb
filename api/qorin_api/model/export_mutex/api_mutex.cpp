/*
 * Wraps a pthread mutex so that failures become std::system_error, and hands out five such mutexes
 * by reference. They live together in one function-local static, so every caller of an accessor
 * locks the same object.
 */
#include "qorin_api/model/export_mutex/api_mutex.h"

#include <cerrno>
#include <system_error>

namespace qorin {

ApiMutex::ApiMutex()
{
    if (const int rc = ::pthread_mutex_init(&mutex_, nullptr); rc != 0)
        throw std::system_error(rc, std::system_category(), "global API mutex");
}

ApiMutex::~ApiMutex()
{
    ::pthread_mutex_destroy(&mutex_);
}

void ApiMutex::lock()
{
    int rc = 0;
    // The pthread calls return their error code instead of setting errno, so rc itself is compared
    // and later passed to the exception.
    while ((rc = ::pthread_mutex_lock(&mutex_)) == EINTR) {
    }
    if (rc != 0)
        throw std::system_error(rc, std::system_category(), "global API mutex lock");
}

void ApiMutex::unlock()
{
    int rc = 0;
    while ((rc = ::pthread_mutex_unlock(&mutex_)) == EINTR) {
    }
    if (rc != 0)
        throw std::system_error(rc, std::system_category(), "global API mutex unlock");
}

namespace {

struct ExportMutexes {
    ApiMutex api;
    ApiMutex canErrorFree;
    ApiMutex canRead;
    ApiMutex canWrite;
    ApiMutex dmaUart;
};

ExportMutexes& exportMutexes()
{
    // Initialised by the first call, so even another static initialiser that runs earlier gets
    // constructed mutexes.
    static ExportMutexes mutexes;
    return mutexes;
}

// Built while the library loads, before any export can run.
[[maybe_unused]] const ExportMutexes& loadTimeMutexes = exportMutexes();

} // namespace

ApiMutex& apiMutex()
{
    return exportMutexes().api;
}

ApiMutex& canErrorFreeMutex()
{
    return exportMutexes().canErrorFree;
}

ApiMutex& canReadMutex()
{
    return exportMutexes().canRead;
}

ApiMutex& canWriteMutex()
{
    return exportMutexes().canWrite;
}

ApiMutex& dmaUartMutex()
{
    return exportMutexes().dmaUart;
}

} // namespace qorin
