/*
 * Checks when GetLastConfigFileName accepts a board's saved configuration: the file must exist, be
 * readable as XML and carry the name the board itself reports. That name comes from readBoardName,
 * which is placed in the handler table and reads the fixture's name member through a global
 * pointer, so a test changes the board's identity by assigning to name.
 */
#include "qorin_api/top_level_api/services/board_config/test/config_fixture.h"

#include "qorin_api/log/data_directories.h"
#include "qorin_api/top_level_api/services/board_reset/default_config.h"

#include <filesystem>
#include <fstream>

namespace board_reset_test::default_config_test {

using board_config_test::ConfigFixture;

std::string* boardName = nullptr;

// A plain function cannot reach the fixture, hence the global pointer, which is valid only while a
// LastConfigFile exists. An empty name stands for a failed read.
int32_t readBoardName(int32_t, int32_t, std::string& out)
{
    out = *boardName;
    return boardName->empty() ? ERR_INTERNAL_ERROR : 0;
}

constexpr PropHandlerEntry kBoardNameRow[] {
    {{}, {1, kListRefused, nullptr, kListRefused, nullptr, PropHandler {&readBoardName}},
     "BoardName", false, false},
    {},
};

class LastConfigFile : public ConfigFixture {
protected:
    LastConfigFile() { boardName = &name; }
    ~LastConfigFile() override { boardName = nullptr; }
    static void save(int board, const std::string& content)
    {
        // The temporary stream is closed at the end of the statement, so the content is on disk
        // before the next call; an earlier file is overwritten.
        std::ofstream(lastConfigFilePath(board)) << content;
    }

    std::string name = "7324 dLV";
    ScopedPropHandlerTable nameRow {14, kBoardNameRow};
};

TEST_F(LastConfigFile, NamesTheBoardsFileWhenItHoldsAConfigurationOfThatBoard)
{
    std::string systemXml;
    uni::getSystemXmlDirectory(systemXml);
    EXPECT_EQ(lastConfigFilePath(3), (std::filesystem::path(systemXml) / "Board3_Config.XML").string());

    // Starts non-empty to show that an unsuccessful call clears the path.
    std::string path = "old";
    EXPECT_EQ(GetLastConfigFileName(3, path), WARNING_LAST_CONFIG_NOT_FOUND) << "no file";
    EXPECT_EQ(path, "");
    save(3, "<Configuration><BoardInfo><BoardName>\n 7324 dLV \n</BoardName></BoardInfo></Configuration>");
    EXPECT_EQ(GetLastConfigFileName(3, path), 0) << "white space around the name does not count";
    EXPECT_EQ(path, lastConfigFilePath(3));

    name = "8652";
    EXPECT_EQ(GetLastConfigFileName(3, path), WARNING_LAST_CONFIG_NOT_FOUND) << "another board's file";
    name = "";
    EXPECT_EQ(GetLastConfigFileName(3, path), ERR_INTERNAL_ERROR) << "the board's name cannot be read";
    name = "7324 dLV";
    // A file without a name and, below, one that is cut off count as not found, not as errors.
    save(3, "<Configuration><BoardInfo/></Configuration>");
    EXPECT_EQ(GetLastConfigFileName(3, path), WARNING_LAST_CONFIG_NOT_FOUND);
    save(3, "<Configuration>");
    EXPECT_EQ(GetLastConfigFileName(3, path), WARNING_LAST_CONFIG_NOT_FOUND);
}

} // namespace board_reset_test::default_config_test
