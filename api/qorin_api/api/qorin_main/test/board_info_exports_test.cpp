// The board information targets and the EEPROM write-back on the default configuration's
// simulated boards, through the exported interface as a client calls it.

#include "exported_text.h"
#include "started_driver.h"

#include "qorin_api/api/hxcor_api.h"
#include "qorin_api/low_level_api/board/qorin_board.h"
#include "qorin_api/low_level_api/board_mgr/qorin_board_mgr.h"
#include "qorin_api/model/result_codes/api_error_code.h"
#include "qorin_api/testing/scrambled_digits.h"

#include <gtest/gtest.h>
#include <pugixml.hpp>

#include <array>
#include <filesystem>
#include <fstream>
#include <functional>
#include <set>
#include <sstream>
#include <string>

namespace board_info_exports_test {

namespace fs = std::filesystem;

constexpr int kOpenBoard = 1;
constexpr int kCloseBoard = 2;
constexpr int kStartAcquisition = 4;
constexpr int kStopAcquisition = 5;
constexpr int kUpdateAll = 16;
constexpr int kBaseEepromWrite = 1025;
constexpr int kConEepromRestore = 1029;

int get(const std::string& target, const std::string& item, std::string& out)
{
    std::array<char, 65536> buffer {};
    const int result = KaLoGetParamStruct_str(target.c_str(), item.c_str(), buffer.data(), buffer.size());
    out = buffer.data();
    return result;
}

std::string text(const std::string& target, const std::string& item)
{
    std::string out;
    EXPECT_EQ(get(target, item, out), ERR_NONE) << target << " " << item;
    return out;
}

int set(const std::string& target, const std::string& item, const std::string& value)
{
    std::string t = target;
    std::string i = item;
    std::string v = value;
    return KaLoSetParamStruct_str(t.data(), i.data(), v.data());
}

fs::path directoryOf(int32_t (*directory)(std::string&))
{
    std::string path;
    directory(path);
    return path;
}

// Board 0 is a simulated 7324 dLV.
class BoardInfoExports : public driver_test::StartedDriver {};

TEST_F(BoardInfoExports, NameCodesAndChannelCounts)
{
    EXPECT_EQ(text("BoardId0", "boardname"), "QORIN-7324-dLV");
    EXPECT_EQ(text("BoardId0", "basemodel"), "2000005");
    EXPECT_EQ(text("BoardId0/BoardInfo", "conmodel"), "FFFFFFFF");
    EXPECT_EQ(text("BoardID0/ai", "channels"), "16");
    EXPECT_EQ(text("BoardID0/cnt", "channels"), "4");
    EXPECT_EQ(set("BoardID0/ai", "channels", "4"), ERR_COMMAND_INVALID);

    pugi::xml_document names;
    ASSERT_TRUE(names.load_string(text("BoardIdAll/BoardInfo", "boardname").c_str()));
    EXPECT_STREQ(names.child("boardname").child("BoardId1").text().get(), "QORIN-7324-dLV");

    // The answer must fit the caller's buffer with its terminating zero.
    std::array<char, 16> buffer {};
    const std::string kept = "kept";
    std::copy(kept.begin(), kept.end(), buffer.begin());
    EXPECT_EQ(KaLoGetParamStruct_str("BoardId0", "boardname", buffer.data(), 14), ERROR_BUFFER_TOO_SMALL);
    EXPECT_STREQ(buffer.data(), "kept");
    EXPECT_EQ(KaLoGetParamStruct_str("BoardId0", "boardname", buffer.data(), 15), ERR_NONE);
}

TEST_F(BoardInfoExports, AnAiGroupAddressesItsChannelsInItsOrder)
{
    EXPECT_EQ(set("BoardId0", "groupai", "0;2;1"), ERR_NONE);
    EXPECT_EQ(text("BoardId0", "groupai"), "0;2;1;");
    pugi::xml_document used;
    ASSERT_TRUE(used.load_string(text("BoardID0/aigrp", "Used").c_str()));
    std::string order;
    for (const pugi::xml_node channel : used.child("Used").child("BoardId0").children())
        order += std::string(channel.name()) + " ";
    EXPECT_EQ(order, "AI0 AI2 AI1 ");
    EXPECT_EQ(set("BoardId0", "groupai", "0;16"), ERR_PARAM_INVALID);
    EXPECT_EQ(text("BoardId0", "groupai"), "0;2;1;");
}

TEST_F(BoardInfoExports, ListingsAndSystemPaths)
{
    pugi::xml_document all;
    ASSERT_TRUE(all.load_string(text("boardlisting/BaseEEPROM", "entries").c_str()));
    std::set<std::string> models;
    for (const pugi::xml_node entry : all.child("Entries").children("BaseEEPROM"))
        models.insert(entry.attribute("BaseModel").value());
    pugi::xml_document reduced;
    ASSERT_TRUE(reduced.load_string(text("boardlisting/BaseEEPROM", "entriesshort").c_str()));
    std::set<std::string> shortModels;
    size_t entries = 0;
    for (const pugi::xml_node entry : reduced.child("Entries").children("BaseEEPROM")) {
        shortModels.insert(entry.attribute("BaseModel").value());
        ++entries;
    }
    EXPECT_FALSE(models.empty());
    EXPECT_EQ(shortModels, models);
    EXPECT_EQ(entries, models.size()) << "one entry per model";
    EXPECT_EQ(text("system/log", "path"), directoryOf(&uni::getLogDirectory).string());
}

TEST_F(BoardInfoExports, ScanDescriptionOfAnOpenBoard)
{
    ASSERT_EQ(KaLoSetParam_i32(0, kOpenBoard, 0), ERR_NONE);
    ASSERT_EQ(set("BoardID0/AI1", "Used", "True"), ERR_NONE);
    // The board's scan descriptor follows its channel settings when an acquisition starts.
    ASSERT_EQ(KaLoSetParam_i32(0, kUpdateAll, 0), ERR_NONE);
    ASSERT_EQ(KaLoSetParam_i32(0, kStartAcquisition, 0), ERR_NONE);
    ASSERT_EQ(KaLoSetParam_i32(0, kStopAcquisition, 0), ERR_NONE);
    pugi::xml_document description;
    ASSERT_TRUE(description.load_string(text("BoardId0", "scandescriptor_v3").c_str()));
    const pugi::xml_node scan = description.first_element_by_path("ScanDescriptor/BoardId0/ScanDescription");
    ASSERT_TRUE(scan);
    EXPECT_STREQ(scan.attribute("version").value(), "3");
    EXPECT_STREQ(scan.attribute("buffer").value(), "BUFFER0");
    EXPECT_TRUE(scan.find_child_by_attribute("Channel", "name", "AI1")) << "the AI group's description";
    std::string out;
    EXPECT_EQ(get("BoardId0", "scandescriptor_v2/buffer2", out), ERR_TARGET_UNKNOWN);
}

TEST_F(BoardInfoExports, WriteBackOfASimulatedBoardRefreshesTheCopiesAndBacksNothingUp)
{
    ASSERT_EQ(KaLoSetParam_i32(0, kOpenBoard, 0), ERR_NONE);
    const fs::path systemXml = directoryOf(&uni::getSystemXmlDirectory);
    for (const char* name : {"Board0_BaseEEProm_Master.XML", "Board0_BaseEEProm_Selfcal.XML"})
        fs::remove(systemXml / name);
    EXPECT_EQ(KaLoSetParam_i32(0, kBaseEepromWrite, 0), ERR_NONE);
    for (const char* name : {"Board0_BaseEEProm_Master.XML", "Board0_BaseEEProm_Selfcal.XML"}) {
        SCOPED_TRACE(name);
        ASSERT_TRUE(fs::is_regular_file(systemXml / name));
        EXPECT_EQ(fs::status(systemXml / name).permissions() & fs::perms::all,
                  fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read | fs::perms::others_read);
    }
    const fs::path backups = directoryOf(&uni::getBackupDirectory);
    EXPECT_TRUE(fs::is_empty(backups)) << "simulated boards are not backed up";
    EXPECT_EQ(KaLoSetParam_i32(0, kConEepromRestore, 0), ERR_NONE) << "no connector restore";
}

// A document that is no base EEPROM of this board never replaces the stored one, so the next
// write-back writes what the board had.
TEST_F(BoardInfoExports, ABaseEepromDocumentNotOfTheBoardIsRefusedAndNothingIsLost)
{
    ASSERT_EQ(KaLoSetParam_i32(0, kOpenBoard, 0), ERR_NONE);
    const std::string before = text("BoardId0", "baseeeprom");
    const fs::path log = directoryOf(&uni::getLogDirectory);
    const std::string foreign = "<BaseEEPROM><BoardInfo><BaseModel>02000018</BaseModel>"
                                "<SerialNumber>1</SerialNumber></BoardInfo></BaseEEPROM>";
    const std::string bogus[] = {"<Config><Nothing/></Config>", "<BaseEEPROM><BoardInfo/></BaseEEPROM>",
                                 "<BaseEEPROM><BoardInfo><BaseModel>02000005</BaseModel></BoardInfo></BaseEEPROM>",
                                 "<BaseEEPROM><BoardInfo><BaseModel>model</BaseModel><SerialNumber/></BoardInfo></BaseEEPROM>",
                                 foreign};
    for (const std::string& document : bogus) {
        std::ofstream(log / "bogus.xml") << document;
        EXPECT_EQ(set("BoardId0", "baseeepromfile", "bogus.xml"), ERROR_BASE_EEPROM_READ) << document;
        EXPECT_EQ(set("BoardId0", "baseeeprom", document), ERROR_BASE_EEPROM_READ) << document;
        EXPECT_EQ(text("BoardId0", "baseeeprom"), before) << document;
    }
    EXPECT_EQ(KaLoSetParam_i32(0, kBaseEepromWrite, 0), ERR_NONE);
    EXPECT_EQ(text("BoardId0", "baseeeprom"), before);
    EXPECT_EQ(text("BoardId0", "boardname"), "QORIN-7324-dLV");
}

// The document changed by `change`, which gets its root element.
std::string reshaped(const std::string& document, const std::function<void(pugi::xml_node)>& change)
{
    pugi::xml_document parsed;
    EXPECT_TRUE(parsed.load_string(document.c_str()));
    change(parsed.document_element());
    std::ostringstream text;
    parsed.save(text, "", pugi::format_raw);
    return text.str();
}

// The calibration section the board's feature set selects, and the first gain of its channel 0.
pugi::xml_node featureSetCal(pugi::xml_node root)
{
    return root.find_child_by_attribute("BaseCal", "FeatureSet", "00000000");
}

pugi::xml_node firstGain(pugi::xml_node root)
{
    return featureSetCal(root).first_element_by_path("AI0/ADC/Range/ID0/Gain");
}

// The board's document with one change: its serial, or a section taken away.
std::string changed(const std::string& document, const char* drop, const char* serial)
{
    pugi::xml_document parsed;
    EXPECT_TRUE(parsed.load_string(document.c_str()));
    if (drop != nullptr)
        for (const pugi::xpath_node& found : parsed.document_element().select_nodes(drop))
            found.node().parent().remove_child(found.node());
    if (serial != nullptr)
        parsed.document_element().child("BoardInfo").child("SerialNumber").text().set(serial);
    std::ostringstream text;
    parsed.save(text, "", pugi::format_raw);
    return text.str();
}

// A document replaces the stored one only when the board's image is built of it and the board
// opens with it: a short one with a serial, even of the board's model, would leave a board
// that no longer opens once written back. Each is refused by the step that fails, nothing is
// written, and the board still opens; the board's own document with a new serial is taken.
TEST_F(BoardInfoExports, ABaseEepromDocumentIsCheckedWholeBeforeItIsTaken)
{
    ASSERT_EQ(KaLoSetParam_i32(0, kOpenBoard, 0), ERR_NONE);
    const std::string before = text("BoardId0", "baseeeprom");
    const fs::path log = directoryOf(&uni::getLogDirectory);
    const struct {
        std::string document;
        int refusal;
    } cases[] = {
        {"<X><BoardInfo><SerialNumber/></BoardInfo></X>", ERROR_BASE_EEPROM_READ},
        {"<X><BoardInfo><BaseModel>02000005</BaseModel><SerialNumber>1</SerialNumber></BoardInfo></X>",
         ERROR_BASE_EEPROM_READ},
        {"<BaseEEPROM><BoardInfo><BaseModel>02000005</BaseModel><SerialNumber>4711</SerialNumber></BoardInfo>"
         "</BaseEEPROM>",
         ERROR_DEFAULT_CONFIG_FAILED},
        {changed(before, "BaseCal", nullptr), ERROR_DEFAULT_CONFIG_FAILED},
        {changed(before, "CalMethod", nullptr), ERROR_DEFAULT_CONFIG_FAILED},
        {changed(before, "BoardInfo/SerialNumber", nullptr), ERROR_BASE_EEPROM_READ},
        // Far more than any board's EEPROM holds, even zipped: a calibration value of that many digits.
        {reshaped(before,
                  [](pugi::xml_node root) {
                      firstGain(root).text().set(("1." + qn_testing::scrambledDigits(400'000)).c_str());
                  }),
         ERROR_BASEEEPROM_WRITE_ERROR},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.document.substr(0, 120));
        std::ofstream(log / "candidate.xml") << c.document;
        EXPECT_EQ(set("BoardId0", "baseeeprom", c.document), c.refusal);
        EXPECT_EQ(set("BoardId0", "baseeepromfile", "candidate.xml"), c.refusal);
        EXPECT_EQ(text("BoardId0", "baseeeprom"), before);
    }
    EXPECT_EQ(KaLoSetParam_i32(0, kBaseEepromWrite, 0), ERR_NONE);
    EXPECT_EQ(KaLoSetParam_i32(0, kCloseBoard, 0), ERR_NONE);
    EXPECT_EQ(KaLoSetParam_i32(0, kOpenBoard, 0), ERR_NONE);

    // Its base part alone, from a file as from a text: split the same way, so the merged
    // document reads alike after either.
    const std::string own = changed(before, "//SelfCal | Source", "4711");
    std::ofstream(log / "own.xml") << own;
    EXPECT_EQ(set("BoardId0", "baseeepromfile", "own.xml"), ERR_NONE);
    EXPECT_EQ(text("BoardId0", "serialnumber"), "4711");
    const std::string fromFile = text("BoardId0", "baseeeprom");
    EXPECT_EQ(set("BoardId0", "baseeeprom", own), ERR_NONE);
    EXPECT_EQ(text("BoardId0", "baseeeprom"), fromFile);
    EXPECT_EQ(set("BoardId0", "baseeeprom", changed(own, nullptr, "4712")), ERR_NONE);
    EXPECT_EQ(text("BoardId0", "serialnumber"), "4712");
    EXPECT_EQ(KaLoSetParam_i32(0, kBaseEepromWrite, 0), ERR_NONE);
    EXPECT_EQ(KaLoSetParam_i32(0, kCloseBoard, 0), ERR_NONE);
    EXPECT_EQ(KaLoSetParam_i32(0, kOpenBoard, 0), ERR_NONE);
}

// A document holding every element can still keep the board from opening: the open takes the
// first calibration section of a name and walks lists in order, and reads counts, serials and
// calibration values as numbers. Each shape is refused by the element it fails at, nothing is
// stored, and the board still opens after a write-back.
TEST_F(BoardInfoExports, ABaseEepromDocumentIsTakenOnlyWhenTheBoardWouldOpenWithIt)
{
    ASSERT_EQ(KaLoSetParam_i32(0, kOpenBoard, 0), ERR_NONE);
    const std::string before = text("BoardId0", "baseeeprom");
    const fs::path log = directoryOf(&uni::getLogDirectory);
    const auto setText = [](const char* path, std::string value) {
        return [path, value](pugi::xml_node root) { root.first_element_by_path(path).text().set(value.c_str()); };
    };
    const auto twice = [](const char* path) {
        return [path](pugi::xml_node root) {
            const pugi::xml_node element = root.first_element_by_path(path);
            element.parent().insert_copy_after(element, element);
        };
    };
    const struct {
        const char* shape;
        std::function<void(pugi::xml_node)> change;
        int refusal;
    } cases[] = {
        {"children reversed",
         [](pugi::xml_node root) {
             std::vector<pugi::xml_node> children;
             for (const pugi::xml_node child : root.children())
                 children.push_back(child);
             for (const pugi::xml_node child : children)
                 root.prepend_move(child);
         },
         ERROR_DEFAULT_CONFIG_FAILED},
        {"calibration sections swapped",
         [](pugi::xml_node root) {
             root.insert_move_before(featureSetCal(root), root.find_child_by_attribute("BaseCal", "FeatureSet", "80000000"));
         },
         ERROR_DEFAULT_CONFIG_FAILED},
        {"range list reversed",
         [](pugi::xml_node root) {
             pugi::xml_node ranges = root.first_element_by_path("CalMethod/AI_ADC/Range");
             ranges.append_move(ranges.first_child());
         },
         ERROR_DEFAULT_CONFIG_FAILED},
        {"an element the catalogue has not", [](pugi::xml_node root) { root.append_child("Extra"); },
         ERROR_DEFAULT_CONFIG_FAILED},
        {"AI 4294967295", setText("BoardFeatures/AI", "4294967295"), ERROR_DEFAULT_CONFIG_FAILED},
        {"AI -1", setText("BoardFeatures/AI", "-1"), ERROR_DEFAULT_CONFIG_FAILED},
        {"AI many", setText("BoardFeatures/AI", "many"), ERROR_DEFAULT_CONFIG_FAILED},
        {"CNT 100000", setText("BoardFeatures/CNT", "100000"), ERROR_DEFAULT_CONFIG_FAILED},
        {"serial of 100000 digits", setText("BoardInfo/SerialNumber", std::string(100'000, '7')), ERROR_BASE_EEPROM_READ},
        {"serial abc<>", setText("BoardInfo/SerialNumber", "abc<>"), ERROR_BASE_EEPROM_READ},
        {"serial 2^64", setText("BoardInfo/SerialNumber", "18446744073709551616"), ERROR_BASE_EEPROM_READ},
        {"BoardInfo twice", twice("BoardInfo"), ERROR_DEFAULT_CONFIG_FAILED},
        {"SerialNumber twice", twice("BoardInfo/SerialNumber"), ERROR_BASE_EEPROM_READ},
        {"gain nan", [](pugi::xml_node root) { firstGain(root).text().set("nan"); }, ERROR_DEFAULT_CONFIG_FAILED},
        {"gain 1e400", [](pugi::xml_node root) { firstGain(root).text().set("1e400"); }, ERROR_DEFAULT_CONFIG_FAILED},
        {"gain 1e39", [](pugi::xml_node root) { firstGain(root).text().set("1e39"); }, ERROR_DEFAULT_CONFIG_FAILED},
        {"temperature in another unit", setText("BoardInfo/BaseCal/BaseBoardTemp", "25.0 degF"),
         ERROR_DEFAULT_CONFIG_FAILED},
        {"root name of 300000 characters",
         [](pugi::xml_node root) { root.attribute("Name").set_value(std::string(300'000, 'N').c_str()); },
         ERROR_DEFAULT_CONFIG_FAILED},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.shape);
        const std::string document = reshaped(before, c.change);
        std::ofstream(log / "candidate.xml") << document;
        EXPECT_EQ(set("BoardId0", "baseeeprom", document), c.refusal);
        EXPECT_EQ(set("BoardId0", "baseeepromfile", "candidate.xml"), c.refusal);
        EXPECT_EQ(text("BoardId0", "baseeeprom"), before);
    }
    EXPECT_EQ(KaLoSetParam_i32(0, kBaseEepromWrite, 0), ERR_NONE);
    EXPECT_EQ(KaLoSetParam_i32(0, kCloseBoard, 0), ERR_NONE);
    EXPECT_EQ(KaLoSetParam_i32(0, kOpenBoard, 0), ERR_NONE);
    EXPECT_EQ(text("BoardID0/ai", "channels"), "16");
}

// The check measures against the catalogue's document of the board, not against the one the
// board holds: a document with more than the catalogue's is refused, so no later one has to
// carry it, and after any document that was taken the board's own is taken back; the board
// opens with each after a write-back.
TEST_F(BoardInfoExports, TheBoardsOwnBaseEepromDocumentIsTakenBackAfterAnother)
{
    ASSERT_EQ(KaLoSetParam_i32(0, kOpenBoard, 0), ERR_NONE);
    const std::string own = text("BoardId0", "baseeeprom");
    EXPECT_EQ(set("BoardId0", "baseeeprom", reshaped(own, [](pugi::xml_node root) { root.append_child("Extra"); })),
              ERROR_DEFAULT_CONFIG_FAILED);
    const std::string calibrated = reshaped(own, [](pugi::xml_node root) {
        firstGain(root).text().set("1.0125");
        root.first_element_by_path("BoardInfo/SerialNumber").text().set("4711");
    });
    for (const std::string* document : {&calibrated, &own}) {
        ASSERT_EQ(set("BoardId0", "baseeeprom", *document), ERR_NONE);
        // Its source mark aside.
        EXPECT_EQ(changed(text("BoardId0", "baseeeprom"), "Source", nullptr), changed(*document, "Source", nullptr));
        EXPECT_EQ(KaLoSetParam_i32(0, kBaseEepromWrite, 0), ERR_NONE);
        EXPECT_EQ(KaLoSetParam_i32(0, kCloseBoard, 0), ERR_NONE);
        EXPECT_EQ(KaLoSetParam_i32(0, kOpenBoard, 0), ERR_NONE);
    }
}

constexpr int kConEepromWrite = 1026;
constexpr int kSetDefaultConModel = 1040;
constexpr int kReloadDefaultConEeprom = 1041;
constexpr int kSetConModelAndReloadBase = 1042;
constexpr int kReinitBoard = 1056;

// Board 0's connector document, as its connector board's EEPROM would hold it: its model, one
// the catalogue names the board by, its version and serial number.
std::string connectorDocument(const std::string& serial, const std::string& more = "")
{
    return "<ConEEPROM><BoardInfo><ConModel>0000043D</ConModel><ConVersion>10000</ConVersion><SerialNumber>" +
           serial + "</SerialNumber></BoardInfo>" + more + "</ConEEPROM>";
}

// A board whose connector document is read from its connector EEPROM: the one above, written
// there once.
class ConnectorBoardExports : public BoardInfoExports {
protected:
    void SetUp() override
    {
        BoardInfoExports::SetUp();
        ASSERT_EQ(KaLoSetParam_i32(0, kOpenBoard, 0), ERR_NONE);
        auto document = std::make_shared<pugi::xml_document>();
        ASSERT_TRUE(document->load_string(connectorDocument("0000002A").c_str()));
        QorinBoardMgr::instance()->getBoard(0)->setConEepromXml(document, E2PromSourceE2Prom);
        ASSERT_EQ(KaLoSetParam_i32(0, kConEepromWrite, 0), ERR_NONE);
        ASSERT_EQ(KaLoSetParam_i32(0, kReinitBoard, 0), ERR_NONE);
        ASSERT_EQ(text("BoardId0", "conmodel"), "0000043D");
    }
};

// A connector document is taken only with what its image needs and no larger than the
// connector EEPROM, as a text or from a file alike, and as a whole or in part, in part only
// with its record of where it was read left as it is (so the document as read sets back): a
// refused one leaves the document as it was; the one taken is written, and read back from the
// image.
TEST_F(ConnectorBoardExports, ConnectorDocumentsAreTakenOnlyWithWhatTheirImageNeeds)
{
    const fs::path log = directoryOf(&uni::getLogDirectory);
    std::string written;
    ASSERT_EQ(driver_test::getText("BoardId0", "defaultconfigfile", written, "other"), ERR_NONE);
    const struct {
        const char* what;
        std::string document; // the text, or the file the client names
        bool file;
        int refusal;
    } wholes[] = {
        {"64 characters without model and serial", "<ConEEPROM><Tag>0123456789abcdefghijklmnopqrs</Tag></ConEEPROM>",
         false, ERROR_BASE_EEPROM_READ},
        {"a board's configuration", "other.xml", true, ERROR_BASE_EEPROM_READ},
        {"larger than the connector EEPROM",
         connectorDocument("0000002B", "<Tag>" + qn_testing::scrambledDigits(20'000) + "</Tag>"), false,
         ERROR_E2PROM_SIZE},
    };
    const struct {
        const char* item;
        std::string value;
        int refusal;
    } parts[] = {
        {"BoardInfo", "text", ERROR_BASE_EEPROM_READ},
        {"BoardInfo/ConModel", "12345678", ERROR_BOARD_NAME_UNKNOWN},
        {"Tag", qn_testing::scrambledDigits(20'000), ERROR_E2PROM_SIZE},
        {"Source", "Default", ERR_PARAM_INVALID},
    };
    const std::string before = text("BoardId0", "coneeprom");
    for (const auto& c : wholes) {
        SCOPED_TRACE(c.what);
        if (!c.file)
            std::ofstream(log / "con.xml") << c.document;
        EXPECT_EQ(set("BoardId0", "coneepromfile", c.file ? c.document : "con.xml"), c.refusal);
        if (!c.file) {
            EXPECT_EQ(set("BoardId0", "coneeprom", c.document), c.refusal);
        }
        EXPECT_EQ(text("BoardId0", "coneeprom"), before);
    }
    for (const auto& c : parts) {
        SCOPED_TRACE(c.item);
        EXPECT_EQ(driver_test::setXml("BoardId0/coneeprom", c.item, c.value), c.refusal);
        EXPECT_EQ(text("BoardId0", "coneeprom"), before);
    }
    EXPECT_EQ(driver_test::setXml("BoardId0/coneeprom", ".", before), ERR_NONE) << "as read";
    EXPECT_EQ(text("BoardId0", "coneeprom"), before);

    ASSERT_EQ(set("BoardId0", "coneeprom", connectorDocument("0000002B", "<Tag>taken</Tag>")), ERR_NONE);
    ASSERT_EQ(driver_test::setXml("BoardId0/coneeprom", "BoardInfo/SerialNumber", "0000002C"), ERR_NONE);
    EXPECT_EQ(KaLoSetParam_i32(0, kConEepromWrite, 0), ERR_NONE);
    EXPECT_EQ(KaLoSetParam_i32(0, kReinitBoard, 0), ERR_NONE);
    const std::string read = text("BoardId0", "coneeprom");
    EXPECT_NE(read.find("<Tag>taken</Tag>"), std::string::npos) << read;
    EXPECT_NE(read.find("<SerialNumber>0000002C</SerialNumber>"), std::string::npos) << read;
    EXPECT_EQ(text("BoardId0", "boardname"), "QORIN-7324-dLV.KM43D");
}

// The default reloads answer a failure when the catalogue has nothing to load, and a connector
// model is taken only when the catalogue names the board by it; a refusal changes nothing.
TEST_F(ConnectorBoardExports, DefaultReloadsAnswerWhenThereIsNothingToLoad)
{
    const std::string before = text("BoardId0", "coneeprom");
    EXPECT_EQ(KaLoSetParam_i32(0, kSetDefaultConModel, 0x43D), ERROR_CONEEPROM_FILE_NULL);
    EXPECT_EQ(KaLoSetParam_i32(0, kReloadDefaultConEeprom, 0), ERROR_CONEEPROM_FILE_NULL);
    EXPECT_EQ(text("BoardId0", "coneeprom"), before);
    EXPECT_EQ(KaLoSetParam_i32(0, kSetConModelAndReloadBase, 0x12345678), ERROR_BOARD_NAME_UNKNOWN);
    EXPECT_EQ(text("BoardId0", "conmodel"), "0000043D");
    EXPECT_EQ(KaLoSetParam_i32(0, kSetConModelAndReloadBase, -1), ERR_NONE) << "no connector board, as listed";
    EXPECT_EQ(text("BoardId0", "conmodel"), "FFFFFFFF");
}

} // namespace board_info_exports_test
