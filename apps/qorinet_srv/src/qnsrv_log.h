#pragma once

#include "uni/channel_logger.h"

// The daemon's own channel, shared by its main parts (node server, settings, serial link).
UNI_CHANNEL_LOGGER(QNSRV)
