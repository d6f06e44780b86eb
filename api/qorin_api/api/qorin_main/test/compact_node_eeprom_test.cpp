// The compact system's board in its own enclosure, whose identity its base EEPROM carries: the
// base EEPROM document written and read back through its image, as a calibration tool does it
// through the exported interface.

#include "driver_environment.h"
#include "exported_text.h"

#include "qorin_api/api/hxcor_api.h"
#include "qorin_api/log/data_directories.h"
#include "qorin_api/model/result_codes/api_error_code.h"
#include "qorin_api/testing/scrambled_digits.h"

#include <gtest/gtest.h>
#include <pugixml.hpp>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace compact_node_eeprom_test {

using driver_test::setText;
using driver_test::setXml;
using driver_test::text;
using driver_test::xmlText;

constexpr int kCmdOpenBoard = 1;
constexpr int kBaseEepromWrite = 1025;
constexpr int kSelfCalWrite = 1027;
constexpr int kReinitBoard = 1056;

// What the node's configuration holds of it: an enclosure of the compact family, and the
// board with the serial number its information block gives the simulated board's defaults.
constexpr char kEnclosures[] = "<SimulatedEnclosures><ID0><KEY EncName='40000000'><UserSlotCnt>1</UserSlotCnt>"
                               "<EncFamily>TIRVO</EncFamily></KEY><SerialNumber>00001234</SerialNumber>"
                               "<UserData>00</UserData></ID0></SimulatedEnclosures>";

std::string fileText(const std::filesystem::path& path)
{
    std::ifstream file(path);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

class CompactNode : public ::testing::Test {
protected:
    void SetUp() override
    {
        QorinConfig& config = QorinConfig::instance();
        config.setValue("simulation/simulatedenclosures", kEnclosures);
        config.setValue("simulation/simulatedboards",
                        qn_testing::catalogueBoardDefinitions(1, "40000000", "<SerialNumber>77</SerialNumber>"));
        int boards = 0;
        ASSERT_EQ(KaLoDriverInit(&boards), ERR_NONE);
        ASSERT_EQ(boards, -1);
        ASSERT_EQ(KaLoSetParam_i32(0, kCmdOpenBoard, 0), ERR_NONE);
        // The enclosure's identity into the board's EEPROM; read back, the base document holds
        // the image's self-calibration part.
        ASSERT_EQ(setText("EnclosureID0", "StoreData", ""), ERR_NONE);
        ASSERT_EQ(KaLoSetParam_i32(0, kReinitBoard, 0), ERR_NONE);
    }
    void TearDown() override { EXPECT_EQ(KaLoDriverDeInit(), ERR_NONE); }

    static std::filesystem::path masterCopy()
    {
        std::string directory;
        uni::getSystemXmlDirectory(directory);
        return std::filesystem::path(directory) / "Board0_BaseEEProm_Master.XML";
    }

    driver_test::DriverEnvironment env;
};

// The document exactly as read, enclosure identity and all, sets back, before and after the
// board read it from its image, whole or through the XML setter, as does the self-calibration
// document; the identity stands once, and nowhere else.
TEST_F(CompactNode, TheBaseDocumentAsReadSetsBack)
{
    const std::string read = text("BoardID0", "baseeeprom");
    ASSERT_NE(read.find("<EncIdentData"), std::string::npos);
    const std::string selfCal = text("BoardID0", "baseeepromselfcal");
    EXPECT_EQ(setXml("BoardID0/baseeeprom", ".", read), ERR_NONE);
    EXPECT_EQ(setXml("BoardID0/baseeepromselfcal", ".", selfCal), ERR_NONE);
    EXPECT_EQ(text("BoardID0", "baseeeprom"), read);
    EXPECT_EQ(text("BoardID0", "baseeepromselfcal"), selfCal);
    EXPECT_EQ(setText("BoardID0", "baseeeprom", read), ERR_NONE);
    EXPECT_EQ(KaLoSetParam_i32(0, kBaseEepromWrite, 0), ERR_NONE);
    EXPECT_EQ(KaLoSetParam_i32(0, kReinitBoard, 0), ERR_NONE);
    EXPECT_EQ(setText("BoardID0", "baseeeprom", text("BoardID0", "baseeeprom")), ERR_NONE);

    pugi::xml_document twice;
    ASSERT_TRUE(twice.load_string(read.c_str()));
    pugi::xml_node root = twice.document_element();
    root.append_copy(root.child("EncIdentData"));
    std::ostringstream doubled;
    twice.save(doubled, "", pugi::format_raw);
    EXPECT_EQ(setText("BoardID0", "baseeeprom", doubled.str()), ERROR_DEFAULT_CONFIG_FAILED);
    EXPECT_EQ(setXml("BoardID0/baseeeprom/BoardInfo", "EncIdentData", "<EncIdentData/>"), ERROR_DEFAULT_CONFIG_FAILED);
}

// Whatever a part set changes, and whichever write takes it (the whole image or the
// self-calibration stream), the board reads it back from its image.
TEST_F(CompactNode, AWriteAnsweredZeroIsInTheImageWhenReadBack)
{
    const struct {
        const char* target;
        const char* item;
        const char* value;
        int write;
    } cases[] = {
        {"BoardID0/baseeeprom", "//SelfCal/Date", "2024-05-06", kSelfCalWrite},
        {"BoardID0/baseeeprom", "//SelfCal/Date", "2024-05-07", kBaseEepromWrite},
        {"BoardID0/baseeepromselfcal", "BoardInfo/SelfCal/Time", "12:34:56", kSelfCalWrite},
        {"BoardID0/baseeeprom", "BoardInfo/SerialNumber", "ABCD1234", kBaseEepromWrite},
        {"BoardID0/baseeeprom", "BoardInfo/BaseCal/BaseBoardTemp", "26.5 degC", kBaseEepromWrite},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.target) + " " + c.item);
        ASSERT_EQ(setXml(c.target, c.item, c.value), ERR_NONE);
        EXPECT_EQ(xmlText(c.target, c.item), c.value);
        EXPECT_EQ(KaLoSetParam_i32(0, c.write, 0), ERR_NONE);
        EXPECT_EQ(KaLoSetParam_i32(0, kReinitBoard, 0), ERR_NONE);
        EXPECT_EQ(xmlText(c.target, c.item), c.value) << "read back from the image";
        EXPECT_NE(text("BoardID0", "baseeeprom").find(c.value), std::string::npos);
    }
    EXPECT_EQ(text("BoardID0", "serialnumber"), "ABCD1234");
}

