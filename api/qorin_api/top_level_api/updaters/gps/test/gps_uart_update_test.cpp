// The UART channel updater with a board's real receiver command set, chosen by the channel's
// receiver type, on a fake UART.

#include "qorin_api/top_level_api/updaters/gps/gps_channel_settings.h"
#include "qorin_api/top_level_api/updaters/gps/gps_hw_access.h"

#include "qorin_api/low_level_api/board_access/simulation_active.h"
#include "qorin_api/testing/fake_uart_backend.h"
#include "qorin_api/model/property_tree/prop_tree.h"
#include "qorin_api/top_level_api/updaters/param_update_channels/param_update_channel_uart.h"
#include "qorin_api/top_level_api/updaters/param_update_channels/test/update_board_fixture.h"

#include <gtest/gtest.h>

namespace gps_uart_update_test {

// Each test starts with a board that has one UART channel wired to the fake UART, so it only has
// to fill the channel's words, call the updater and read what was sent.
class GpsUartUpdateTest : public ::testing::Test, public update_test::UpdateBoardFixture {
protected:
    GpsUartUpdateTest()
    {
        auto properties = std::make_shared<Prop::Board>(0);
        properties->addChannel(0, PropChannelUART);
        properties->findChannel(0, PropChannelUART)->properties["ReceiverType"]->elements.emplace_back(
            ValueVariant(5U)); // "oem719_20"
        board()->setProperties(properties);
        BackendFactories f = defaultBackendFactories();
        // The factory hands out the fixture's own fake, so the rate writes made by the updater can
        // be read back through uart after the call.
        f.uartBackend = [this](int, bool) { return uart; };
        f.gps = &gps::createGPSHWAccess;
        setBackends(f);
        record().m_channel_counts.uart = 1;
        uart->configuredBaudRate = 115200;
        simulationActive = true; // the rate goes to the UART only
    }
    // The flag outlives the fixture, so it is cleared here; otherwise later tests in the process
    // would start with simulation on.
    ~GpsUartUpdateTest() override { simulationActive = false; }

    // The initialiser runs before the constructor body, which already dereferences this pointer.
    std::shared_ptr<qn_testing::FakeUartBackend> uart = std::make_shared<qn_testing::FakeUartBackend>();
};

TEST_F(GpsUartUpdateTest, NmeaModeUnlogsAllThenLogsTheEnabledSentences)
{
    QorinUartChannelBlock& channel = record().m_uart_channels[0];
    channel.words[QorinUartChannelBlock::kMode] = 2; // "NMEA"
    channel.words[QorinUartChannelBlock::kSyncCounter] = 2;
    // Sentence settings take two words each, so sentence n starts at kSentences + 2n; both words
    // of GGA are set to 1 here.
    channel.words[QorinUartChannelBlock::kSentences + 2 * static_cast<size_t>(gps::Sentence::GGA)] = 1;
    channel.words[QorinUartChannelBlock::kSentences + 2 * static_cast<size_t>(gps::Sentence::GGA) + 1] = 1;
    ASSERT_EQ(ParamUpdateChannelUART(0, 0), 0);
    ASSERT_EQ(services.uartTexts.size(), 1U) << "the selection is one write, no receiver settings are set";
    EXPECT_EQ(services.uartTexts[0].second,
              "#UNLOGALL;COM1,TRUE*559AC3B4\r\n#LOG;COM1,GPGGA,ONTIME,1*EBDF7F03\r\n");
    EXPECT_EQ(uart->rateWrites, (std::vector<uint32_t> {115200}));
}

} // namespace gps_uart_update_test
