// The simulated 73XX multi-input board of the default configuration through the TEDS access its
// backends made from its "TedsType", with the family's line routing: an SNX adapter's DS2430A
// on AI0 identified, read, decoded, written as XML and written back from it; a sub-module's
// DS2431 and DS2406 chained on AI1, read as a chain and the switch's port A set.

#include "driver_environment.h"

#include "qorin_api/api/hxcor_api.h"
#include "qorin_api/low_level_api/board/board_backends.h"
#include "qorin_api/low_level_api/board/qorin_board.h"
#include "qorin_api/low_level_api/board_access/qorin_board_type.h"
#include "qorin_api/low_level_api/board_mgr/qorin_board_mgr.h"
#include "qorin_api/sim/one_wire/ds2406.h"
#include "qorin_api/sim/one_wire/ds2430a.h"
#include "qorin_api/sim/one_wire/ds2482.h"
#include "qorin_api/sim/qorin_board_sim.h"
#include "qorin_api/sim/qorin_system_sim.h"
#include "qorin_api/sim/teds_sim/snx_teds.h"
#include "qorin_api/sim/teds_sim/sub_module_identification.h"
#include "qorin_api/testing/fake_sleep_context.h"
#include "qorin_api/top_level_api/boards/73XX_MULTI/teds_hw_access_hsmulti.h"
#include "qorin_api/model/result_codes/api_error_code.h"
#include "qorin_api/top_level_api/channels/teds_hw/snx_data.h"
#include "qorin_api/top_level_api/channels/teds_hw/snx_decoder.h"
#include "qorin_api/top_level_api/channels/teds_hw/teds_data.h"
#include "qorin_api/top_level_api/channels/teds_hw/teds_xml_converter.h"

#include <gtest/gtest.h>
#include <pugixml.hpp>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace multi_board_teds_sim_path {

constexpr int kCmdOpenBoard = 1;
constexpr int kAdapterChannel = 0;
constexpr int kSubModuleChannel = 1;
// Both flags act on 32-byte pages that hold one checksum byte, so a read hands back 31 bytes a
// page: 31 for the adapter's single page and 4 * 31 = 124 for the sub-module's four.
constexpr int kReadOptions = teds::kReadCheckPageSums | teds::kReadDropChecksumByte;
constexpr int32_t kVolt = 0x10000;
// Masks for the DS2406 status byte that the switch test reads at address 7.
constexpr uint8_t kPioAFlipFlop = 0x20;
constexpr uint8_t kPioBFlipFlop = 0x40;

// SetUp finds the multi-input board, opens it and keeps its TEDS access; a test then hangs
// simulated chips on a channel's line and compares what the access reports with what the chips
// themselves hold.
class MultiBoardTeds : public ::testing::Test {
protected:
    void SetUp() override
    {
        int boards = 0;
        // The count comes back negative for simulated boards: -3 stands for boards 0 to 2, hence
        // the loop up to -boards.
        ASSERT_EQ(KaLoDriverInit(&boards), ERR_NONE);
        ASSERT_LT(boards, 0) << "simulated boards";
        // The search ends at the first match because board_ is then no longer negative; with no
        // match it stays -1 and the assertion after the loop stops the setup.
        for (int n = 0; n < -boards && board_ < 0; ++n)
            if (QorinBoardMgr::instance()->getBoard(n)->getBoardType() == TAT_73XX_MULTI)
                board_ = n;
        ASSERT_GE(board_, 0) << "the default configuration has a multi-input board";
        ASSERT_EQ(KaLoSetParam_i32(board_, kCmdOpenBoard, 0), ERR_NONE);
        // A failed cast leaves access_ null, and the dynamic_cast of a null pointer is null too,
        // so the next assertion covers both a missing access and one of another family.
        access_ = std::dynamic_pointer_cast<teds::TEDSHWAccessCommon>(board().getBackends()->getTedsHWAccess());
        ASSERT_NE(dynamic_cast<teds::TEDSHWAccess_hsmulti*>(access_.get()), nullptr) << "the family's access";
    }
    // googletest calls this even after a fatal failure in SetUp. The fixture's members, access_
    // among them, are destroyed only afterwards.
    void TearDown() override { EXPECT_EQ(KaLoDriverDeInit(), ERR_NONE); }

