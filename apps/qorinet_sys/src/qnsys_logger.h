#pragma once

#include "uni/channel_logger.h"

// The channel of qorinet-sys's own code: start-up, node system and service back-ends.
UNI_CHANNEL_LOGGER(QNSYS)
