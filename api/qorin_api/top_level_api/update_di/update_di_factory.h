#pragma once

#include "qorin_api/low_level_api/board/backend_interfaces.h"

#include <memory>

// The DI updater "Updater/DiUpdateType" names (case ignored): "DiUpdate_Base" the register
// updater of update_di/, any other value the class of the board-family registry's row that
// answers it (low_level_api/board_plugins/). Empty without the key or for a value no row answers.
// std::runtime_error "Singleton not instantiated" without the board manager.
std::shared_ptr<paramupdatedi::IfUpdateDI> createUpdateDI(int board);