    // Valid only once SetUp has found the board, since the pointer is dereferenced without a
    // check.
    QorinBoard& board() const { return *QorinBoardMgr::instance()->getBoard(board_); }

    // The simulated bridge that serves the analog channel's line.
    std::shared_ptr<qorin_api_sim::ds2482::Device> bridgeOf(int channel, uint8_t& bridgeChannel) const
    {
        // An analog channel is not a bridge channel: the simulator's lookup gives both the bridge
        // and the line's number on it, and chips must be placed by the latter.
        const sim::QorinI2CSim::OneWireChannel line =
            sim::QorinSystemSim::instance()->getBoardSim(board_).i2c().findOneWireChannel(static_cast<uint32_t>(channel));
        bridgeChannel = static_cast<uint8_t>(line.bridgeChannel);
        return std::dynamic_pointer_cast<qorin_api_sim::ds2482::Device>(line.bridge);
    }
    // Takes at least one device, as front() is used unconditionally. It returns void because
    // ASSERT_NE needs that, and a failure there ends this helper, not the calling test.
    void placeOnLine(int channel, const std::vector<std::shared_ptr<IfOWDevice>>& devices) const
    {
        uint8_t bridgeChannel = 0;
        const auto bridge = bridgeOf(channel, bridgeChannel);
        ASSERT_NE(bridge, nullptr) << "a DS2482 serves AI" << channel;
        bridge->setDevice(bridgeChannel, devices.front());
        for (size_t i = 1; i < devices.size(); ++i)
            bridge->addDevice(bridgeChannel, devices[i]);
    }

    // ORs in the options the access itself asks for, so the tests read with the family's own
    // settings as well as theirs.
    int readOptions() const { return kReadOptions | access_->getReadOptions(); }

    // Members are destroyed in reverse order, so access_ is released first and the environment
    // goes last.
    driver_test::DriverEnvironment env;
    qn_testing::FakeSleepContext sleeps;
    int board_ = -1;
    std::shared_ptr<teds::TEDSHWAccessCommon> access_;
};

// Copies the chip's whole 32 bytes straight from the simulator, checksum byte included, without
// going through the access under test.
std::vector<uint8_t> memoryOf(const qorin_api_sim::ds2430a::Device& chip)
{
    std::vector<uint8_t> bytes(32);
    chip.readMemory(bytes.data(), bytes.size(), 0);
    return bytes;
}

