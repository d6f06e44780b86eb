// The second simulated enclosure of the default configuration with boards of its own: found
// after those of the first, placed by their own enclosure's slots, described in their
// documents and opened with their initialisation.

#include "driver_environment.h"

#include "qorin_api/api/hxcor_api.h"
#include "qorin_api/log/data_directories.h"
#include "qorin_api/low_level_api/enclosure_ident/enc_ident.h"
#include "qorin_api/low_level_api/board/qorin_board.h"
#include "qorin_api/low_level_api/board_mgr/qorin_board_mgr.h"
#include "qorin_api/low_level_api/enclosure_mgr/qorin_enclosure_mgr.h"
#include "qorin_api/model/config/enclosure_redirect.h"
#include "qorin_api/model/result_codes/api_error_code.h"

#include <gtest/gtest.h>
#include <pugixml.hpp>

#include <array>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace second_enclosure_sim_path_test {

// Each test gets a freshly started driver: the fixture writes three board definitions into the
// configuration, starts the driver and expects three boards, and TearDown shuts it down again. The
// tests then compare views of the same enclosures and boards: the text the exported calls return,
// the records and documents behind the two managers, and the configuration itself. Board numbers
// come from the driver's ordering and not from the order of definition, so expectations are
// indexed by board number.
constexpr int kCmdOpenBoard = 1;
// The second enclosure's user data in the shipped configuration: the text "Simulated KALO2
// second enclosure" in hexadecimal digits.
const std::string kSecondUserData = "53696D756C61746564204B414C4F32207365636F6E6420656E636C6F73757265";

struct Place {
    int enclosure;
    int slot;
};

// One 8652 multi-input board at each place, in this order of definition.
std::string boardsAt(const std::vector<Place>& places)
{
    // The position in the list gives both the element name and the serial number: the third place
    // becomes ID2 with serial 102. Neither depends on enclosure or slot, so the definitions may
    // come in an order other than the one the driver numbers boards in.
    std::string text = "<SimulatedBoards>";
    for (size_t i = 0; i < places.size(); ++i) {
        const std::string id = "ID" + std::to_string(i);
        text += "<" + id + "><EncNumber>" + std::to_string(places[i].enclosure) + "</EncNumber><SlotNumber>" +
                std::to_string(places[i].slot) +
                "</SlotNumber><KEY BaseModel='02000006' BaseVersion='10000' ConModel='FFFFFFFF' ConVersion='00000' "
                "FeatureSet='00000000'/><SerialNumber>" + std::to_string(100 + i) + "</SerialNumber></" + id + ">";
    }
    return text + "</SimulatedBoards>";
}

class SecondEnclosure : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The enclosures come from the default configuration; slot 2 is taken in both.
        QorinConfig::instance().setValue("simulation/simulatedboards", boardsAt({{1, 3}, {0, 2}, {1, 2}}));
        // The definitions have to be in the configuration before this call, because the init
        // creates the boards from them.
        int boards = 0;
        ASSERT_EQ(KaLoDriverInit(&boards), ERR_NONE);
        // Simulated boards are counted as a negative number, so three definitions give -3. A
        // failure here skips the test body, but TearDown still runs.
        ASSERT_EQ(boards, -3);
    }
    void TearDown() override { EXPECT_EQ(KaLoDriverDeInit(), ERR_NONE); }

    // A failed call is recorded without ending the test. The buffer starts zeroed, so a call that
    // writes nothing yields an empty string, which the caller's own comparison then judges.
    static std::string get(const std::string& target, const char* item)
    {
        std::vector<char> buffer(1 << 16);
        EXPECT_EQ(KaLoGetParamStruct_str(target.c_str(), item, buffer.data(), static_cast<uint32_t>(buffer.size())),
                  ERR_NONE)
            << target << " " << item;
        return buffer.data();
    }
    static std::string boardTarget(int board) { return "BoardId" + std::to_string(board) + "/BoardInfo"; }
    // Valid only for a board number the init found, 0 to 2 here, as both pointers are dereferenced
    // directly.
    static const QorinDeviceRecord& record(int board)
    {
        return *QorinBoardMgr::instance()->getBoard(board)->getDeviceRecord();
    }

    // As a fixture member it is constructed before SetUp and destroyed after TearDown, so it
    // outlives the driver's whole run.
    driver_test::DriverEnvironment env;
};

