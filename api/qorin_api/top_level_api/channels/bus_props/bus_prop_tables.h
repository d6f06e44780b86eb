#pragma once

// The property handler tables of the bus channel targets: CAN ("BoardId{}/CAN{}", "canall"),
// CAN-FD ("CANFD{}", "canfdall") and UART ("uart{}", "uartall"), made of the bus families'
// descriptor rows (bus_frame.h).

#include "qorin_api/top_level_api/parameters/param_text/prop_handler.h"

#include <array>

// Target type 10; 10 rows, then the null-name row.
extern const std::array<PropHandlerEntry, 11> CanPropTable;
// Target type 11; 14 rows (longer prefix names first), then the null-name row.
extern const std::array<PropHandlerEntry, 15> CanFdPropTable;
// Target type 12; 22 rows, then the null-name row.
extern const std::array<PropHandlerEntry, 23> UartPropTable;

// Installs the three tables in the handler registry.
void registerBusPropTables();
