#include "uni/spawn_attributes.h"

#include <signal.h>

namespace uni {

SpawnAttributes::SpawnAttributes()
{
    if (::posix_spawnattr_init(&attributes_) != 0)
        return;
    sigset_t reset;
    sigemptyset(&reset);
    sigaddset(&reset, SIGPIPE);
    ok_ = ::posix_spawnattr_setsigdefault(&attributes_, &reset) == 0
          && ::posix_spawnattr_setflags(&attributes_, POSIX_SPAWN_SETSIGDEF) == 0;
    if (!ok_)
        ::posix_spawnattr_destroy(&attributes_);
}

SpawnAttributes::~SpawnAttributes()
{
    if (ok_)
        ::posix_spawnattr_destroy(&attributes_);
}

} // namespace uni