TEST_F(SecondEnclosure, ItsRecordAndPropertyDocumentFollowTheConfiguration)
{
    EXPECT_EQ(get("system", "EnclosureCount"), "2");
    const QorinEnclosure& second = QorinEnclosureMgr::instance()->getEnclosure(1);
    EXPECT_EQ(second.getEncIdent(), 0x01000002u);
    EXPECT_EQ(second.getSerialNumber(), 0xFFFFFFFEu) << "only FFFFFFFF stands for the entry's number";
    EXPECT_EQ(second.getUserData(), kSecondUserData);

    pugi::xml_document properties;
    ASSERT_TRUE(properties.load_string(get("EnclosureId1", "enclosureproperties").c_str()));
    const pugi::xml_node info = properties.document_element().child("EnclosureInfo");
    // The document writes the serial number as eight hexadecimal digits without a prefix, where
    // the getter returns the number itself.
    EXPECT_STREQ(info.child_value("SerialNumber"), "FFFFFFFE");
    EXPECT_EQ(info.child_value("UserData"), kSecondUserData);
    EXPECT_STREQ(info.child_value("EncType"), "1");
}

// What the shipped configuration gives each enclosure to keep, its store takes as the node sets
// it up: the node's redirect file then holds the enclosure's identity with that user data.
TEST_F(SecondEnclosure, EachConfiguredEnclosureStoresItsUserData)
{
    // Must be set before the StoreData calls below, so that they write to this file; the init in
    // SetUp has already run by then.
    QorinConfig::instance().setValue(kEnclosureRedirectKey, hxcor_config::EnclosureRedirectFile);
    std::string directory;
    ASSERT_EQ(uni::getConfigDirectory(directory), 0);
    // Indexed by enclosure number. The first text is a prefix of the second, so only a comparison
    // of the full length tells a truncated second entry from the first.
    const std::string shipped[] = {"53696D756C61746564204B414C4F32", kSecondUserData};
    for (int number = 0; number < 2; ++number) {
        SCOPED_TRACE(number);
        pugi::xml_document properties;
        std::string target = "EnclosureId" + std::to_string(number);
        ASSERT_TRUE(properties.load_string(get(target, "enclosureproperties").c_str()));
        ASSERT_EQ(properties.document_element().child("EnclosureInfo").child_value("UserData"), shipped[number]);
        std::string name = "StoreData";
        std::string empty;
        ASSERT_EQ(KaLoSetParamStruct_str(target.data(), name.data(), empty.data()), ERR_NONE);
        // Both rounds read the same path, so the file is opened only after this round's store. In
        // the second round it must hold enclosure 1's data; content left from the first would show
        // serial number 1.
        std::ifstream in(std::filesystem::path(directory) / hxcor_config::EnclosureRedirectFile, std::ios::binary);
        // 128 words of 16 bits are the 256 bytes read below. The gcount check rejects a shorter
        // file, whose missing words would otherwise stay zero and be decoded as data.
        std::array<uint16_t, 128> words {};
        in.read(reinterpret_cast<char*>(words.data()), 256);
        ASSERT_EQ(in.gcount(), 256);
        EncIdentData stored;
        ASSERT_EQ(EncIdentDecode(words.data(), words.size(), stored), 0);
        EXPECT_EQ(stored.userData, shipped[number]);
        // The decoded serial number is signed, so 0xFFFFFFFE is compared as -2.
        EXPECT_EQ(stored.serialNumber, static_cast<int32_t>(number == 0 ? 1 : 0xFFFFFFFE));
    }
}