TEST_F(MultiBoardTeds, AnAdapterIsReadDecodedAndWrittenBackFromItsXml)
{
    const auto chip = std::dynamic_pointer_cast<qorin_api_sim::ds2430a::Device>(sim::createSnxAdapterDevice("SNX-BR-ACC"));
    ASSERT_NE(chip, nullptr);
    placeOnLine(kAdapterChannel, {chip});
    // Taken before the access touches the chip; it is the reference for both the read and the
    // write-back.
    const std::vector<uint8_t> stored = memoryOf(*chip);

    teds::TEDSData identified;
    ASSERT_EQ(access_->identifyTEDS(identified, board_, kAdapterChannel), ERR_NONE);
    EXPECT_EQ(identified.getTEDSType(), 4u) << "DS2430A";
    EXPECT_TRUE(identified.getMemoryData(1).empty()) << "identification reads no memory";

    auto data = std::make_shared<teds::TEDSData>();
    ASSERT_EQ(access_->readTEDS(data, board_, kAdapterChannel, readOptions()), ERR_NONE);
    ASSERT_EQ(data->getTEDSType(), 4u);
    // Region 0 is the 8-byte application register, holding the ASCII digits; region 1 is the
    // EEPROM.
    EXPECT_EQ(data->getMemoryData(0), (teds::rompagedata_t {'0', '1', '2', '3', '4', '5', '6', '7'}));
    // The checksum is the page's first byte, so the expected data starts at stored[1] and has 31
    // bytes.
    EXPECT_EQ(data->getMemoryData(1), teds::rompagedata_t(stored.begin() + 1, stored.end())) << "checksum byte gone";
    EXPECT_EQ(data->getMemoryData(1), sim::snxTedsImage("SNX-BR-ACC", 31));

    auto adapter = std::make_shared<SNXData>();
    ASSERT_TRUE(SNXDecoder().decode(adapter, data->getMemoryData(1)));
    EXPECT_EQ(adapter->getType(), 5);
    EXPECT_EQ(adapter->getSerialNumber(), "0001E240");
    // Exact comparison works here because -10 and 10 have exact float representations.
    EXPECT_EQ(adapter->getMinPhysVal().value, -10.0f);
    EXPECT_EQ(adapter->getMinPhysVal().unit, kVolt);
    EXPECT_EQ(adapter->getMaxPhysVal().value, 10.0f);
    EXPECT_EQ(adapter->getMaxPhysVal().unit, kVolt);

    TEDSXmlConverter writer(data);
    writer.setAdapterData(adapter, false);
    // The nodes taken from it below are only handles into this document, so the pointer must live
    // as long as they do.
    const std::shared_ptr<pugi::xml_document> xml = writer.toXmlDocument();
    const pugi::xml_node element = xml->child("TEDSData");
    EXPECT_STREQ(element.child_value("TEDSType"), "DS2430A");
    // Each entry joins name and size, as in "EEPROM 32": the XML states the chip's full size
    // although only 31 bytes were kept.
    std::vector<std::string> regions;
    for (const pugi::xml_node region : element.children("MemoryRegion"))
        regions.push_back(std::string(region.attribute("Name").value()) + " " + region.child_value("MemorySize"));
    EXPECT_EQ(regions, (std::vector<std::string> {"APPLICATIONREGISTER 8", "EEPROM 32"}));
    EXPECT_STREQ(element.child("SNXInfo").attribute("SNXType").value(), "SNX-BR-ACC");
    EXPECT_STREQ(element.child("SNXInfo").attribute("SNXPrefMode").value(), "SNX-BR-ACC");

    // A client asks the same through the exports.
    std::vector<char> text(16384, '\0');
    // For board 0 this gives "BoardId0/AI0".
    const std::string target = "BoardId" + std::to_string(board_) + "/AI" + std::to_string(kAdapterChannel);
    ASSERT_EQ(KaLoGetParamStruct_str(target.c_str(), "tedsreadex", text.data(), static_cast<uint32_t>(text.size())),
              ERR_NONE)
        << text.data();
    pugi::xml_document exported;
    ASSERT_TRUE(exported.load_string(text.data())) << text.data();
    EXPECT_STREQ(exported.child("TEDSData").child_value("TEDSType"), "DS2430A");
    EXPECT_STREQ(exported.child("TEDSData").child("SNXInfo").attribute("SNXType").value(), "SNX-BR-ACC");

    // A client's copy of that XML written back into an emptied chip.
    auto fromXml = std::make_shared<teds::TEDSData>();
    ASSERT_TRUE(TEDSXmlConverter(fromXml).readXmlText(writer.toXmlString().c_str()));
    // Clearing all 32 bytes, checksum too, makes sure that the later match comes from the write
    // and not from old content.
    const std::vector<uint8_t> erased(32, 0);
    chip->writeMemory(erased.data(), erased.size(), 0);
    // The XML was made from 31-byte data, so the option tells the write that the checksum is
    // absent; the comparison with the stored image then includes that byte.
    EXPECT_EQ(access_->writeTEDS(fromXml, board_, kAdapterChannel, teds::kReadDropChecksumByte), ERR_NONE)
        << "the locked register is passed over";
    EXPECT_EQ(memoryOf(*chip), stored);
    auto again = std::make_shared<teds::TEDSData>();
    // This read checks the page sums again, so the rewritten checksum must also satisfy the access
    // itself.
    ASSERT_EQ(access_->readTEDS(again, board_, kAdapterChannel, readOptions()), ERR_NONE);
    EXPECT_EQ(again->getMemoryData(0), data->getMemoryData(0));
    EXPECT_EQ(again->getMemoryData(1), data->getMemoryData(1));
}

