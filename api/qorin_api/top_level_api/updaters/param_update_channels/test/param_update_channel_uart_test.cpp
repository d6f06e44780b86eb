/*
 * Checks how a board's UART channel gets its baud rate and how a GPS receiver on the line is
 * found, switched and sent its commands. The fixture puts one fake UART behind the board's
 * backends and one fake receiver on that UART, so the rate of the line and the rate the receiver
 * answers at can differ. Results are read from the returned status, the recorded rate and sync
 * counter writes, the texts that reached the receiver and the fake clock. Steps within a test
 * build on the state left by earlier ones.
 */
#include "qorin_api/top_level_api/updaters/param_update_channels/param_update_channel_uart.h"

#include "qorin_api/low_level_api/board_access/simulation_active.h"
#include "qorin_api/testing/fake_gps_receiver.h"
#include "qorin_api/model/property_tree/prop_tree.h"
#include "qorin_api/top_level_api/updaters/gps/nmea_utils.h"
#include "qorin_api/top_level_api/parameters/param_text/target_parse.h"
#include "qorin_api/top_level_api/updaters/param_update_channels/test/update_board_fixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>

namespace uart_update_test {

// A sentence with its checksum: the XOR of the characters between "$" and "*".
std::string withChecksum(const std::string& body)
{
    uint8_t sum = 0;
    // Starting at index 1 keeps the "$" out of the sum; an empty body would make substr throw
    // std::out_of_range.
    for (char c : body.substr(1))
        sum ^= static_cast<uint8_t>(c);
    // Room for "*", two hex digits and the closing null: a uint8_t prints as FF at most, so four
    // characters are enough.
    char text[4];
    std::snprintf(text, sizeof text, "*%02X", sum);
    return body + text;
}

class ChnUpdateUartTest : public ::testing::Test, public update_test::UpdateBoardFixture {
public:
    ChnUpdateUartTest()
    {
        BackendFactories f = defaultBackendFactories();
        // The factories hand out the fixture's own shared fakes, so what a test later changes in
        // uart or receiver is what the board sees.
        f.uartBackend = [this](int, bool) { return uart; };
        f.gps = [this](int, int) { return receiver; };
        setBackends(f);
        properties = std::make_shared<Prop::Board>(0);
        // These options join the UART's own rate and the configured rate as search candidates;
        // with the repeated 115200 dropped, four distinct rates remain.
        for (float rate : {9600.0F, 19200.0F, 38400.0F, 115200.0F})
            properties->groups["AcqProp"].properties["Timing"]->child("OptionGPSUart")->elements.emplace_back(
                ValueVariant(rate));
        setReceiverType(0, 2);
        board()->setProperties(properties);
        record().m_channel_counts.uart = 1;
        uart->autoBaud = true;
        uart->baudRate = 115200;
        uart->configuredBaudRate = 115200;
        services.uart = receiver.get();
        // Mode 1 sends no receiver commands beyond the rate test, and 2 is a sync counter that the
        // channel update accepts; single tests overwrite these words.
        for (auto& channel : record().m_uart_channels) {
            channel.words[QorinUartChannelBlock::kMode] = 1;
            channel.words[QorinUartChannelBlock::kSyncCounter] = 2;
        }
    }
    // The flag outlives the fixture, so it is cleared here even if a test ends early; left set, it
    // would make later tests bypass the receiver.
    ~ChnUpdateUartTest() override { simulationActive = false; }

    // Needs properties to be set already, and appends the code to the channel's elements instead
    // of replacing one, so the tests call it once for a channel.
    void setReceiverType(int channel, uint32_t code)
    {
        properties->addChannel(channel, PropChannelUART);
        properties->findChannel(channel, PropChannelUART)->properties["ReceiverType"]->elements.emplace_back(
            ValueVariant(code));
    }
    int sent(const std::string& text) const
    {
        return static_cast<int>(std::count(receiver->received.begin(), receiver->received.end(), text));
    }

