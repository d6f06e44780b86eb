#pragma once

#include "qorin_api/low_level_api/board_access/installed_service.h"

// Stand-in: the enclosure manager (QorinEnclosureMgr) replaces it. What the board manager
// needs of it at start-up.
class IfEnclosureLookup {
public:
    virtual ~IfEnclosureLookup() = default;
    // Index of the enclosure whose PCI tree holds the bus; -1 when none does.
    virtual int findEnclosureOfBus(int bus) = 0;
    // 0 stored content, 1 the identification tool, 2 a redirect file.
    virtual int getDataSource() = 0;
};

namespace enclosure_lookup_detail {
inline InstalledService<IfEnclosureLookup> installed;
}

inline IfEnclosureLookup* setEnclosureLookup(IfEnclosureLookup* lookup)
{
    return enclosure_lookup_detail::installed.install(lookup);
}

// std::runtime_error "Singleton not instantiated" without the enclosure manager.
inline IfEnclosureLookup& enclosureLookup()
{
    return enclosure_lookup_detail::installed.get();
}
