// A client's road to the board configuration of a simulated 7324 dLV through the exported
// interface: read "config", the default configuration, the file saved at close, files named by
// the client.

#include "driver_environment.h"
#include "exported_text.h"

#include "qorin_api/api/hxcor_api.h"
#include "qorin_api/log/data_directories.h"
#include "qorin_api/low_level_api/device_table.h"
#include "qorin_api/model/result_codes/api_error_code.h"

#include <gtest/gtest.h>
#include <pugixml.hpp>

#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace board_config_public_path_test {

namespace fs = std::filesystem;

constexpr int kCmdOpenBoard = 1;
constexpr int kCmdCloseBoard = 2;
// This command and the ones below it are sent by the reset test alone; the other tests only open
// and close boards.
constexpr int kCmdResetBoard = 3;
constexpr int kCmdUpdateParamAll = 16;
constexpr int kCmdBuffer0BlockSize = 0x600;
constexpr int kCmdBuffer0BlockCount = 0x601;

using driver_test::getText;
using driver_test::setText;
using driver_test::text;

// Every test starts with board 0 open on a fresh fixture object and ends by shutting the driver
// down, so settings made by one test are not meant to reach the next.
class BoardConfigPublicPath : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The driver reports simulated boards as a negative count, so a positive count or zero
        // stops the test before its body runs. TearDown still follows a fatal failure here.
        int boards = 0;
        ASSERT_EQ(KaLoDriverInit(&boards), ERR_NONE);
        ASSERT_LT(boards, 0) << "simulated boards";
        ASSERT_EQ(KaLoSetParam_i32(0, kCmdOpenBoard, 0), ERR_NONE);
    }
    void TearDown() override { EXPECT_EQ(KaLoDriverDeInit(), ERR_NONE); }

    // Turns a getter that fills a reference into an expression, so a path can be built in one line
    // from any of the directory getters.
    static std::string directory(int32_t (*get)(std::string&))
    {
        std::string path;
        get(path);
        return path;
    }

    // The trace lines (commands at level 3, device calls at level 2) of the call.
    std::vector<std::string> traced(const std::function<void()>& call)
    {
        const fs::path devLog = env.host() / "trace.log";
        log_test::setUp({}, 0, devLog, 0);
        // The level is raised only around the call, so commands a test sends before or after it do
        // not appear among the returned lines.
        uni::log::setLogLevel(uni::log::LogKernelCalls);
        call();
        // Flushed before the file is read back, so that lines the log still holds are not missing
        // from the result.
        uni::log::flush();
        uni::log::setLogLevel(uni::log::LogOff);
        return log_test::messages(devLog);
    }
    // The first line at or after `from` that holds the text; lines.size() when none does.
    static size_t findFrom(const std::vector<std::string>& lines, size_t from, const std::string& text)
    {
        // The search includes the line at `from` itself, and a start at or past the end simply
        // answers lines.size().
        for (size_t i = from; i < lines.size(); ++i) {
            if (lines[i].find(text) != std::string::npos)
                return i;
        }
        return lines.size();
    }
    static size_t countContaining(const std::vector<std::string>& lines, const std::string& text)
    {
        // Counts lines, not occurrences: a line that holds the text twice counts once.
        return static_cast<size_t>(
            std::count_if(lines.begin(), lines.end(), [&](const std::string& line) { return line.find(text) != std::string::npos; }));
    }

    // A member, so it is built before SetUp initialises the driver and destroyed only after
    // TearDown has shut it down.
    driver_test::DriverEnvironment env;
};

TEST_F(BoardConfigPublicPath, TheDefaultConfigurationTouchesNoRegister)
{
    std::string first;
    const auto lines = traced([&] { first = text("BoardId0", "defaultconfig"); });
    // Without this check an empty trace would satisfy the zero count of register writes below.
    EXPECT_GT(countContaining(lines, "Entering "), 0U) << "the trace ran";
    EXPECT_EQ(countContaining(lines, "Entering DevRegisterWrite"), 0U);
}

TEST_F(BoardConfigPublicPath, ConfigReadsTheBoardsSettings)
{
    pugi::xml_document config;
    // pugixml copies the text it parses, so the temporary string may go at the end of this
    // statement.
    ASSERT_TRUE(config.load_string(text("BoardId0", "config").c_str()));
    const pugi::xml_node root = config.child("Configuration");
    EXPECT_STREQ(root.first_child().name(), "Acquisition");
    // A missing element gives an empty node whose value is an empty string, so a wrong path along
    // the chain fails the comparison instead of crashing.
    EXPECT_STREQ(root.child("Acquisition").child("AcqProp").child("SampleRate").child_value(), "1000");
    EXPECT_STREQ(root.child("Channel").child("AI0").child("Mode").child_value(), "Voltage");
    EXPECT_STREQ(root.child("BoardInfo").child("BoardName").child_value(), "QORIN-7324-dLV");
}

