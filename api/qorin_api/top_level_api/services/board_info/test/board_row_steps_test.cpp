#include "board_info_fixture.h"

#include "qorin_api/log/data_directories.h"
#include "qorin_api/model/result_codes/api_error_code.h"
#include "qorin_api/top_level_api/parameters/sim_config/api_configuration.h"
#include "xml_wrapper/xpugi_document.h"

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

namespace board_row_steps_test {

using BoardRowSteps = board_info_test::BoardInfoFixture;

XmlDocumentPtr documentOf(const std::string& text)
{
    auto document = std::make_shared<pugi::xml_document>();
    EXPECT_TRUE(document->load_string(text.c_str())) << text;
    return document;
}

std::filesystem::path logFile(const char* name)
{
    std::string directory;
    uni::getLogDirectory(directory);
    return std::filesystem::path(directory) / name;
}

void writeLogFile(const char* name, const std::string& text)
{
    std::ofstream(logFile(name)) << text;
}

// Each row of the virtual targets answers the document its build kept, and refuses a GET of the
// key it is built from.
TEST_F(BoardRowSteps, VirtualTargetsAnswerTheirOwnDocument)
{
    ApiRuntimeSettings& documents = apiRuntimeSettings();
    const struct {
        const char* target;
        const char* item;
        pugi::xml_document* document;
    } cases[] = {
        {"virtualboard", "properties", &documents.virtualBoardProperties},
        {"virtualboard", "config", &documents.virtualBoardConfigXml},
        {"virtualboard", "firmware", &documents.virtualBoardFirmwareCheck},
        {"virtualboard", "hardwarecheck", &documents.virtualBoardCheckResult},
        {"virtualenclosure", "properties", &documents.virtualEnclosureProperties},
    };
    for (const auto& c : cases) {
        const std::string root = std::string("<") + c.item + c.target + " />";
        c.document->load_string(root.c_str());
    }
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.target) + " " + c.item);
        EXPECT_EQ(text(c.target, c.item), std::string("<?xml version=\"1.0\"?><") + c.item + c.target + " />");
        c.document->reset();
    }
    std::string out;
    for (const char* target : {"virtualboard", "virtualenclosure"})
        EXPECT_EQ(get(target, "key", out), ERR_COMMAND_NOT_ALLOWED) << target;
    EXPECT_EQ(get("virtualboard", "selftest", out), ERR_COMMAND_NOT_ALLOWED);
}

// An EEPROM file the client names is taken, or refused, as the same document set as a text:
// a connector document without the connector model its image needs is refused either way, and
// the board keeps its documents.
TEST_F(BoardRowSteps, EepromFilesAreTakenAsTheSameTextWouldBe)
{
    board(0).setConEepromXml(documentOf("<ConEEPROM><Tag>old</Tag></ConEEPROM>"), 4);
    EXPECT_EQ(set("BoardId0", "coneepromfile", ""), ERR_PARAM_INVALID);
    EXPECT_EQ(set("BoardId0", "coneepromfile", "/etc/con"), ERR_PARAM_INVALID) << "outside the data directories";
    EXPECT_EQ(set("BoardId0", "coneepromfile", "missing.xml"), ERROR_BASE_EEPROM_READ);
    const std::string tagged = "<ConEEPROM><Tag>new</Tag></ConEEPROM>";
    writeLogFile("con.xml", tagged);
    EXPECT_EQ(set("BoardId0", "coneepromfile", "con.xml"), ERROR_BASE_EEPROM_READ);
    EXPECT_EQ(set("BoardId0", "coneeprom", tagged), ERROR_BASE_EEPROM_READ);
    EXPECT_NE(xpugi::toString(*board(0).getConEepromXml(), false).find("<Tag>old</Tag>"), std::string::npos);
    EXPECT_EQ(board(0).getBaseEepromXml(), nullptr) << "the base document is not touched";
    EXPECT_EQ(set("BoardIdAll", "coneepromfile", "con.xml"), ERR_INVALID_BOARD_NO) << "one board at a time";
}

// The configuration result goes into the named file in the client folder, the name is emptied;
// without a document the result's own code answers.
TEST_F(BoardRowSteps, TheConfigurationResultIntoAFile)
{
    board(1).setConfigResultDoc(nullptr);
    std::string answer;
    EXPECT_EQ(get("BoardId1", "configresultfile", answer, "result"), ERROR_CONFIG_RESULT_NULL);
    EXPECT_EQ(get("BoardId0", "configresultfile", answer, "result"), 0) << "a board keeps an empty document";
    EXPECT_EQ(answer, "");
    std::string client;
    uni::getClientFileDirectory(client);
    EXPECT_TRUE(std::filesystem::is_regular_file(std::filesystem::path(client) / "result.xml"));
    EXPECT_FALSE(std::filesystem::exists(logFile("result.xml")));
}

} // namespace board_row_steps_test
