#pragma once

// A board's CAN termination updater, chosen by the board's archetype ("TAT_CAN_FD"...): the
// class of the board-family registry's row that answers it (low_level_api/board_plugins/). Made
// once per board with its backends.

#include "qorin_api/low_level_api/board/backend_interfaces.h"

#include <memory>

// Empty for a board type no row answers: one without termination control.
// "Singleton not instantiated" without the board manager.
std::shared_ptr<param_update_can::IfUpdateCan> createCanUpdater(int board);