TEST_F(BoardConfigPublicPath, TheDefaultConfigurationIsComputedWithoutChangingTheBoard)
{
    // Moves one setting off its default of True. If computing the default configuration applied it
    // to the board, the comparison with `before` would show the change.
    ASSERT_EQ(setText("BoardId0/AI0", "Used", "False"), ERR_NONE);
    const std::string before = text("BoardId0", "config");
    const std::string first = text("BoardId0", "defaultconfig");
    EXPECT_EQ(text("BoardId0", "defaultconfig"), first);
    EXPECT_EQ(text("BoardId0", "config"), before) << "no setting changed";
    // Checks only that AI0 appears with Used as its first item; the value is left open.
    EXPECT_NE(first.find("<AI0><Used>"), std::string::npos) << first;
}

TEST_F(BoardConfigPublicPath, TheConfigurationIsSavedAtClose)
{
    // A value that differs from the default, so that the saved file and the defaults can be told
    // apart after the board is opened again.
    ASSERT_EQ(setText("BoardId0/AI0", "Used", "False"), ERR_NONE);
    ASSERT_EQ(KaLoSetParam_i32(0, kCmdCloseBoard, 0), ERR_NONE);
    const fs::path saved = fs::path(directory(&uni::getSystemXmlDirectory)) / "Board0_Config.XML";
    struct stat info {};
    ASSERT_EQ(::stat(saved.c_str(), &info), 0);
    // The mask drops the file type bits and keeps the permissions: the owner may write, everyone
    // may read.
    EXPECT_EQ(info.st_mode & 0777, 0644U);

    ASSERT_EQ(KaLoSetParam_i32(0, kCmdOpenBoard, 0), ERR_NONE);
    // Opening does not bring the saved settings back by itself; the saved False is only readable
    // as "lastconfig" until it is loaded below.
    EXPECT_EQ(text("BoardId0/AI0", "Used"), "True") << "the open applied the defaults";
    std::string last;
    EXPECT_EQ(getText("BoardId0", "lastconfig", last), ERR_NONE);
    EXPECT_NE(last.find("<Used>False</Used>"), std::string::npos);
    // Setting "lastconfig" loads what the close saved: Used goes from the True of the open back to
    // False.
    EXPECT_EQ(setText("BoardId0", "lastconfig", ""), ERR_NONE);
    EXPECT_EQ(text("BoardId0/AI0", "Used"), "False");
}

// The reference output reads back the real value of its step (0.99987 V), which loads rounded up
// to the nominal step it stands for: that warning is the load's only remark.
TEST_F(BoardConfigPublicPath, AConfigurationLoadsBackAsItWasRead)
{
    ASSERT_EQ(setText("BoardId0/AI0", "Used", "False"), ERR_NONE);
    const std::string own = text("BoardId0", "config");
    EXPECT_EQ(setText("BoardId0", "config", own), WARNING_AREF_VALUE_ADJUSTED);
    pugi::xml_document results;
    ASSERT_TRUE(results.load_string(text("BoardId0", "configresult").c_str()));
    std::vector<std::string> remarks;
    // Selects elements with a text of their own other than OK, so elements that merely group
    // others are skipped. Each remark is written as parent/name and text, for example ARef0/Value
    // followed by its warning.
    for (const pugi::xpath_node& remark : results.select_nodes("//*[text() and text() != 'OK']"))
        remarks.push_back(std::string(remark.node().parent().name()) + "/" + remark.node().name() + " " +
                          remark.node().child_value());
    // Compares the whole list, so a second remark from any other setting fails the test as well.
    EXPECT_EQ(remarks, std::vector<std::string> {"ARef0/Value Warning -301211, WARNING_AREF_VALUE_ADJUSTED (-301211)"});
    EXPECT_EQ(text("BoardId0", "config"), own) << "built, loaded and built again";
    EXPECT_EQ(text("BoardId0/AI0", "Used"), "False");
}

