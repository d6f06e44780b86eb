#include "qorin_api/model/scandescriptor/make_scan_entry.h"

namespace acq_common {

ScanEntry makeScanEntry(const ScanDescriptorData& node)
{
    return ScanEntry(node.getKind(), node.getIndex(), node.getOffset(), node.getBitMask(), node.getSize());
}

} // namespace acq_common
