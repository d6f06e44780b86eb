/*
 * Sets up the qnsys log channel, reached through unilogger_qnsys().
 */
#pragma once

#include "uni/channel_logger.h"

namespace qorinet_api {

UNI_CHANNEL_LOGGER(qnsys)

} // namespace qorinet_api
