#pragma once

#include "qorin_api/low_level_api/board_plugins/board_plugins.h"

namespace km43_box {

// The TEDS access of boards whose sensors sit behind a KM43D connection box ("Teds_KM43D").
board_plugins::BoardFamily boardFamily();

} // namespace km43_box