TEST_F(MultiBoardTeds, ASubModuleChainIsReadAndItsSwitchSet)
{
    const std::vector<std::shared_ptr<IfOWDevice>> devices =
        sim::subModuleOneWireDevices("QORIN-SUB-CT", kSubModuleChannel);
    ASSERT_EQ(devices.size(), 2u);
    // Kept to look into the switch directly later, independently of what the access reports.
    const auto ds2406 = std::dynamic_pointer_cast<qorin_api_sim::ds2406::Device>(devices[1]);
    ASSERT_NE(ds2406, nullptr);
    placeOnLine(kSubModuleChannel, devices);

    teds::TEDSData single;
    // Both chips drive the line at once and a 0 from either wins, so the code received is a mix
    // whose CRC does not fit. The chain calls search the chips out one by one instead.
    EXPECT_EQ(access_->identifyTEDS(single, board_, kSubModuleChannel), ERROR_TEDS_CRC) << "two chips answer";
    teds::TEDSChain identified;
    ASSERT_EQ(access_->identifyTEDSChain(identified, board_, kSubModuleChannel), ERR_NONE);
    EXPECT_EQ(identified.size(), 2u);

    teds::TEDSChain chain;
    ASSERT_EQ(access_->readTEDSChain(chain, board_, kSubModuleChannel, readOptions()), ERR_NONE);
    ASSERT_EQ(chain.size(), 2u);
    std::vector<teds::TEDSChipType> types;
    for (const auto& chip : chain)
        types.push_back(chip->getTEDSType());
    // Sorted because the chain follows the search order of the ROM codes, which need not be the
    // order in which the devices were attached.
    std::sort(types.begin(), types.end());
    EXPECT_EQ(types, (std::vector<teds::TEDSChipType> {2, 7})) << "DS2431 and DS2406";
    for (size_t i = 0; i < chain.size(); ++i)
        EXPECT_EQ(chain[i]->getROMCode(), identified[i]->getROMCode()) << "search order";

    const auto memory = std::find_if(chain.begin(), chain.end(), [](const auto& chip) { return chip->getTEDSType() == 2; });
    std::vector<uint8_t> image = sim::subModuleIdentificationImage("QORIN-SUB-CT", kSubModuleChannel);
    // The image is filled with zeros to 124 bytes, what remains of the chip's 128 once each of the
    // four pages loses its checksum byte.
    image.resize(4 * 31, 0);
    EXPECT_EQ((*memory)->getMemoryData(0), image) << "four pages without their checksum bytes";

    const auto sw = std::find_if(chain.begin(), chain.end(), [](const auto& chip) { return chip->getTEDSType() == 7; });
    EXPECT_EQ((*sw)->getIOPorts() >> 16, 1u) << "port state read";
    uint8_t status = 0;
    ds2406->readStatus(&status, 1, 7);
    // A flip-flop already set would make the check after the write prove nothing.
    ASSERT_EQ(status & kPioAFlipFlop, 0) << "PIO A starts clear";
    ASSERT_EQ(access_->writeIOPorts(*sw, board_, kSubModuleChannel, teds::IOPortsData {1, 0}), ERR_NONE);
    ds2406->readStatus(&status, 1, 7);
    // Masking with both bits (0x60) and expecting 0x20 also catches a write that changes port B;
    // the other status bits are ignored.
    EXPECT_EQ(status & (kPioAFlipFlop | kPioBFlipFlop), kPioAFlipFlop) << "PIO A set, PIO B clear";
}

} // namespace multi_board_teds_sim_path
