/*
 * Forwards to the pthread mutex calls and returns their error numbers unchanged; mutexInit's null
 * attributes select the default mutex kind.
 */
#include "uni/osal_mutex.h"

namespace uni::osal {

int mutexInit(pthread_mutex_t* mutex)
{
    return ::pthread_mutex_init(mutex, nullptr);
}

int mutexDestroy(pthread_mutex_t* mutex)
{
    return ::pthread_mutex_destroy(mutex);
}

int mutexLock(pthread_mutex_t* mutex)
{
    return ::pthread_mutex_lock(mutex);
}

int mutexUnlock(pthread_mutex_t* mutex)
{
    return ::pthread_mutex_unlock(mutex);
}

} // namespace uni::osal