// The slot count a client reads (node discovery passes it on) is the catalogued enclosure's:
// the default configuration names one with as many slots as it fills.
TEST_F(SecondEnclosure, EachEnclosureDocumentCountsTheSlotsItsConfigurationGives)
{
    // The expected counts are read from the configuration file itself, so a changed slot count
    // there needs no change here.
    pugi::xml_document config;
    ASSERT_TRUE(config.load_file((std::filesystem::path(QN_LISTING_ARCHIVE_DIR) / "hxcor_api_config.xml").c_str()));
    const pugi::xml_node enclosures =
        config.document_element().first_element_by_path("Configuration/Simulation/SimulatedEnclosures");
    for (int number = 0; number < 2; ++number) {
        SCOPED_TRACE(number);
        const pugi::xml_node key = enclosures.child(("ID" + std::to_string(number)).c_str()).child("KEY");
        // Without this check a missing entry could pass: pugixml returns an empty string for a
        // null node, and two empty strings compare equal.
        ASSERT_TRUE(key);
        pugi::xml_document properties;
        ASSERT_TRUE(properties.load_string(get("EnclosureId" + std::to_string(number), "enclosureproperties").c_str()));
        EXPECT_STREQ(properties.document_element().child("EnclosureInfo").child_value("UserSlotCnt"),
                     key.child_value("UserSlotCnt"));
    }
}

TEST_F(SecondEnclosure, ItsBoardsFollowTheFirstEnclosuresInSlotOrderAndKeepTheirSlots)
{
    // Defined as 1/3, 0/2, 1/2 (enclosure/slot), the boards are numbered by enclosure first and by
    // slot within it: 0/2 is board 0, 1/2 is board 1 and 1/3 is board 2.
    const Place expected[] = {{0, 2}, {1, 2}, {1, 3}};
    for (int board = 0; board < 3; ++board) {
        SCOPED_TRACE(board);
        EXPECT_EQ(record(board).m_enclosure_no, expected[board].enclosure);
        EXPECT_EQ(record(board).m_slot_no, expected[board].slot) << "a slot is taken only within its enclosure";
        EXPECT_EQ(get(boardTarget(board), "chassisno"), std::to_string(expected[board].enclosure));
        EXPECT_EQ(get(boardTarget(board), "slotno"), std::to_string(expected[board].slot));
    }
    EXPECT_EQ(get(boardTarget(1), "chassisname"), get(boardTarget(0), "chassisname")) << "both are KALO2 enclosures";
}

TEST_F(SecondEnclosure, ItsBoardsOpenWithTheirInitialisationAndDescribeTheirEnclosure)
{
    for (int board = 0; board < 3; ++board) {
        SCOPED_TRACE(board);
        ASSERT_EQ(KaLoSetParam_i32(board, kCmdOpenBoard, 0), ERR_NONE);
        const QorinBoard& opened = *QorinBoardMgr::instance()->getBoard(board);
        // The board keeps its own open result, checked here in addition to the return code of the
        // call.
        EXPECT_EQ(opened.getOpenResult(), ERR_NONE) << "its initialisation at open";
        ASSERT_NE(opened.getPropertyDoc(), nullptr);
        const pugi::xml_node root = opened.getPropertyDoc()->document_element();
        const int enclosure = record(board).m_enclosure_no;
        // The default of -1 keeps a missing element from passing as enclosure 0.
        EXPECT_EQ(root.first_element_by_path("BoardInfo/BoardChassisNo").text().as_int(-1), enclosure);
        EXPECT_EQ(root.first_element_by_path("BoardInfo/BoardPXISlotNo").text().as_int(-1), record(board).m_slot_no);
        EXPECT_STREQ(root.first_element_by_path("EnclosureInfo/SerialNumber").text().get(),
                     enclosure == 1 ? "FFFFFFFE" : "00000001");
    }
}

} // namespace second_enclosure_sim_path_test
