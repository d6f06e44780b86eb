#pragma once

#include "qorin_api/low_level_api/pci_enum/pci_device_source.h"

#include <array>

// The identities of the board FPGAs and the enclosure controller (enumerated like a board).
inline const std::array<SysAttributeMatch, 3>& boardIdentities()
{
    static const std::array<SysAttributeMatch, 3> identities {{
        {{"vendor", "0x1172"}, {"device", "0x0de4"}, {"subsystem_vendor", "0x1172"}, {"subsystem_device", "0x0004"}},
        {{"vendor", "0x1172"}, {"device", "0x0de6"}, {"subsystem_vendor", "0x1172"}, {"subsystem_device", "0x0004"}},
        {{"vendor", "0x1172"}, {"device", "0x0006"}, {"subsystem_vendor", "0x1172"}, {"subsystem_device", "0xa410"}},
    }};
    return identities;
}

// The enclosure bridges, versions 1 and 2.
inline const std::array<SysAttributeMatch, 2>& bridgeIdentities()
{
    static const std::array<SysAttributeMatch, 2> identities {{
        {{"vendor", "0x12d8"}, {"device", "0xe110"}},
        {{"vendor", "0x12d8"}, {"device", "0xe112"}},
    }};
    return identities;
}
