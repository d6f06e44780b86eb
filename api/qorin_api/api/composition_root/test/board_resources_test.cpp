/*
 * Opens board 4 with fakes for single backends and checks how the board sets up and uses its
 * resources. Covered are the scan descriptors, the DMA streams, the polled register values, the
 * MCU firmware version, the connection box and the list of peripheral devices. The fakes are held
 * in shared pointers that both the factory and the test keep, so the test can read what the board
 * did to them. Counts of generated documents show whether an open rebuilt the property document,
 * and counts of open and close commands whether the board was left as it was found.
 */
#include "qorin_api/low_level_api/board/qorin_board.h"

#include "board_resources_fixture.h"
#include "qorin_api/low_level_api/board_access/simulation_active.h"
#include "qorin_api/low_level_api/device_functions.h"
#include "qorin_api/sim/qorin_system_sim.h"
#include "qorin_api/testing/fake_board_access.h"
#include "qorin_api/testing/fake_board_backends.h"
#include "qorin_api/testing/fake_running_mcu.h"
#include "qorin_api/testing/fake_board_standins.h"
#include "qorin_api/testing/fake_can_backend.h"
#include "qorin_api/testing/fake_uart_backend.h"
#include "qorin_api/testing/log_test_support.h"
#include "qorin_api/testing/recording_device_backend.h"
#include "qorin_api/testing/scoped_device_table.h"
#include "qorin_api/model/result_codes/api_error_code.h"

#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>
#include <tuple>
#include <vector>

namespace board_resources_test {

// A polling backend over a register range that skips the registers a test names.
class RangePolling : public polling::IfPollingBackend {
public:
    // Goes through setPollingEnabled, so a stop appears in `switches` as a false like any other
    // switching off.
    int stopPolling() override { return setPollingEnabled(false); }
    int setPollingEnabled(bool on) override
    {
        switches.push_back(on);
        return 0;
    }
    bool isPollingEnabled() override { return !switches.empty() && switches.back(); }
    std::pair<uint32_t, uint32_t> getValueRegisterRange() override { return range; }
    bool isValueRegisterUsed(uint32_t offset) override { return skipped.count(offset) == 0; }

