#pragma once

#include "qorin_api/low_level_api/board/board_backends.h"
#include "qorin_api/low_level_api/device_backend.h"
#include "qorin_api/testing/register_file_backend.h"
#include "qorin_api/top_level_api/acq/test/acq_test_fixture.h"

#include <pugixml.hpp>

#include <memory>
#include <vector>

namespace timing_test {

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
