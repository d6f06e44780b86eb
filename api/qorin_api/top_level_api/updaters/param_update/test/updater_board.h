#pragma once

#include "qorin_api/low_level_api/board_mgr/qorin_board_mgr.h"
#include "qorin_api/low_level_api/device_backend.h"
#include "qorin_api/testing/fake_sleep_context.h"
#include "qorin_api/testing/register_file_backend.h"
#include "qorin_api/testing/scoped_device_table.h"
#include "qorin_api/model/property_tree/prop_tree.h"

#include <pugixml.hpp>

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace param_update_test {

using Write = qn_testing::RegisterFileBackend::Write;

// Registers in a register file plus the I2C bytes the board's master sent; the first
// `failingI2cWrites` byte writes fail.
class UpdaterDevice : public qn_testing::RegisterFileBackend {
public:
    UpdaterDevice() : RegisterFileBackend(DevGetBackendMode(), true) {}

    uint32_t writeByteI2C(void*, uint8_t data, I2cWriteForm) override
    {
        if (failingI2cWrites > 0) {
            --failingI2cWrites;
            ++failedI2cWrites;
            return 0;
        }
        i2cBytes.push_back(data);
        return 512;
    }

    int failingI2cWrites = 0;
    int failedI2cWrites = 0;
    std::vector<uint8_t> i2cBytes;
};

// Board 0, open, bound to a fresh record with a device handle; its identity, FPGA type and
// updater keys come from a property document that `describe` builds; the board manager lives
// while it does.
class UpdaterBoard {
public:
    UpdaterBoard()
    {
        QorinBoardMgr::CreateInstance();
        deviceTable().count = 1;
        record().DrvHandle = &handle_;
        record().m_opened = 1;
        board().setProperties(tree);
    }
    ~UpdaterBoard() { QorinBoardMgr::DestroyInstance(); }
    UpdaterBoard(const UpdaterBoard&) = delete;
    UpdaterBoard& operator=(const UpdaterBoard&) = delete;

    QorinBoard& board() { return *QorinBoardMgr::instance()->getBoard(0); }
    QorinDeviceRecord& record() { return table.record(0); }
    AcqStoredSettings& acq() { return record().m_acq; }

    // Archetype (board type name), internal name, "FpgaType" and "Updater/<key>" texts.
    void describe(const std::string& archetype, const std::string& internalName = "",
                  const std::string& fpgaType = "", const std::map<std::string, std::string>& updaters = {})
    {
        auto doc = std::make_shared<pugi::xml_document>();
        pugi::xml_node root = doc->append_child("Properties");
        pugi::xml_node id = root.append_child("Key2Name").append_child("KEY").append_child("InternalId");
        id.append_child("Archetype").text().set(archetype.c_str());
        id.append_child("InternalName").text().set(internalName.c_str());
        pugi::xml_node base = root.append_child("BoardSetup").append_child("BaseBoard");
        if (!fpgaType.empty())
            base.append_child("FpgaType").text().set(fpgaType.c_str());
        pugi::xml_node updater = base.append_child("Updater");
        for (const auto& [key, text] : updaters)
            updater.append_child(key.c_str()).text().set(text.c_str());
        board().setPropertyDoc(doc);
        board().setupFromPropertyDoc();
    }

    // "AcquisitionProperties/AcqProp/OverSamplingSampleRate/ID0" of the described board.
    void setOversamplingRateText(const char* text)
    {
        board().getPropertyDoc()->document_element().append_child("AcquisitionProperties").append_child("AcqProp")
            .append_child("OverSamplingSampleRate").append_child("ID0").text().set(text);
    }

    // The board's backends as the factories make them.
    void installBackends(const BackendFactories& factories)
    {
        auto backends = std::make_shared<QorinBoardBackends>(std::make_shared<QorinBackendsInjector>(factories));
        backends->createAll(0);
        board().setBackends(backends);
    }

    // BAR 1 writes to one register, in order.
    std::vector<uint32_t> writesTo(uint32_t offset) const
    {
        std::vector<uint32_t> values;
        for (const Write& w : device.writes())
            if (w.bar == 1 && w.offset == offset)
                values.push_back(w.value);
        return values;
    }
    std::vector<uint32_t> writtenOffsets() const
    {
        std::vector<uint32_t> offsets;
        for (const Write& w : device.writes())
            offsets.push_back(w.offset);
        return offsets;
    }

    qn_testing::ScopedDeviceTable table; // first: outlives the board manager
    UpdaterDevice device;
    qn_testing::FakeSleepContext sleeps;
    std::shared_ptr<Prop::Board> tree = std::make_shared<Prop::Board>(0);

private:
    int handle_ = 0;
};

} // namespace param_update_test

namespace param_update_test {

// A clock path that owns the given ADC control bits and answers scripted results.
class FakeClockPath : public acq_clk::IfAcqClk {
public:
    explicit FakeClockPath(uint32_t owned = 0) : owned_(owned) {}
    int calculateSamplingRate(double* reachedRate, float wantedRate) override
    {
        *reachedRate = wantedRate * 0.5;
        return rateResult;
    }
    int updateClockPath() override
    {
        ++updates;
        return updateResult;
    }
    uint32_t getAdcConModeMask() override { return owned_; }

    int rateResult = 0;
    int updateResult = 0;
    int updates = 0;

private:
    uint32_t owned_;
};

} // namespace param_update_test
