#pragma once

#include "qorin_api/model/config/qorin_config.h"
#include "qorin_api/low_level_api/board/board_backends.h"
#include "qorin_api/low_level_api/board/qorin_board.h"
#include "qorin_api/low_level_api/board_access/simulation_active.h"
#include "qorin_api/low_level_api/board_mgr/qorin_board_mgr.h"
#include "qorin_api/low_level_api/device_backend.h"
#include "qorin_api/low_level_api/driver_status.h"
#include "qorin_api/sim/connection_box/km43_device.h"
#include "qorin_api/sim/qorin_system_sim.h"
#include "qorin_api/sim/sim_device_backend.h"
#include "qorin_api/testing/fake_sleep_context.h"
#include "qorin_api/testing/scoped_device_table.h"
#include "qorin_api/testing/teds_templates.h"
#include "qorin_api/top_level_api/e2prom/km43d_access.h"
#include "qorin_api/top_level_api/updaters/uart/uart_backends.h"
#include "qorin_api/top_level_api/updaters/uart/uart_register_tables.h"

#include <pugixml.hpp>

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

namespace qn_testing {

// The line between simulated board 0's UART and its connection box: the simulator's device
// backend, except that the box's bridge hears and answers only while the UART's divisor is the
// one of the bridge's own baud rate (the simulated box has no line speed), and takes a new rate
// when a byte it heard changed its baud-rate generator (registers 0 and 1): the bridge's own
// parser decides what is a command, so bytes inside an I2C write stay data. Records every byte
// the UART sends and every rate it is set to. Installed while it lives.
class BoxLine : public sim::SimDeviceBackend {
public:
    static constexpr uint32_t kBar = 2;
    static constexpr uint32_t kReceive = 0xC4;
    static constexpr uint32_t kTransmit = 0x144;
    static constexpr uint32_t kDivisor = 0x150;
    static constexpr uint32_t kNoData = 0x20000000;

    explicit BoxLine(uint32_t bridgeBaud) : bridgeBaud_(bridgeBaud), previous_(setDeviceBackend(DEV_BACKEND_SIMULATOR, this)) {}
    ~BoxLine() override { setDeviceBackend(DEV_BACKEND_SIMULATOR, previous_); }
    BoxLine(const BoxLine&) = delete;
    BoxLine& operator=(const BoxLine&) = delete;

    uint32_t registerWrite(void* h, uint32_t bar, uint32_t offset, uint32_t data) override
    {
        if (bar == kBar && offset == kDivisor)
            rates.push_back(rateOf(data & 0xFFFF));
        if (bar != kBar || offset != kTransmit)
            return SimDeviceBackend::registerWrite(h, bar, offset, data);
        sent.push_back(static_cast<uint8_t>(data));
        if (!inStep(h))
            return ApiSuccess; // on the line, but garbled for the bridge
        const std::optional<uint32_t> before = baudGenerator();
        const uint32_t status = SimDeviceBackend::registerWrite(h, bar, offset, data);
        if (const std::optional<uint32_t> after = baudGenerator(); after && after != before)
            bridgeBaud_ = 7372800 / (*after + 16);
        return status;
    }
    uint32_t registerRead(void* h, uint32_t bar, uint32_t offset, uint32_t* data) override
    {
        if (bar == kBar && offset == kReceive && !inStep(h)) {
            *data = kNoData;
            return ApiSuccess;
        }
        return SimDeviceBackend::registerRead(h, bar, offset, data);
    }

    uint32_t bridgeBaud() const { return bridgeBaud_; }

