#pragma once

#include "qorin_api/api/config/qorin_config.h"
#include "qorin_api/low_level_api/board_access/simulation_active.h"
#include "qorin_api/sim/test/sim_test_fixture.h"
#include "qorin_api/sim/uart/qorin_uart_sim.h"
#include "qorin_api/testing/fake_box_uart.h"
#include "qorin_api/testing/fake_sleep_context.h"
#include "qorin_api/testing/teds_templates.h"

namespace sim_test {

// Simulated boards in simulation mode whose first board can carry a connection box on its
// UART, reached through the simulated registers; sleeps are skipped.
class ConnectionBoxTest : public SimDevTest {
protected:
    ConnectionBoxTest()
    {
        simulationActive = true;
        QorinConfig::instance().setValue("sleeps/skip", "true");
        QorinConfig::instance().setValue("i2c_sim/limit_speed", "false");
        sleeps.setBoardsSimulated(true);
    }
    ~ConnectionBoxTest() override
    {
        QorinConfig::release();
        simulationActive = false;
    }

    // Board 0, a 7324 dLV, with the connector block named.
    void setUpBox(const char* block = "KM43D")
    {
        boards[0].simulationInfo.ConnectorBlock = block;
        setUpSimulatedBoards({TAT_7324_DLV});
    }

    qn_testing::FakeSleepContext sleeps;
    std::shared_ptr<qn_testing::SimulatedBoxUart> uart = std::make_shared<qn_testing::SimulatedBoxUart>();
    qn_testing::ScopedTedsTemplates templates;
};

} // namespace sim_test