    // Byte offsets with the end excluded: 0x40 bytes in steps of four make 16 registers, the last
    // at 0x13C.
    std::pair<uint32_t, uint32_t> range {0x100, 0x140};
    std::set<uint32_t> skipped;
    std::vector<bool> switches;
};

TEST_F(BoardResources, ScanDescriptorsFollowTheBoardType)
{
    ASSERT_EQ(openWith("TAT_47XX_AO", ""), 0);
    EXPECT_TRUE(board.hasScanDescriptor(0));
    EXPECT_TRUE(board.hasScanDescriptor(1));

    // A type without descriptors leaves the slots as they were.
    board.close();
    // Read after the close, so the comparison below also shows that the descriptor survives
    // closing and a second open with another type.
    const auto kept = board.getScanDescriptor(1);
    ASSERT_EQ(openWith("TAT_CTRL", ""), 0);
    EXPECT_EQ(board.getScanDescriptor(1), kept);

    // A new board has no descriptors from an earlier type, so its slots show what TAT_CTRL itself
    // provides: nothing.
    QorinBoard controller;
    controller.bindDevice(4, &table.record(4));
    documents.propertyXml[4] = "<P><Key2Name><KEY><InternalId><Archetype>TAT_CTRL</Archetype></InternalId></KEY>"
                               "</Key2Name></P>";
    controller.setBackends(
        std::make_shared<QorinBoardBackends>(std::make_shared<QorinBackendsInjector>(noBackends())));
    ASSERT_EQ(controller.open(), 0);
    EXPECT_FALSE(controller.hasScanDescriptor(0));
    EXPECT_FALSE(controller.hasScanDescriptor(1));
}

TEST_F(BoardResources, StreamsUseDmaOnlyWhereTheBoardAllows)
{
    auto uart = std::make_shared<qn_testing::FakeUartBackend>();
    auto can = std::make_shared<qn_testing::FakeCANBackend>();
    auto updater = std::make_shared<qn_testing::FakeChannelUpdateAI>();
    factories.uartBackend = [uart](int, bool) { return uart; };
    factories.canBackend = [can](int) { return CanBackendPair {can, nullptr}; };
    factories.channelUpdateAI = [updater](int) { return updater; };
    ASSERT_EQ(openWith("TAT_7324_DLV", "<FpgaType>Avalon</FpgaType>"), 0);
    // On this board and FPGA type the UART gets DMA index 1 while CAN gets 0. The second open
    // changes only the FPGA type, and the UART falls back to 0.
    EXPECT_EQ(uart->asyncIndex, 1);
    EXPECT_EQ(can->asyncIndex, 0);
    EXPECT_TRUE(board.getCANBackend()->hasBackend());
    EXPECT_EQ(updater->hardwareInfoReads, 1);

    board.AllocateDMA1BufferCAN(0x4000);
    EXPECT_EQ(can->allocations, std::vector<uint32_t> {0x4000});
    // The argument counts records of two words each, so 0x100 gives 512 words. The CAN call above
    // hands its number on unchanged.
    board.AllocateDMA1BufferUART(0x100);
    EXPECT_EQ(uart->dmaBuffer.count(), 2U) << "words of one record";
    EXPECT_EQ(uart->dmaBuffer.blocks(), 0x100U) << "records";
    // Kept to compare addresses: a second allocation of the same shape must not move memory that
    // may already be in use.
    const uint32_t* memory = uart->dmaBuffer.data();
    board.AllocateDMA1BufferUART(0x100);
    EXPECT_EQ(uart->dmaBuffer.data(), memory) << "the same shape keeps its memory";

    // QorinBoard keeps the FPGA type of its first document until one names another.
    board.close();
    ASSERT_EQ(openWith("TAT_7324_DLV", "<FpgaType>Legacy</FpgaType>"), 0);
    EXPECT_EQ(uart->asyncIndex, 0);
}

TEST_F(BoardResources, ActualValuesOfThePollingRange)
{
    auto polling = std::make_shared<RangePolling>();
    polling->skipped = {0x104};
    factories.polling = [polling](int) { return polling; };
    // The polling backend is created by the open, so before it the call reports that the function
    // is not supported.
    EXPECT_EQ(board.readActualValues(), ERR_NOT_SUPPORTED_FUNCTION);
    ASSERT_EQ(openWith("TAT_7324_DLV", ""), 0);
    ASSERT_EQ(board.getActSampleValueCount(), 16U);
    EXPECT_EQ(polling->switches, std::vector<bool> {false}) << "set-up stops the polling";

    qn_testing::RecordingDeviceBackend device(DevGetBackendMode());
    // Every register read answers 0x55, so a 0 in the values can only come from a register that
    // was not read.
    device.setResults("registerRead", {0x55});
    ASSERT_EQ(board.readActualValues(), 0);
    EXPECT_EQ(board.getActSampleValues()[0], 0x55U);
    EXPECT_EQ(board.getActSampleValues()[1], 0U) << "an excluded register reads as 0";
    EXPECT_EQ(board.getActSampleValues()[15], 0x55U);
    // Of the 16 registers one is skipped, which leaves 15 reads. Offset 0x104 is the second
    // register, hence the 0 at index 1.
    ASSERT_EQ(device.calls().size(), 15U);
    EXPECT_EQ(device.calls().back().arguments.at(1), 1U) << "BAR 1";
    EXPECT_EQ(device.calls().back().arguments.at(2), 0x13CU);

    device.setAnswer("registerRead", ApiFailed);
    EXPECT_EQ(board.readActualValues(), ERR_GET_VALUE);
    // The values were sized for 16 registers and the range now spans 32. The error differs from
    // the one before although reads still fail, so the size is checked before any register is
    // read.
    polling->range = {0x100, 0x180};
    EXPECT_EQ(board.readActualValues(), ERR_INTERNAL_ERROR) << "the image no longer fits the range";
}

TEST_F(BoardResources, McuFirmwareVersionIsReadWithTheBoardOpenedForIt)
{
    auto mcu = std::make_shared<qn_testing::FakeRunningMcu>();
    // The lowest byte comes first, so these four bytes read as 0x12345678.
    mcu->memory = {0x78, 0x56, 0x34, 0x12};
    factories.mcuAccess = [mcu](int) { return mcu; };
    // Marked as closed, so the board has to be opened for the read and closed again afterwards.
    table.record(4).m_opened = 0;
    ASSERT_EQ(openWith("TAT_7324_DLV", ""), 0);
    EXPECT_EQ(table.record(4).m_mcu_fw_version, 0x12345678);
    EXPECT_EQ(mcu->reads, std::vector<uint32_t> {0});
    EXPECT_EQ(table.record(4).m_opened, 0) << "a board closed before open is closed after it";
    EXPECT_EQ(commands.opened.size(), commands.closed.size());
    EXPECT_GE(commands.opened.size(), 2U) << "the resource step and the pass";
    EXPECT_EQ(documents.generations, 2) << "the pass rebuilds the document";
    EXPECT_EQ(board.getMcuFirmwareText(), "12345678");

    // A failed read is stored as -1, which is printed as its 32 bits in hexadecimal: "ffffffff".
    mcu->result = 5;
    board.close();
    ASSERT_EQ(openWith("TAT_7324_DLV", ""), 0);
    EXPECT_EQ(table.record(4).m_mcu_fw_version, -1);
    EXPECT_EQ(board.getMcuFirmwareText(), "ffffffff");

    // An open board is used as it is.
    commands.opened.clear();
    board.close();
    // With the record marked as open the version is read without any open command, so a board
    // somebody else is using is not closed under them.
    table.record(4).m_opened = 1;
    mcu->result = 0;
    ASSERT_EQ(openWith("TAT_7324_DLV", ""), 0);
    EXPECT_TRUE(commands.opened.empty());
    EXPECT_EQ(table.record(4).m_mcu_fw_version, 0x12345678);
}

TEST_F(BoardResources, ConnectionBoxNeedsItsFirmwareOnHardware)
{
    // TEDS type, base firmware, simulated, whether the box is looked for.
    const std::tuple<const char*, uint32_t, bool, bool> cases[] = {
        {"Teds_KM43D", 0x188C, false, false}, {"teds_km43d", 0x188D, false, true},
        {"Teds_KM43D", 0x0100, true, true},   {"None", 0x2000, true, false},
    };
    // On hardware 0x188C is too old and 0x188D is enough. In simulation even 0x0100 passes, but a
    // TEDS type other than the box's is refused whatever the firmware. The type is matched without
    // regard to case.
    for (const auto& [tedsType, firmware, simulated, uses] : cases) {
        const bool saved = simulationActive.exchange(simulated);
        table.record(4).BoardFWRevision = firmware;
        // The document is built by hand because the question needs only the TEDS type, the
        // firmware and the simulation flag, not an open board.
        board.setPropertyDoc(std::make_shared<pugi::xml_document>());
        board.getPropertyDoc()->append_child("P").append_child("BoardSetup").append_child("BaseBoard")
            .append_child("TedsType").text().set(tedsType);
        EXPECT_EQ(board.usesConnectionBox(), uses) << tedsType << " " << firmware;
        simulationActive = saved;
    }
    // The last case left 0x2000 in the record; the text is hexadecimal without a prefix.
    EXPECT_EQ(board.getBaseFirmwareText(), "2000");
}

// A connection-box access that never finds a box; counts its probes (true) and releases (false).
class SilentBox : public km43d::IfKM43DAccess {
public:
    bool detectDevice(bool ledOn) override
    {
        detections.push_back(ledOn);
        return false;
    }
    bool isPresent() const override { return false; }
    std::string getDeviceXML() override { return {}; }
    bool setDeviceXML(const std::string&) override { return false; }
    std::vector<bool> detections;
};

TEST_F(BoardResources, WithoutAnAnsweringBoxNothingIsAdded)
{
    const auto box = std::make_shared<SilentBox>();
    factories.km43dAccess = [box](int) { return box; };
    // Recent enough for the box to be looked for, so the empty result comes from the missing
    // answer and not from the firmware check.
    table.record(4).BoardFWRevision = 0x2000;
    table.record(4).m_opened = 0;
    ASSERT_EQ(openWith("TAT_7324_DLV", "<TedsType>Teds_KM43D</TedsType>"), 0);
    EXPECT_FALSE(board.hasPeripheralDevices());
    EXPECT_EQ(documents.generations, 1) << "no box, no rebuild";
    EXPECT_EQ(table.record(4).m_opened, 0);
    // Attaching and detaching both answer 0 when no box replies: a missing box is no error.
    EXPECT_EQ(board.attachConnectionBox(), 0);
    EXPECT_EQ(board.detachConnectionBox(), 0);
    EXPECT_EQ(box->detections, (std::vector<bool> {true, true, false})) << "the open's probe, attach, detach";
}

TEST_F(BoardResources, PeripheralDevicesAreReplacedByModelAndName)
{
    // Both devices share a name and differ only in the model, so the name alone cannot tell them
    // apart.
    board.addPeripheralDevice(PeripheralDevice(1, "box", nullptr));
    board.addPeripheralDevice(PeripheralDevice(2, "box", nullptr));
    auto eeprom = std::make_shared<pugi::xml_document>();
    board.replacePeripheralDevice(PeripheralDevice(2, "box", eeprom));
    // No device has model 3, and replacing does not add one, so the list stays at two. Only the
    // device with model 2 received the EEPROM document.
    board.replacePeripheralDevice(PeripheralDevice(3, "box", eeprom));
    const std::vector<PeripheralDevice> devices = board.getPeripheralDevices();
    ASSERT_EQ(devices.size(), 2U);
    EXPECT_EQ(devices[0].getEEPromDoc(), nullptr);
    EXPECT_EQ(devices[1].getEEPromDoc(), eeprom);
}

// The feature alone causes a second generation of the document, with no box or MCU present.
// Opening a board that is already open returns 0 and leaves the count at 2.
TEST_F(BoardResources, CustomBaseClockAlwaysRebuilds)
{
    ASSERT_EQ(openWith("TAT_7324_DLV", "", "<CustomBaseClockSupport>true</CustomBaseClockSupport>"), 0);
    EXPECT_EQ(documents.generations, 2);
    EXPECT_EQ(board.open(), 0);
    EXPECT_EQ(documents.generations, 2) << "a second open rebuilds nothing";
}

} // namespace board_resources_test
