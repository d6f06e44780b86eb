#include "qorin_api/api/api_mutex.h"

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

ApiMutex& apiMutex()
{
    // A static object of the export unit: constructed at load, before any export can run.
    static ApiMutex mutex;
    return mutex;
}

} // namespace qorin
