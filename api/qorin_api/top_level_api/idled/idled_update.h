#pragma once

// The identification LED service of the LED commands: the board's LED updater chosen from its
// property document's "IdLedType", made anew for every call.

#include "qorin_api/low_level_api/board/backend_interfaces.h"

#include <cstdint>
#include <memory>

namespace idled_board {

// Boards without an identification LED: WARNING_IDLEDBOARD_NOT_SUPPORTED, nothing touched.
class NullIDLEDUpdate final : public IfIDLEDUpdate {
public:
    int UpdateIDLed(int board, uint32_t ledcol) override;
};

} // namespace idled_board

// Stores a new updater in `updater` (the family class "IdLedType" names, else the null one) and
// answers 0. std::runtime_error "Singleton not instantiated" without the board manager.
int createIDLEDUpdate(int board, std::shared_ptr<idled_board::IfIDLEDUpdate>& updater);
// The board's LED to the colour; its updater's result, logged when not 0.
int UpdateIDLed(int board, uint32_t ledcol);
