#pragma once

#include "qorin_api/top_level_api/boards/board_plugins.h"

namespace km43_box {

// The TEDS access of boards whose sensors sit behind a KM43D connection box ("Teds_KM43D").
board_plugins::BoardFamily boardFamily();

} // namespace km43_box
