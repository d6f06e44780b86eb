#pragma once

#include "qorin_api/low_level_api/board_mgr/enclosure_lookup.h"

#include <map>

namespace qn_testing {

// Stands in for the enclosure manager's bus lookup (QorinEnclosureMgr replaces it): enclosure
// index by PCI bus. Installs itself while it exists.
class FakeEnclosureLookup : public IfEnclosureLookup {
public:
    FakeEnclosureLookup() : previous_(setEnclosureLookup(this)) {}
    ~FakeEnclosureLookup() override { setEnclosureLookup(previous_); }
    FakeEnclosureLookup(const FakeEnclosureLookup&) = delete;
    FakeEnclosureLookup& operator=(const FakeEnclosureLookup&) = delete;

    int findEnclosureOfBus(int bus) override
    {
        const auto found = enclosureOfBus.find(bus);
        return found != enclosureOfBus.end() ? found->second : -1;
    }
    int getDataSource() override { return dataSource; }

    std::map<int, int> enclosureOfBus;
    int dataSource = 1;

private:
    IfEnclosureLookup* previous_;
};

} // namespace qn_testing
