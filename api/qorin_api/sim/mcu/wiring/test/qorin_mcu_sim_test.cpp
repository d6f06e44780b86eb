#include "qorin_api/sim/mcu/mcu_stm32.h"
#include "qorin_api/sim/mcu/test/boot_loader_link.h"
#include "qorin_api/sim/test/sim_test_fixture.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace qorin_mcu_sim_test {

using Bytes = std::vector<uint8_t>;
using mcu_test::BootLoaderLink;
using mcu_test::kAck;
using sim::QorinMCUSim;

constexpr uint32_t bar1 = 1;
constexpr uint32_t bar2 = 2;

// The micro-controller as the library reaches it: bytes through the board's UART data
// register, replies read back until it answers "nothing to receive".
class RegisterUart : public IfMCU {
public:
    RegisterUart(sim::QorinSystemSim& system, uint32_t bar, uint32_t offset)
        : system_(system), bar_(bar), offset_(offset)
    {
    }
    void reset() override {}
    void setBootMode(int32_t) override {}
    void writeByte(uint8_t byte) override { EXPECT_EQ(system_.registerWrite(0, bar_, offset_, byte), ApiSuccess); }
    bool isRxEmpty() const override
    {
        if (!pending_) {
            uint32_t value = 0;
            EXPECT_EQ(system_.registerRead(0, bar_, offset_, value), ApiSuccess);
            if (value == QorinMCUSim::nothingToReceive)
                return true;
            EXPECT_LE(value, 0xFFu);
            pending_ = static_cast<uint8_t>(value);
        }
        return false;
    }
    uint8_t readByte() override
    {
        if (isRxEmpty())
            return 0;
        const uint8_t byte = *pending_;
        pending_.reset();
        return byte;
    }
    pugi::xml_node toXml(pugi::xml_node) const override { return {}; }

private:
    sim::QorinSystemSim& system_;
    uint32_t bar_;
    uint32_t offset_;
    mutable std::optional<uint8_t> pending_;
};

class QorinMCUSimTest : public sim_test::SimSystemTest {
protected:
    void setUpBoard(const char* mcuType, QorinBoardType type = TAT_TIMING)
    {
        auto doc = std::make_shared<pugi::xml_document>();
        pugi::xml_node baseBoard = doc->append_child("BoardSetup").append_child("BaseBoard");
        if (mcuType != nullptr)
            baseBoard.append_child("McuType").text().set(mcuType);
        boards[0].propertyDoc = doc;
        setUpBoards({type});
    }
    void reopen()
    {
        system->resetBoard(0);
        system->installTypeSpecificHooks(0);
    }
    void write(uint32_t bar, uint32_t offset, uint32_t value)
    {
        EXPECT_EQ(system->registerWrite(0, bar, offset, value), ApiSuccess);
    }
    uint32_t read(uint32_t bar, uint32_t offset) { return SimSystemTest::read(0, bar, offset); }
    std::string mode()
    {
        auto* model = dynamic_cast<mcu_sim::MCUSTM32*>(system->getMCUModel(0).get());
        return model != nullptr ? model->operationModeName() : "none";
    }
    // Boot select 1, then a rising edge of the reset line.
    void bootTimingBoardIntoLoader()
    {
        write(bar1, QorinMCUSim::timingControlRegister, 0);
        write(bar1, QorinMCUSim::timingMaskRegister, 0xC0);
        write(bar1, QorinMCUSim::timingControlRegister, 0x40);
        EXPECT_EQ(mode(), "NormalMode");
        write(bar1, QorinMCUSim::timingControlRegister, 0xC0);
        EXPECT_EQ(mode(), "BootLoaderMode");
    }
};

TEST_F(QorinMCUSimTest, BoardSetupNamesTheWiring)
{
    struct Case {
        const char* mcuType;
        bool wired;
    };
    for (const Case& c : {Case {"MCU_STM32_PTP_TIMING_V3", true}, Case {"mcu_stm32_ptp_timing_v3", true},
                          Case {"mcu_stm32_ptp_cc2", true}, Case {"MCU_STM32", false}, Case {"", false},
                          Case {nullptr, false}}) {
        setUpBoard(c.mcuType);
        EXPECT_EQ(system->getMCUModel(0) != nullptr, c.wired) << (c.mcuType ? c.mcuType : "(no McuType)");
    }
    boards[0].propertyDoc.reset();
    setUpBoards({TAT_TIMING});
    EXPECT_EQ(system->getMCUModel(0), nullptr) << "no property document";
    write(bar1, QorinMCUSim::timingDataRegister, 0x7F);
    EXPECT_EQ(read(bar1, QorinMCUSim::timingDataRegister), 0x7Fu) << "plain storage without a model";
}

TEST_F(QorinMCUSimTest, TimingWiringBootsTheLoaderAndExchangesThroughTheRegisters)
{
    setUpBoard("MCU_STM32_PTP_TIMING_V3");
    EXPECT_EQ(read(bar1, QorinMCUSim::timingDataRegister), QorinMCUSim::nothingToReceive);
    bootTimingBoardIntoLoader();

    RegisterUart uart(*system, bar1, QorinMCUSim::timingDataRegister);
    BootLoaderLink link(uart);
    EXPECT_EQ(link.send({0x7F}), Bytes {kAck});
    const Bytes data = {0xDE, 0xAD, 0xBE, 0xEF};
    EXPECT_EQ(link.writeMemory(0x20000104, data), (Bytes {kAck, kAck, kAck}));
    EXPECT_EQ(link.readMemory(0x20000104, 4), mcu_test::readReplies(data));
    EXPECT_EQ(read(bar1, QorinMCUSim::timingDataRegister), QorinMCUSim::nothingToReceive);
}

