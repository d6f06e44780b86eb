#pragma once

// The posix_spawn attributes of every program a daemon or the library starts: SIGPIPE back to
// its default action. The daemons ignore it, and an ignored signal is inherited across exec,
// where a program that writes into a closed pipe expects to end.

#include <spawn.h>

namespace uni {

class SpawnAttributes {
public:
    SpawnAttributes();
    ~SpawnAttributes();
    SpawnAttributes(const SpawnAttributes&) = delete;
    SpawnAttributes& operator=(const SpawnAttributes&) = delete;

    // Null when they could not be made; nothing is to be started then.
    const posix_spawnattr_t* get() const { return ok_ ? &attributes_ : nullptr; }

private:
    posix_spawnattr_t attributes_ {};
    bool ok_ = false;
};

} // namespace uni
