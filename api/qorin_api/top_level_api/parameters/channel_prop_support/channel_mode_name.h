#pragma once

// The name of the mode a channel is set to: the stored mode code of its settings block, named
// through the dictionary of its channel type. Setters and getters look a channel's property
// nodes up under that name.

#include "qorin_api/low_level_api/device_table.h"

#include <cstdint>

// Channel types 0 AI .. 7 UART (PropChannelType). "" for a code without a name, for a channel
// the type's blocks do not hold and for a type whose dictionary is not registered; null for a
// type above 7 or a null record.
const char* GetChannelModeName(const QorinDeviceRecord* record, int channel, uint32_t type);
