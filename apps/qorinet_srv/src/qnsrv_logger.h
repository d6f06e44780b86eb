#pragma once

#include "uni/channel_logger.h"

// Channel of the main program, the node server, the panel link and the settings file.
UNI_CHANNEL_LOGGER(QNSRV)