// Commands written over the data register and never read: the register hands out the model's
// replies up to its receive FIFO's depth, then answers that there is nothing to receive.
TEST_F(QorinMCUSimTest, UnreadRepliesStopAtTheReceiveFifoDepth)
{
    setUpBoard("MCU_STM32_PTP_CC2", TAT_CTRL_V2);
    const size_t depth = mcu_sim::MCUSTM32::kReplyFifoDepth;
    for (size_t i = 0; i < depth + 10; ++i) {
        write(bar2, QorinMCUSim::cc2DataRegister, 0x00); // no command: NACK
        write(bar2, QorinMCUSim::cc2DataRegister, 0x00);
    }
    RegisterUart uart(*system, bar2, QorinMCUSim::cc2DataRegister);
    BootLoaderLink link(uart);
    EXPECT_EQ(link.drain(), Bytes(depth, mcu_test::kNack));
    EXPECT_EQ(link.send(BootLoaderLink::command(0x11)), Bytes {kAck});
}

TEST_F(QorinMCUSimTest, TimingWiringStartsFromAnAllOnesControlWord)
{
    setUpBoard("MCU_STM32_PTP_TIMING_V3");
    // Without the first write of 0, bit 6 shows no edge against the all-ones start word: the
    // reset edge then boots with the model's own boot select (normal).
    write(bar1, QorinMCUSim::timingMaskRegister, 0xC0);
    write(bar1, QorinMCUSim::timingControlRegister, 0x40);
    write(bar1, QorinMCUSim::timingControlRegister, 0xC0);
    EXPECT_EQ(mode(), "NormalMode");
}

TEST_F(QorinMCUSimTest, TimingWiringMasksTheLinesButRemembersTheUnmaskedWord)
{
    setUpBoard("MCU_STM32_PTP_TIMING_V3");
    bootTimingBoardIntoLoader();
    RegisterUart uart(*system, bar1, QorinMCUSim::timingDataRegister);
    BootLoaderLink link(uart);

    write(bar1, QorinMCUSim::timingControlRegister, 0); // boot select 0, reset line falls
    write(bar1, QorinMCUSim::timingMaskRegister, 0x40);
    write(bar1, QorinMCUSim::timingControlRegister, 0x80); // masked away
    write(bar1, QorinMCUSim::timingMaskRegister, 0xC0);
    write(bar1, QorinMCUSim::timingControlRegister, 0x80); // bit 7 equals the last word's
    EXPECT_EQ(mode(), "BootLoaderMode") << "no reset into normal mode";
    EXPECT_EQ(link.send({0x7F}), Bytes {kAck}) << "still waiting for its synchronisation";
    EXPECT_EQ(read(bar1, QorinMCUSim::timingControlRegister), 0x81u) << "the DIO bus handshake inverts bit 0";
}

TEST_F(QorinMCUSimTest, Cc2WiringResetsOnTheFallingResetLine)
{
    setUpBoard("mcu_stm32_ptp_cc2", TAT_CTRL_V2);
    EXPECT_EQ(read(bar2, QorinMCUSim::cc2DataRegister), QorinMCUSim::nothingToReceive);
    write(bar1, QorinMCUSim::cc2ControlRegister, 3);
    EXPECT_EQ(mode(), "NormalMode");
    write(bar1, QorinMCUSim::cc2ControlRegister, 2);
    EXPECT_EQ(mode(), "BootLoaderMode");

    RegisterUart uart(*system, bar2, QorinMCUSim::cc2DataRegister);
    BootLoaderLink link(uart);
    EXPECT_EQ(link.send({0x7F}), Bytes {kAck});
    write(bar1, QorinMCUSim::cc2ControlRegister, 2);
    // A second reset would wait for synchronisation again; the synchronised loader takes 0x7F
    // as the first byte of a command.
    EXPECT_EQ(link.send({0x7F}), Bytes {});
    EXPECT_EQ(read(bar1, QorinMCUSim::cc2ControlRegister), 2u);
}

TEST_F(QorinMCUSimTest, ReopenedBoardPassesOneBytePerWrite)
{
    for (const char* mcuType : {"MCU_STM32_PTP_TIMING_V3", "MCU_STM32_PTP_CC2"}) {
        setUpBoard(mcuType);
        reopen();
        const bool timing = std::string(mcuType).find("TIMING") != std::string::npos;
        if (timing) {
            bootTimingBoardIntoLoader();
        } else {
            write(bar1, QorinMCUSim::cc2ControlRegister, 3);
            write(bar1, QorinMCUSim::cc2ControlRegister, 2);
        }
        RegisterUart uart(*system, timing ? bar1 : bar2,
                          timing ? QorinMCUSim::timingDataRegister : QorinMCUSim::cc2DataRegister);
        BootLoaderLink link(uart);
        EXPECT_EQ(link.send({0x7F}), Bytes {kAck}) << mcuType;
        // Doubled bytes would arrive as 0x11 0x11: no complement, NACK.
        EXPECT_EQ(link.send(BootLoaderLink::command(0x11)), Bytes {kAck}) << mcuType;
    }
}

TEST_F(QorinMCUSimTest, EachOpeningWiresAFreshModel)
{
    setUpBoard("MCU_STM32_PTP_TIMING_V3");
    const std::shared_ptr<IfMCU> first = system->getMCUModel(0);
    bootTimingBoardIntoLoader();
    reopen();
    const std::shared_ptr<IfMCU> second = system->getMCUModel(0);
    EXPECT_NE(first, second);
    EXPECT_EQ(mode(), "NormalMode");
    EXPECT_EQ(dynamic_cast<mcu_sim::MCUSTM32&>(*first).operationModeName(), "BootLoaderMode") << "kept by its holder";
}

} // namespace qorin_mcu_sim_test
