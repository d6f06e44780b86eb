#pragma once

#include "qorin_api/low_level_api/board/board_backends.h"
#include "qorin_api/low_level_api/device_backend.h"
#include "qorin_api/testing/fake_running_mcu.h"
#include "qorin_api/testing/register_file_backend.h"
#include "qorin_api/top_level_api/parameters/acq/test/acq_test_fixture.h"
#include "qorin_api/units/rational_scalar.h"
#include "qorin_api/units/unit_table.h"

#include <pugixml.hpp>

#include <algorithm>
#include <memory>
#include <vector>

namespace timing_test {

// `count` steps of `resolution` `unit`.
inline QuantizedValue steps(int64_t count, Rational resolution, const char* unit)
{
    return {count, RationalScalar(resolution, unitCodeFromName(unit)), unitCodeFromName(unit)};
}

// The micro-controller memory, and its 8-byte clock word at `clockAddress` without a memory
// that large: each read of it gives the next of `clock` (the last one again), after
// `timeFailures` failed reads.
class ClockMcu : public qn_testing::FakeRunningMcu {
public:
    explicit ClockMcu(uint32_t address) : clockAddress(address) { memory.resize(0x1200); }
    int32_t readData(uint32_t address, size_t length, std::vector<uint8_t>& out) override
    {
        if (address != clockAddress)
            return FakeRunningMcu::readData(address, length, out);
        reads.push_back(address);
        if (timeFailures > 0) {
            --timeFailures;
            return 1;
        }
        const uint64_t word = clock.empty() ? 0 : clock[std::min(clockReads++, clock.size() - 1)];
        out.clear();
        for (size_t i = 0; i < 8; ++i)
            out.push_back(static_cast<uint8_t>(word >> (8 * i)));
        return 0;
    }
    size_t clockReadCount() const { return static_cast<size_t>(std::count(reads.begin(), reads.end(), clockAddress)); }

    uint32_t clockAddress;
    std::vector<uint64_t> clock; // seconds in the low half, nanoseconds in the high half
    size_t clockReads = 0;
    int timeFailures = 0;
};

// Board 0, open, its registers in a register file, its property tree empty; `describe` gives
// its document a timing updater key, `withTiming` the AcqProp "Timing" property.
class TimingBoard : public acq_test::AcqBoardTree {
public:
    TimingBoard()
    {
        record().DrvHandle = &handle_;
        record().m_opened = 1;
    }

    void describe(const char* key)
    {
        auto doc = std::make_shared<pugi::xml_document>();
        pugi::xml_node base = doc->append_child("Properties").append_child("BoardSetup").append_child("BaseBoard");
        if (key != nullptr)
            base.append_child("Updater").append_child("TimingUpdateType").text().set(key);
        board().setPropertyDoc(doc);
        board().setupFromPropertyDoc();
    }
    Prop::Property& withTiming() { return acqProp("Timing"); }
    // Fresh backends with this micro-controller access (none for null).
    void withMcu(std::shared_ptr<mcu_access::IfMCUAccess> mcu)
    {
        BackendFactories factories;
        factories.mcuAccess = [mcu](int) { return mcu; };
        auto backends = std::make_shared<QorinBoardBackends>(std::make_shared<QorinBackendsInjector>(factories));
        backends->createAll(0);
        backends->createMcuAccess(0);
        board().setBackends(backends);
    }
    QorinSyncSettingsBlock& sync() { return record().m_sync_settings; }
    BOARD_ACQUISITION_PROP& settings() { return acq().AcqProp; }
    std::vector<uint32_t> writesTo(uint32_t offset) const { return device.writesTo(1, offset); }

    qn_testing::RegisterFileBackend device {DevGetBackendMode()};

private:
    int handle_ = 0;
};

} // namespace timing_test