// Read for all boards, the configurations come as one document, an element for each board; a
// configuration is set on one board (for all boards it is refused before any board changes),
// so the node's document loads back board by board.
TEST_F(BoardConfigPublicPath, TheNodesConfigurationLoadsBackBoardByBoard)
{
    const std::string own = text("BoardId0", "config");
    const std::string node = text("BoardIdAll", "config");
    // The document read for all boards is not accepted for all boards; the next line checks that
    // the refusal came before any setting was changed.
    EXPECT_EQ(setText("BoardIdAll", "config", node), ERR_INVALID_BOARD_NO);
    EXPECT_EQ(text("BoardIdAll", "config"), node) << "no board changed";

    pugi::xml_document document;
    ASSERT_TRUE(document.load_string(node.c_str()));
    // The node's document wraps each board's configuration in a lower-case config element and an
    // element named after the board. Only the inner Configuration is what a single board loads.
    const pugi::xml_node first = document.child("config").child("BoardId0").child("Configuration");
    ASSERT_TRUE(first);
    std::ostringstream configuration;
    // Prints just this subtree, without the wrapping elements and without added indentation or
    // line breaks.
    first.print(configuration, "", pugi::format_raw);
    EXPECT_EQ(setText("BoardId0", "config", configuration.str()), WARNING_AREF_VALUE_ADJUSTED) << "as its own";
    EXPECT_EQ(text("BoardId0", "config"), own);
}

// The configuration of a board of another family (board 10's) loads onto board 0 setting by
// setting, by its text and by the file its close saved: what board 0 takes stays applied, and the
// load answers the refusal of the setting that failed last, which its load result names.
TEST_F(BoardConfigPublicPath, AnotherBoardsConfigurationAnswersTheRefusalOfItsSetting)
{
    const std::string own = text("BoardId0", "config");
    ASSERT_EQ(KaLoSetParam_i32(10, kCmdOpenBoard, 0), ERR_NONE);
    const std::string other = text("BoardId10", "config");
    // Closing board 10 writes the file that the second round loads; its text was read just before,
    // while the board was still open.
    ASSERT_EQ(KaLoSetParam_i32(10, kCmdCloseBoard, 0), ERR_NONE);
    const fs::path saved = fs::path(directory(&uni::getSystemXmlDirectory)) / "Board10_Config.XML";
    ASSERT_TRUE(fs::is_regular_file(saved));
    for (const bool byFile : {false, true}) {
        SCOPED_TRACE(byFile ? "by file" : "by text");
        // Puts board 0 back to its own settings before each round. Otherwise the Slave mode left
        // by the first round would make the checks of the second pass without a load.
        ASSERT_EQ(setText("BoardId0", "config", own), WARNING_AREF_VALUE_ADJUSTED);
        ASSERT_EQ(text("BoardId00/AcqProp", "OperationMode"), "Master");
        EXPECT_EQ(byFile ? setText("BoardId0", "configfile", saved.string()) : setText("BoardId0", "config", other),
                  ERROR_AI_LPFILTER_VAL_NOT_VALID);
        const std::string results = text("BoardId0", "configresult");
        EXPECT_NE(results.find("<lpfilter_val>Error 121412, ERROR_AI_LPFILTER_VAL_NOT_VALID"), std::string::npos)
            << results;
        // The load answered an error, yet the mode went from Master to Slave: settings that were
        // taken are not rolled back.
        EXPECT_EQ(text("BoardId00/AcqProp", "OperationMode"), "Slave");
        EXPECT_EQ(text("BoardId0/AI0", "lpfilter_type"), "Bessel");
    }
}

TEST_F(BoardConfigPublicPath, TheDefaultConfigurationBringsTheDefaultsBack)
{
    ASSERT_EQ(setText("BoardId0/AI0", "Used", "False"), ERR_NONE);
    EXPECT_EQ(setText("BoardId0", "defaultconfig", ""), ERR_NONE);
    EXPECT_EQ(text("BoardId0/AI0", "Used"), "True");
}

