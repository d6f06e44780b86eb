#pragma once

#include "qorin_api/top_level_api/scandescriptor/if_scan_descriptor.h"

#include <array>
#include <memory>

// The descriptors of a board's two data buffers, chosen by its board type (`QorinBoardType`);
// empty pointers where the board has none.
std::array<std::shared_ptr<IfScanDescriptor>, 2> createScanDescriptors(int boardType);