    std::shared_ptr<Prop::Board> properties;
    std::shared_ptr<qn_testing::FakeUartBackend> uart = std::make_shared<qn_testing::FakeUartBackend>();
    // Must stay below uart: members are built in declaration order and this initialiser
    // dereferences uart.
    std::shared_ptr<qn_testing::FakeGpsReceiver> receiver = std::make_shared<qn_testing::FakeGpsReceiver>(*uart, 115200);
    // Passed by pointer as the last known rate, both read and updated by the call; 0 means none is
    // known and leads to a search.
    uint32_t last = 0;
};

TEST(ChnUpdateUart_Checksum, SentencesOfTheTestsCarryValidChecksums)
{
    const std::string gga = withChecksum("$GPGGA,123519,4807.038,N,01131.000,E,1,08,0.9,545.4,M,46.9,M,,");
    EXPECT_EQ(gga, "$GPGGA,123519,4807.038,N,01131.000,E,1,08,0.9,545.4,M,46.9,M,,*47");
    EXPECT_TRUE(checkNMEAChecksum(gga));
}

// When the last known rate equals the wanted one, the line is set once and a single test command
// confirms it, within 250 ms instead of the 2 s a search spends on a rate.
TEST_F(ChnUpdateUartTest, UnchangedRateNeedsOneQuickTest)
{
    last = 115200;
    EXPECT_EQ(setGPSUARTBaudRate(0, 0, 115200, &last), 0);
    EXPECT_EQ(last, 115200U);
    EXPECT_EQ(uart->rateWrites, (std::vector<uint32_t> {115200}));
    EXPECT_EQ(receiver->received, (std::vector<std::string> {"TEST\r\n"}));
    EXPECT_LE(services.clockMs, 250U);
}

TEST_F(ChnUpdateUartTest, ReceiverAtAnotherRateIsFoundAndSwitched)
{
    receiver->rate = 9600;
    EXPECT_EQ(setGPSUARTBaudRate(0, 0, 115200, &last), 0);
    EXPECT_EQ(last, 115200U);
    EXPECT_EQ(receiver->rate, 115200U);
    // 115200 stands three times among the candidates (UART rate, configured, option) and
    // is tested once before 9600 answers; then the switch starts at 9600 and ends with a test.
    EXPECT_EQ(uart->rateWrites, (std::vector<uint32_t> {115200, 9600, 9600, 115200}));
    EXPECT_EQ(sent("BAUD 115200\r\n"), 1);
    // Each of the four rate writes above comes with a sync counter write of 3; the channel's own
    // counter is put in place later, by the full channel update.
    EXPECT_EQ(uart->syncCounterWrites, (std::vector<int> {3, 3, 3, 3}));
}

// A known rate that differs from the wanted one is used as the starting point: the line goes to
// 19200, where the receiver listens, and then to 115200 for the confirming test.
TEST_F(ChnUpdateUartTest, KnownOldRateSwitchesWithoutSearching)
{
    receiver->rate = 19200;
    last = 19200;
    EXPECT_EQ(setGPSUARTBaudRate(0, 0, 115200, &last), 0);
    EXPECT_EQ(uart->rateWrites, (std::vector<uint32_t> {19200, 115200}));
    EXPECT_EQ(last, 115200U);

    receiver->answersTest = false; // the switch is not confirmed: the old rate stays known
    last = 19200;
    EXPECT_EQ(setGPSUARTBaudRate(0, 0, 38400, &last), ERR_INTERNAL_ERROR);
    EXPECT_EQ(last, 19200U);
}

TEST_F(ChnUpdateUartTest, SilentReceiverFailsWithinTheBoundedTime)
{
    receiver->answersTest = false;
    EXPECT_EQ(setGPSUARTBaudRate(0, 0, 115200, &last), ERR_INTERNAL_ERROR);
    EXPECT_EQ(last, 0U);
    // Four distinct candidates of 2 s each, the test command sent again after every third line.
    EXPECT_GE(services.clockMs, 4U * 2000U);
    EXPECT_LE(services.clockMs, 4U * (2000U + 250U));
    // 16 in total: at each of the four rates the command goes out once at the start and three more
    // times during the wait.
    EXPECT_EQ(sent("TEST\r\n"), 4 * 4);

    services.clockMs = 0;
    last = 115200; // a failed quick test searches again
    EXPECT_EQ(setGPSUARTBaudRate(0, 0, 115200, &last), ERR_INTERNAL_ERROR);
    // The quick test adds its 250 ms before the full search, so the limit is 250 + 4 * 2250 = 9250
    // ms.
    EXPECT_LE(services.clockMs, 250U + 4U * (2000U + 250U));
}

TEST_F(ChnUpdateUartTest, NmeaOutputPassesWithoutAnAnswer)
{
    receiver->answersTest = false;
    // Without a test command nothing is sent, so a sentence with a valid checksum in the
    // receiver's output is the sole proof that the rate is right.
    receiver->testCommand.clear();
    for (const char* body : {"$PORZB,1", "$GPGGA,123519,4807.038,N,01131.000,E,1,08,0.9,545.4,M,46.9,M,,"}) {
        receiver->output = {withChecksum(body)};
        last = 115200;
        EXPECT_EQ(setGPSUARTBaudRate(0, 0, 115200, &last), 0) << body;
    }
    EXPECT_TRUE(receiver->received.empty());

    // A line that is no valid sentence does not fail the test; reading goes on to the next line.
    receiver->output = {"junk", withChecksum("$GPRMC,1")};
    last = 115200;
    EXPECT_EQ(setGPSUARTBaudRate(0, 0, 115200, &last), 0) << "leading line feed removed";
}

TEST_F(ChnUpdateUartTest, SimulationOnlySetsTheUartRate)
{
    simulationActive = true;
    last = 9600;
    EXPECT_EQ(setGPSUARTBaudRate(0, 0, 38400, &last), 0);
    // The last known rate stays at 9600 although the UART now runs at 38400, since no receiver
    // confirmed the change.
    EXPECT_EQ(last, 9600U);
    EXPECT_EQ(uart->baudRate, 38400U);
    EXPECT_TRUE(receiver->received.empty());

    // The fake now accepts 9600 alone, so the refused 19200 has to surface as an error in
    // simulation too.
    uart->rates = {9600};
    EXPECT_EQ(setGPSUARTBaudRate(0, 0, 19200, &last), ERR_INTERNAL_ERROR);
    // Written straight into the fake, past its list of rates: 20000 is 800 above 19200 and is
    // adjusted to it, while 1000000 has no rate near enough and throws.
    uart->baudRate = 20000;
    EXPECT_EQ(readAdjustedHWBaudRate(0), 19200U);
    uart->baudRate = 1000000;
    EXPECT_THROW(readAdjustedHWBaudRate(0), std::runtime_error);
}

TEST_F(ChnUpdateUartTest, ChannelSelection)
{
    record().m_channel_counts.uart = 6;
    uart->autoBaud = false;
    // The count of 6 runs past the valid indexes: four sync counter writes are made before the
    // error ends the loop, and the channels already updated keep their settings.
    EXPECT_EQ(ParamUpdateChannelUART(0, TARGET_INDEX_ALL), ERR_UART_CHANNEL_NOT_VALID);
    EXPECT_EQ(uart->syncCounterWrites.size(), 4U);
    EXPECT_EQ(ParamUpdateChannelUART(0, 4), ERR_UART_CHANNEL_NOT_VALID);
    // With one channel counted, indexes 1 and 2 are refused before anything is written, so the
    // number of writes stays at 4.
    record().m_channel_counts.uart = 1;
    EXPECT_EQ(ParamUpdateChannelUART(0, 2), ERR_UART_CHANNEL_NOT_VALID);
    EXPECT_EQ(ParamUpdateChannelUART(0, 1), ERR_UART_CHANNEL_NOT_VALID);
    EXPECT_EQ(uart->syncCounterWrites.size(), 4U);
    EXPECT_EQ(ParamUpdateChannelUART(129, 0), ERR_BOARD_NOT_FOUND);
    EXPECT_EQ(ParamUpdateChannelUART(-1, 0), ERR_BOARD_NOT_FOUND);
    EXPECT_EQ(ParamUpdateChannelUART(0, 0), 0);
}

TEST_F(ChnUpdateUartTest, PlainRateWithoutReceiverOrNegotiation)
{
    // Differs from the 115200 of the constructor, so the single expected write shows that the
    // configured rate was used.
    uart->configuredBaudRate = 38400;
    receiver->rate = 38400;
    record().m_channel_counts.uart = 4;
    struct Case {
        const char* name;
        int channel;
        void (*set)(ChnUpdateUartTest&);
    };
    // The cases share one fixture and none is undone, so the one that switches negotiation off for
    // the whole UART comes last.
    const Case cases[] = {
        {"receiver type 8", 1, [](ChnUpdateUartTest& t) { t.setReceiverType(1, 8); }},
        {"no receiver type", 2, [](ChnUpdateUartTest&) {}},
        {"negotiation not supported", 0, [](ChnUpdateUartTest& t) { t.uart->autoBaud = false; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.set(*this);
        uart->rateWrites.clear();
        EXPECT_EQ(ParamUpdateChannelUART(0, c.channel), 0);
        EXPECT_EQ(uart->rateWrites, (std::vector<uint32_t> {38400}));
        EXPECT_TRUE(receiver->received.empty());
    }
    // The configured 38400 is no longer accepted, and the plain path must report that as well.
    uart->rates = {9600};
    EXPECT_EQ(UpdateUart(0, 2), ERR_INTERNAL_ERROR);
}

TEST_F(ChnUpdateUartTest, NmeaModeSendsTheReceiverCommandsAndSetsTheSyncCounter)
{
    last = 0;
    // Makes the stored last rate equal to the configured one, so each update below starts with one
    // quick test and no search.
    record().m_uart_channels[0].words[QorinUartChannelBlock::kLastBaudrate] = 115200;
    receiver->nmeaCommand = "NMEA\r\n";
    // The empty entry is skipped when sending, so four texts are expected in mode 2: the test, the
    // NMEA command, A and B.
    receiver->settingsCommands = {"A\r\n", "", "B\r\n"};
    EXPECT_EQ(ParamUpdateChannelUART(0, 0), 0);
    EXPECT_EQ(services.uartTexts.size(), 1U) << "raw mode: the quick test only";
    EXPECT_EQ(uart->syncCounterWrites.back(), 2);

    record().m_uart_channels[0].words[QorinUartChannelBlock::kMode] = 2;
    services.uartTexts.clear();
    EXPECT_EQ(ParamUpdateChannelUART(0, 0), 0);
    std::vector<std::string> texts;
    for (const auto& [board, text] : services.uartTexts)
        texts.push_back(text);
    EXPECT_EQ(texts, (std::vector<std::string> {"TEST\r\n", "NMEA\r\n", "A\r\n", "B\r\n"}));

    services.writeUartResult = 2560;
    EXPECT_EQ(updateReceiverSettings(0, 0), 2560);
    // Cleared so that the next error can come from opening the UART alone.
    services.writeUartResult = 0;
    services.uartOpenStatus = 1034;
    EXPECT_EQ(UpdateNMEAMessages(0, 0), 1034);
    // The open status is still 1034 here, so the 0 shows that an empty command returns before the
    // UART is needed.
    receiver->nmeaCommand.clear();
    EXPECT_EQ(UpdateNMEAMessages(0, 0), 0) << "nothing to send";

    services.uartOpenStatus = 0;
    // 7 is outside what the update accepts as a sync counter, and the call fails although the
    // receiver part still works.
    record().m_uart_channels[0].words[QorinUartChannelBlock::kSyncCounter] = 7;
    EXPECT_EQ(ParamUpdateChannelUART(0, 0), ERR_SET_VALUE);
}

TEST_F(ChnUpdateUartTest, ReceiverTypeCodes)
{
    EXPECT_EQ(getReceiverType(0, 0), 2U);
    setReceiverType(1, 7);
    EXPECT_EQ(getReceiverType(0, 1), 7U);
    setReceiverType(2, 0);
    EXPECT_EQ(getReceiverType(0, 2), 0U);
    // A channel without the property reads as 0, just like the explicit 0 of channel 2, so callers
    // cannot tell the two apart.
    EXPECT_EQ(getReceiverType(0, 3), 0U);
}

} // namespace uart_update_test