// The reset flushes the analog path with a short acquisition of its own settings and puts the
// board's configuration and buffer geometry back afterwards.
TEST_F(BoardConfigPublicPath, TheResetFlushesTheAnalogPathAndPutsTheConfigurationBack)
{
    ASSERT_EQ(KaLoSetParam_i32(0, kCmdUpdateParamAll, 0), ERR_NONE);
    ASSERT_EQ(setText("BoardId0/AI0", "Used", "False"), ERR_NONE);
    // Cleared so that the value 1 checked at the end can only have been set during the reset.
    deviceRecord(0)->m_config_valid = 0;
    // Computed before the reset, as the text the board's configuration must equal afterwards.
    const std::string defaults = text("BoardId0", "defaultconfig");
    int blockSize = 0;
    int blockCount = 0;
    ASSERT_EQ(KaLoGetParam_i32(0, kCmdBuffer0BlockSize, &blockSize), ERR_NONE);
    ASSERT_EQ(KaLoGetParam_i32(0, kCmdBuffer0BlockCount, &blockCount), ERR_NONE);

    int reset = -1;
    // The traced call returns nothing, so the reset's answer is carried out through a captured
    // variable.
    const auto lines = traced([&] { reset = KaLoSetParam_i32(0, kCmdResetBoard, 0); });
    EXPECT_EQ(reset, ERR_NONE);
    // The expected order: flush settings, buffer geometry, start, free and stop of the
    // acquisition, then configuration, old geometry and timing update. The comma after a number
    // keeps 200 from matching 2000.
    const std::vector<std::string> steps = {
        "Item = 'OperationMode', std::string Var = 'Slave'",
        "Item = 'ExtClk', std::string Var = 'False'",
        "Item = 'ExtTrigger', std::string Var = 'False'",
        "Item = 'SampleRate', std::string Var = '50000'",
        "Target = 'BoardId0/AIAll', std::string Item = 'Used', std::string Var = 'True'",
        "CMD_BUFFER_BLOCK_SIZE,  int nVal = 1000,",
        "CMD_BUFFER_BLOCK_COUNT,  int nVal = 200,",
        "Entering InternalSetParam_i32( int nBoardNo = 0, CMD_START_ACQUISITION",
        "Entering InternalSetParam_i32( int nBoardNo = 0, CMD_BUFFER_FREE_NO_SAMPLE",
        "Entering InternalSetParam_i32( int nBoardNo = 0, CMD_STOP_ACQUISITION",
        "Entering InternalSetParamStruct_str( std::string Target = 'BoardId0', std::string Item = 'config'",
        "CMD_BUFFER_0_BLOCK_SIZE,  int nVal = " + std::to_string(blockSize) + ",",
        "CMD_BUFFER_0_BLOCK_COUNT,  int nVal = " + std::to_string(blockCount) + ",",
        "CMD_UPDATE_PARAM_ACQ_TIMING",
    };
    size_t at = 0;
    for (const std::string& step : steps) {
        // Each search starts at the line where the previous step was found, so steps must appear
        // in this order, though other lines may lie between them and one line may satisfy two
        // neighbouring steps.
        at = findFrom(lines, at, step);
        ASSERT_LT(at, lines.size()) << "in order: " << step;
    }

    // AI0 was set to False before the reset, so equality with the defaults also shows that the
    // reset does not keep the client's own settings.
    EXPECT_EQ(text("BoardId0", "config"), defaults) << "the configuration of the defaults, the flush's settings gone";
    int size = 0;
    int count = 0;
    EXPECT_EQ(KaLoGetParam_i32(0, kCmdBuffer0BlockSize, &size), ERR_NONE);
    EXPECT_EQ(KaLoGetParam_i32(0, kCmdBuffer0BlockCount, &count), ERR_NONE);
    EXPECT_EQ(std::pair(size, count), std::pair(blockSize, blockCount));
    EXPECT_EQ(deviceRecord(0)->m_config_valid, 1) << "the defaults were applied";
}

TEST_F(BoardConfigPublicPath, FilesNamedByTheClient)
{
    // Closing saves the configuration, which gives "lastconfigfile" something to write after the
    // board is open again.
    ASSERT_EQ(KaLoSetParam_i32(0, kCmdCloseBoard, 0), ERR_NONE);
    ASSERT_EQ(KaLoSetParam_i32(0, kCmdOpenBoard, 0), ERR_NONE);
    std::string answer;
    // With a file name given, the configuration goes to that file and the answer stays empty. The
    // name gets the extension .xml and lands in the client's directory, not among the logs.
    EXPECT_EQ(getText("BoardId0", "lastconfigfile", answer, "cfg"), ERR_NONE);
    EXPECT_EQ(answer, "");
    EXPECT_TRUE(fs::is_regular_file(fs::path(directory(&uni::getClientFileDirectory)) / "cfg.xml"));
    EXPECT_FALSE(fs::exists(fs::path(directory(&uni::getLogDirectory)) / "cfg.xml"));
    // Warnings are negative and errors positive, as with -301211 and 121412 above, so this accepts
    // a load that ends in a warning and rejects one that ends in an error.
    EXPECT_LE(setText("BoardId0", "configfile", "cfg.xml"), ERR_NONE) << "what the client wrote it loads";

    std::vector<char> buffer(256);
    EXPECT_EQ(KaLoGetParamStructEx_str("BoardId0", "configfile", "/etc/x", buffer.data(),
                                       static_cast<uint32_t>(buffer.size())),
              ERR_PARAM_INVALID);
    EXPECT_EQ(getText("BoardId0", "defaultconfigfile", answer, "/etc/x"), ERR_PARAM_INVALID);
    // An absolute path is refused as a parameter, for reading and for setting alike, while a plain
    // name that does not exist gets as far as the file lookup and answers a different code.
    EXPECT_EQ(setText("BoardId0", "configfile", "/etc/passwd"), ERR_PARAM_INVALID);
    EXPECT_EQ(setText("BoardId0", "configfile", "missing.xml"), ERROR_CONFIG_FILE_NOT_FOUND);
}

} // namespace board_config_public_path_test