    std::vector<uint8_t> sent;
    std::vector<uint32_t> rates;

private:
    static uint32_t rateOf(uint32_t divisor)
    {
        for (const qorin::UartRateDivisor& row : qorin::uartRegisterTable(qorin::UartFamily::Dlv7324).rates)
            if (row.divisor == divisor)
                return row.baud;
        return 0;
    }
    bool inStep(void* h)
    {
        uint32_t divisor = 0;
        return SimDeviceBackend::registerRead(h, kBar, kDivisor, &divisor) == ApiSuccess &&
               rateOf(divisor & 0xFFFF) == bridgeBaud_;
    }
    // BRG, which sets the rate 7372800 / (BRG + 16); none without a box.
    static std::optional<uint32_t> baudGenerator()
    {
        const auto box = sim::QorinSystemSim::instance()->getBoardSim(0).uart().getDevice();
        if (!box)
            return std::nullopt;
        return static_cast<uint32_t>(box->registers()[1]) << 8 | box->registers()[0];
    }

    uint32_t bridgeBaud_;
    IfDeviceBackend* previous_;
};

// Board 0 of a live board manager: a simulated 7324 dLV (sleeps skipped) with the connection
// box its ConnectorBlock names on its UART, its UART backend and its connection box access.
class ConnectionBoxBoard {
public:
    explicit ConnectionBoxBoard(const char* block = "KM43D", uint32_t bridgeBaud = 115200, bool withUart = true)
    {
        try {
            setUp(block, bridgeBaud, withUart);
        } catch (...) {
            tearDown();
            throw;
        }
    }
    ~ConnectionBoxBoard() { tearDown(); }
    ConnectionBoxBoard(const ConnectionBoxBoard&) = delete;
    ConnectionBoxBoard& operator=(const ConnectionBoxBoard&) = delete;

    QorinBoard& board() { return *QorinBoardMgr::instance()->getBoard(0); }
    QorinDeviceRecord& record() { return table.record(0); }

    ScopedDeviceTable table; // first: outlives the board manager
    FakeSleepContext sleeps;
    ScopedTedsTemplates templates; // the simulated box's sensor chips
    std::unique_ptr<BoxLine> line;

private:
    void setUp(const char* block, uint32_t bridgeBaud, bool withUart)
    {
        simulationActive = true;
        QorinConfig::instance().setValue("sleeps/skip", "true");
        QorinConfig::instance().setValue("i2c_sim/limit_speed", "false");
        sleeps.setBoardsSimulated(true);
        DevSetBackendMode(DEV_BACKEND_SIMULATOR);
        QorinBoardMgr::CreateInstance();
        deviceTable().count = 1;
        record().DrvHandle = reinterpret_cast<void*>(uintptr_t {1}); // the simulator's board 0
        record().m_opened = 1;
        auto doc = std::make_shared<pugi::xml_document>();
        doc->append_child("Board").append_child("Key2Name").append_child("KEY").append_child("InternalId")
            .append_child("Archetype").text().set("TAT_7324_DLV");
        board().setPropertyDoc(doc);
        board().setupFromPropertyDoc();
        board().getSimulationInfo().ConnectorBlock = block;

        sim::QorinSystemSim* system = sim::QorinSystemSim::CreateInstance();
        system->setupBoards(1);
        system->resetBoard(0);
        system->installTypeSpecificHooks(0);
        system->deviceOpen(0);
        line = std::make_unique<BoxLine>(bridgeBaud);

        BackendFactories factories;
        if (withUart)
            factories.uartBackend = [](int b, bool) { return std::make_shared<qorin::UartBackend7324dlv>(b); };
        factories.km43dAccess = [](int b) { return std::make_shared<km43d::KM43DAccess>(b); };
        auto backends = std::make_shared<QorinBoardBackends>(std::make_shared<QorinBackendsInjector>(factories));
        backends->createAll(0);
        board().setBackends(backends);
    }
    void tearDown()
    {
        line.reset();
        if (sim::QorinSystemSim::hasInstance())
            sim::QorinSystemSim::DestroyInstance();
        if (QorinBoardMgr::hasInstance())
            QorinBoardMgr::DestroyInstance();
        DevSetBackendMode(previousMode_);
        QorinConfig::release();
        simulationActive = false;
    }

    int previousMode_ = DevGetBackendMode();
};

} // namespace qn_testing
