#pragma once

#include "uni/channel_logger.h"

// The version-1 data server's channel; its texts begin "##DS##".
UNI_CHANNEL_LOGGER(qnds)
