#pragma once

// What driver start-up needs of modules that are not built yet.

#include "uni/singleton.h"

// Stand-in: holds the analog-input self-test executors once the self-measurement and
// self-adjustment services land; created and released with the driver.
class SelfTestAISingleton : public uni::Singleton<SelfTestAISingleton> {
    friend class uni::Singleton<SelfTestAISingleton>;

private:
    SelfTestAISingleton() = default;
};
