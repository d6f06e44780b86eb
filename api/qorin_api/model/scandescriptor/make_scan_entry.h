#pragma once

#include "qorin_api/model/scandescriptor/scan_descriptor_data.h"
#include "qorin_api/model/scandescriptor/scan_entry.h"

namespace acq_common {

// The scan-list entry of a description node; an invalid node gives an invalid entry.
ScanEntry makeScanEntry(const ScanDescriptorData& node);

} // namespace acq_common
