#pragma once

#include "qorin_api/low_level_api/board/board_backends.h"
#include "qorin_api/low_level_api/board/qorin_board.h"
#include "qorin_api/low_level_api/board_mgr/qorin_board_mgr.h"
#include "qorin_api/low_level_api/device_backend.h"
#include "qorin_api/testing/fake_i2c_bus.h"
#include "qorin_api/testing/fake_sleep_context.h"
#include "qorin_api/testing/scoped_device_table.h"
#include "qorin_api/top_level_api/boards/47XX_AO/paramupdateai_47xx_ao.h"
#include "qorin_api/top_level_api/i2c_backend/i2c_access_qorin_legacy.h"

#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <vector>

namespace ao_47xx_test {

// The board's I2C master with the chips of the output channels as far as the tests need them:
// each channel's TCA6408 keeps its output port and answers its read with it, and chosen
// multiplexer control bytes are refused (every attempt fails).
class Ao47xxBus : public qn_testing::FakeI2cBus {
public:
    using FakeI2cBus::FakeI2cBus;

    // Control byte `control` written to the multiplexer at the 8-bit address fails.
    void refuseSelection(uint8_t mux, uint8_t control) { refused_.insert({mux, control}); }
    void presetPort(uint8_t mux, uint8_t control, uint8_t value) { ports_[{mux, control}] = value; }
    uint8_t port(uint8_t mux, uint8_t control) const
    {
        const auto it = ports_.find({mux, control});
        return it != ports_.end() ? it->second : 0;
    }

    uint32_t writeByteI2C(void* handle, uint8_t data, I2cWriteForm form) override
    {
        if (form != I2cWriteForm::startNoStop && previous_ >= 0xE0 && previous_ <= 0xE2 &&
            refused_.count({static_cast<uint8_t>(previous_), data}) != 0) {
            previous_ = -1;
            return 513;
        }
        previous_ = form == I2cWriteForm::startNoStop ? data : -1;
        const size_t before = frames().size();
        const uint32_t status = FakeI2cBus::writeByteI2C(handle, data, form);
        if (frames().size() > before)
            observe(frames().back().bytes);
        return status;
    }
    uint32_t readByteI2C(void* handle, uint8_t* data, I2cReadForm form) override
    {
        answerReads({port(selectedMux(), selected_[selectedMux()])});
        return FakeI2cBus::readByteI2C(handle, data, form);
    }

    // The values written to the TCA6408 output port and the AK4452 transfers, in order.
    std::vector<std::vector<uint8_t>> framesTo(uint8_t address) const
    {
        std::vector<std::vector<uint8_t>> found;
        for (const auto& frame : frames())
            if (!frame.bytes.empty() && frame.bytes[0] == address)
                found.push_back(frame.bytes);
        return found;
    }

private:
    uint8_t selectedMux() const { return selected_.count(0xE2) != 0 && selected_.at(0xE2) != 0 ? 0xE2 : 0xE0; }
    void observe(const std::vector<uint8_t>& bytes)
    {
        if (bytes.size() == 2 && (bytes[0] == 0xE0 || bytes[0] == 0xE2))
            selected_[bytes[0]] = bytes[1];
        else if (bytes.size() == 3 && bytes[0] == 0x40 && bytes[1] == 0x01)
            ports_[{selectedMux(), selected_[selectedMux()]}] = bytes[2];
    }

    int previous_ = -1;
    std::set<std::pair<uint8_t, uint8_t>> refused_;
    std::map<std::pair<uint8_t, uint8_t>, uint8_t> ports_;
    std::map<uint8_t, uint8_t> selected_;
};

// Board 0 of the 47XX family, open, with `aiChannels` output channels: its registers and I2C
// master on the bus above, the FPGA master as its I2C access, its sleeps recorded.
class Ao47xxBoard {
public:
    explicit Ao47xxBoard(int aiChannels = 4)
    {
        QorinBoardMgr::CreateInstance();
        deviceTable().count = 1;
        record().DrvHandle = &handle_;
        record().m_opened = 1;
        record().m_channel_counts.ai = aiChannels;
        installBackends({});
    }
    ~Ao47xxBoard() { QorinBoardMgr::DestroyInstance(); }
    Ao47xxBoard(const Ao47xxBoard&) = delete;
    Ao47xxBoard& operator=(const Ao47xxBoard&) = delete;

    QorinBoard& board() { return *QorinBoardMgr::instance()->getBoard(0); }
    QorinDeviceRecord& record() { return table.record(0); }
    tagBOARD_AI_CHANNEL_PROP& channel(int c) { return record().m_ai_channels.at(static_cast<size_t>(c)); }

    // The board's backends from these factories, with the FPGA master as I2C access.
    void installBackends(BackendFactories factories)
    {
        factories.i2cAccess = [](int board) { return std::make_shared<i2c::I2CAccessQorinLegacy>(board); };
        auto injector = std::make_shared<QorinBackendsInjector>(factories);
        auto backends = std::make_shared<QorinBoardBackends>(injector);
        backends->createAll(0);
        board().setBackends(backends);
    }

    // The values written to a BAR 1 register, in order.
    std::vector<uint32_t> writes(uint32_t offset) const { return bus.writesTo(1, offset); }

    qn_testing::ScopedDeviceTable table; // first: outlives the board manager
    Ao47xxBus bus {DevGetBackendMode()};
    qn_testing::FakeSleepContext sleeps;

private:
    int handle_ = 0;
};

} // namespace ao_47xx_test