// A part set is taken only when the whole document it leaves would be taken by the set of the
// whole, and leaves the record of where the document was read as it is: each one that would
// not is refused with the whole's code, and neither the document, its copy nor the image changes. A part set the whole document's checks take is taken.
TEST_F(CompactNode, PartSetsTheWholeDocumentsSetRefusesChangeNothing)
{
    ASSERT_EQ(KaLoSetParam_i32(0, kBaseEepromWrite, 0), ERR_NONE);
    const std::string before = text("BoardID0", "baseeeprom");
    const std::string copy = fileText(masterCopy());
    // Each far more than the board's EEPROM holds, even zipped.
    const std::string large = qn_testing::scrambledDigits(524'000);
    const struct {
        const char* what;
        const char* target;
        const char* item;
        std::string value;
        int refusal;
    } cases[] = {
        {"the board information a text", "BoardID0/baseeeprom", "BoardInfo", "text", ERROR_BASE_EEPROM_READ},
        {"a serial of other letters", "BoardID0/baseeeprom", "BoardInfo/SerialNumber", "abc-x", ERROR_BASE_EEPROM_READ},
        {"another channel count", "BoardID0/baseeeprom", "BoardFeatures/AI", "9", ERROR_DEFAULT_CONFIG_FAILED},
        {"an element the catalogue has not", "BoardID0/baseeeprom/BoardInfo", "Extra", "1",
         ERROR_DEFAULT_CONFIG_FAILED},
        {"a date larger than the image", "BoardID0/baseeeprom", "//SelfCal/Date", large, ERROR_BASEEEPROM_WRITE_ERROR},
        {"a time larger than the image", "BoardID0/baseeeprom", "//SelfCal/Time", large, ERROR_BASEEEPROM_WRITE_ERROR},
        {"a self-calibration date larger than the image", "BoardID0/baseeepromselfcal", "BoardInfo/SelfCal/Date",
         large, ERROR_BASEEEPROM_WRITE_ERROR},
        {"a self-calibration document holding another part", "BoardID0/baseeepromselfcal", "BaseCal", "<BaseCal/>",
         ERROR_DEFAULT_CONFIG_FAILED},
        {"another place the document was read from", "BoardID0/baseeeprom", "Source", "Default", ERR_PARAM_INVALID},
        {"another place the self-calibration document was read from", "BoardID0/baseeepromselfcal", "Source", "R",
         ERR_PARAM_INVALID},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(setXml(c.target, c.item, c.value), c.refusal);
        EXPECT_EQ(text("BoardID0", "baseeeprom"), before);
    }
    EXPECT_EQ(setText("BoardID0", "serialnumber", "zz"), ERROR_BASE_EEPROM_READ);
    EXPECT_EQ(text("BoardID0", "baseeeprom"), before);
    EXPECT_EQ(fileText(masterCopy()), copy);
    EXPECT_EQ(KaLoSetParam_i32(0, kReinitBoard, 0), ERR_NONE);
    EXPECT_EQ(text("BoardID0", "baseeeprom"), before) << "the image as it was";

    EXPECT_EQ(setXml("BoardID0/baseeeprom", "BoardInfo/BaseCal/BaseBoardTemp", "27 degC"), ERR_NONE);
    EXPECT_EQ(setText("BoardID0", "serialnumber", "1A2B"), ERR_NONE);
    EXPECT_EQ(KaLoSetParam_i32(0, kBaseEepromWrite, 0), ERR_NONE);
    EXPECT_NE(fileText(masterCopy()).find("27 degC"), std::string::npos);
}

} // namespace compact_node_eeprom_test
