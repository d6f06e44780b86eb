#pragma once

#include <pthread.h>

namespace uni::osal {

// Plain, non-recursive operating-system mutex; each returns the system call's result (0 on
// success).
int mutexInit(pthread_mutex_t* mutex);
int mutexDestroy(pthread_mutex_t* mutex);
int mutexLock(pthread_mutex_t* mutex);
int mutexUnlock(pthread_mutex_t* mutex);

} // namespace uni::osal
