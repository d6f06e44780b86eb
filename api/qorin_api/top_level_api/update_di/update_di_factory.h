#pragma once

#include "qorin_api/top_level_api/update_di/if_update_di.h"

#include <memory>

// The DI updater "Updater/DiUpdateType" names (case ignored): "DiUpdate_Base" the register
// updater of update_di/, the family keys their family's class from the board-family registry.
// Empty without the key, for another value, or for a family class no family provides.
// std::runtime_error "Singleton not instantiated" without the board manager.
std::shared_ptr<paramupdatedi::IfUpdateDI> createUpdateDI(int board);
