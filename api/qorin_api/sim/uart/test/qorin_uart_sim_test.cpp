/*
 * Exercises the simulated UART of board 0 through the BAR 2 registers and through direct calls,
 * with a known box, an unknown one and a board type that has none. The connector name is set
 * before setUpBoards, because the box is attached while the board is being opened. send() puts
 * command bytes into the transmit register, and each read of 0xC4 takes one reply byte or reports
 * no data.
 */
#include "qorin_api/sim/uart/qorin_uart_sim.h"

#include "qorin_api/sim/connection_box/km43_device.h"
#include "qorin_api/sim/test/sim_test_fixture.h"
#include "qorin_api/testing/teds_templates.h"

#include <gtest/gtest.h>

namespace qorin_uart_sim_test {

class QorinUARTSimTest : public sim_test::SimSystemTest {
protected:
    void send(const std::vector<uint8_t>& bytes)
    {
        // Bit 8 is set on purpose: the box must see the low eight bits alone. A failed assertion
        // leaves this helper but not the calling test.
        for (uint8_t byte : bytes)
            ASSERT_EQ(system->registerWrite(0, 2, 0x144, 0x100 | byte), ApiSuccess);
    }
    sim::QorinUARTSim& uart() { return system->getBoardSim(0).uart(); }

    qn_testing::ScopedTedsTemplates templates;
};

TEST_F(QorinUARTSimTest, KM43DBoxAnswersOnBar2)
{
    boards[0].simulationInfo.ConnectorBlock = "KM43D";
    setUpBoards({TAT_7324_DLV});
    ASSERT_NE(uart().getDevice(), nullptr);
    EXPECT_EQ(read(0, 2, 0xC4), 0x20000000u);
    EXPECT_EQ(read(0, 2, 0x148), 0x60u);
    ASSERT_EQ(system->registerWrite(0, 2, 0x148, 5), ApiSuccess);
    EXPECT_EQ(read(0, 2, 0x148), 0x60u);

    // Two commands in one go: the bytes up to the first 'P' store 0x12, and 'I', 'P' asks for it
    // back. Together they queue a single reply byte, so the second read below finds no data.
    send({'W', 0x04, 0x12, 'P', 'I', 'P'});
    EXPECT_EQ(read(0, 2, 0xC4), 0x12u);
    EXPECT_EQ(read(0, 2, 0xC4), 0x20000000u);
}

// Commands written over the transmit register and never read: the receive register hands out
// the box's replies up to its receive FIFO's depth and then reports no data, and the status
// register reports no overrun, as the board's UART has none to report.
TEST_F(QorinUARTSimTest, UnreadRepliesStopAtTheReceiveFifoDepth)
{
    boards[0].simulationInfo.ConnectorBlock = "KM43D";
    setUpBoards({TAT_7324_DLV});
    const size_t depth = qorin_api_sim::uart::KM43Device::kReplyFifoDepth;
    // Each pass queues one reply byte, so the last ten find the FIFO full and are lost.
    for (size_t i = 0; i < depth + 10; ++i)
        send({'I', 'P'});
    EXPECT_EQ(uart().getDevice()->queuedReplies(), depth);
    EXPECT_EQ(read(0, 2, 0x148), 0x60u);
    size_t delivered = 0;
    // Reading consumes the byte, and the no-data value differs from 0x00, so the loop ends once
    // the FIFO is empty.
    while (read(0, 2, 0xC4) == 0x00u)
        ++delivered;
    EXPECT_EQ(delivered, depth);
    EXPECT_EQ(read(0, 2, 0xC4), 0x20000000u);
    send({'I', 'P'});
    EXPECT_EQ(read(0, 2, 0xC4), 0x00u);
}

TEST_F(QorinUARTSimTest, SecondResetKeepsOneTransmitObserver)
{
    boards[0].simulationInfo.ConnectorBlock = "KM43D";
    setUpBoards({TAT_7324_DLV});
    const auto device = uart().getDevice();
    system->resetBoard(0);
    // The same pointer shows that the reset kept the box and did not build a second one.
    EXPECT_EQ(uart().getDevice(), device);
    // Each byte once: "O", 0x50, "P" sets the port; doubled bytes would not.
    send({'O', 0x50, 'P'});
    EXPECT_EQ(device->ioState(), 0x50);
}

TEST_F(QorinUARTSimTest, ByteAccessGoesToTheBox)
{
    boards[0].simulationInfo.ConnectorBlock = "FENRA-16D";
    setUpBoards({TAT_7324_DLV});
    ASSERT_NE(uart().getDevice(), nullptr);
    // A starting value other than the expected reply, so that the 0x00 checked below must come
    // from the box.
    uint8_t byte = 0xEE;
    EXPECT_EQ(uart().readByte(byte), ApiFailed);
    for (uint8_t b : {'I', 'P'})
        EXPECT_EQ(uart().writeByte(b), ApiSuccess);
    ASSERT_EQ(uart().readByte(byte), ApiSuccess);
    EXPECT_EQ(byte, 0x00);
    // The box refuses 'x' where a command should begin, and writeByte passes that answer on
    // unchanged.
    EXPECT_EQ(uart().writeByte('x'), ApiFailed);
}

TEST_F(QorinUARTSimTest, UnknownOrCaseDifferentBoxAttachesNothing)
{
    // The name must match in full and in case, so a different case and a mere prefix both leave
    // the board without a box. Its registers still answer, and bytes sent are accepted and
    // dropped.
    for (const char* block : {"", "km43d", "KM43"}) {
        SCOPED_TRACE(block);
        boards[0].simulationInfo.ConnectorBlock = block;
        setUpBoards({TAT_7324_DLV});
        EXPECT_EQ(uart().getDevice(), nullptr);
        EXPECT_EQ(read(0, 2, 0xC4), 0x20000000u);
        EXPECT_EQ(read(0, 2, 0x148), 0x60u);
        send({'I', 'P'});
        uint8_t byte = 0;
        EXPECT_EQ(uart().writeByte('I'), ApiSuccess);
        EXPECT_EQ(uart().readByte(byte), ApiFailed);
    }
}

TEST_F(QorinUARTSimTest, OtherBoardsKeepPlainRegisters)
{
    boards[0].simulationInfo.ConnectorBlock = "KM43D";
    setUpBoards({TAT_CAN});
    EXPECT_EQ(uart().getDevice(), nullptr);
    // The board type decides before the connector name does: these registers start at 0 and store
    // what is written, where a hooked status register would read 0x60.
    EXPECT_EQ(read(0, 2, 0x148), 0u);
    ASSERT_EQ(system->registerWrite(0, 2, 0x148, 0x1234), ApiSuccess);
    EXPECT_EQ(read(0, 2, 0x148), 0x1234u);
    EXPECT_EQ(read(0, 2, 0xC4), 0u);
}

TEST_F(QorinUARTSimTest, ChannelRecords)
{
    setUpBoards({TAT_CAN});
    sim::UartChannelRecord record;
    record.settings = {0x0201, 3, 1, 2};
    record.started = true;
    // Channel 9 is the last of the ten; 10 and -1 test both ends of the range check.
    EXPECT_EQ(system->configureUartChannel(0, 9, record), ApiSuccess);
    EXPECT_EQ(system->configureUartChannel(0, 10, record), ApiFailed);
    EXPECT_EQ(system->configureUartChannel(0, -1, record), ApiFailed);
    sim::UartChannelRecord out;
    ASSERT_TRUE(uart().getConfig(9, out));
    EXPECT_EQ(out.settings.cnfWord, 0x0201);
    EXPECT_EQ(out.settings.cnf3, 3);
    EXPECT_EQ(out.settings.listenOnly, 1);
    EXPECT_EQ(out.settings.syncCounter, 2u);
    EXPECT_TRUE(out.started);
    EXPECT_FALSE(uart().getConfig(10, out));

    SimulationInfo& info = boards[0].simulationInfo;
    // Any nonzero position would do; it lets the check after startUartChannel show that starting a
    // channel rewinds the replay to 0.
    info.UARTReplayPosition = 40;
    EXPECT_EQ(system->getBoardSim(0).stopUartChannel(9), ApiSuccess);
    ASSERT_TRUE(uart().getConfig(9, out));
    EXPECT_FALSE(out.started);
    EXPECT_EQ(system->startUartChannel(0, 9), ApiSuccess);
    EXPECT_EQ(info.UARTReplayPosition, 0u);
    EXPECT_EQ(info.UARTReplayTimeOffset, 1u);
    ASSERT_TRUE(uart().getConfig(9, out));
    EXPECT_TRUE(out.started);
    EXPECT_EQ(system->startUartChannel(0, 10), ApiFailed);
    EXPECT_EQ(system->getBoardSim(0).stopUartChannel(-1), ApiFailed);

    // The records survive a reset.
    system->resetBoard(0);
    // Resetting leaves the channel records alone, so a configured channel need not be set up again
    // after the board is reopened.
    ASSERT_TRUE(uart().getConfig(9, out));
    EXPECT_EQ(out.settings.cnfWord, 0x0201);
}

} // namespace qorin_uart_sim_test
