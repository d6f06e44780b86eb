#include "qorin_api/model/result_codes/api_error_code.h"
#include "qorin_api/testing/log_test_support.h"

#include "di_board_fixture.h"
#include "di_row_test_support.h"

#include <string>
#include <vector>

namespace di_trace_test {

// The developer log of the DI rows' calls, at the level that writes every setter's entry.
class DiTrace : public di_test::DiBoard {
protected:
    DiTrace()
    {
        log_test::setUp(cmdLog, 0, devLog, 0);
        uni::log::setLogLevel(3);
    }

    log_test::LogEnvironment env;
    std::filesystem::path cmdLog = env.dir / "cmd.log";
    std::filesystem::path devLog = env.dir / "dev.log";
};

std::string entryLine(const char* function, int channel)
{
    return std::string("Entering ") + function + "( int nBoardNo = 0, int nChannelNo = " + std::to_string(channel) +
           ", BOARD_DI_CHANNEL_PROP DiChnProp = {...},) : ";
}

std::string exitLine(const char* function)
{
    return std::string("... exiting ") + function + ".";
}

// The entry lines keep the names of the setters the rows replaced; a raised threshold is the
// threshold setter's call within the retrigger's.
TEST_F(DiTrace, SettersKeepTheirEntryLines)
{
    *prop_util::getChannelModeProperty(board(), 2, PropChannelDIO, "DI", "threshold")->attributes["ProgMax"] =
        ValueVariant("10");
    channelAt(2).Threshold = 2.0F;
    EXPECT_EQ(di_rows::setter("retrigger")(0, 2, "3"), WARNING_DI_THRESHOLD_ADJUSTED);
    EXPECT_EQ(di_rows::setter("Used")(0, 1, "True"), 0);
    EXPECT_EQ(di_rows::setter("direction")(0, 1, "input"), 0);
    // The text is read before the setter is entered.
    EXPECT_EQ(di_rows::setter("filter")(0, 1, "fast"), ERROR_DI_FILTER_NOT_VALID);
    const std::vector<std::string> expected {
        entryLine("SetChannelPropDiReTrigger", 2), entryLine("SetChannelPropDiThreshold", 2),
        exitLine("SetChannelPropDiThreshold"),     exitLine("SetChannelPropDiReTrigger"),
        entryLine("SetChannelPropDiUsed_Str", 1),  exitLine("SetChannelPropDiUsed_Str"),
        entryLine("SetChannelPropDiDirection", 1), exitLine("SetChannelPropDiDirection"),
    };
    // The helpers they call (AdjustFloatToHigher ...) trace their own entries.
    std::vector<std::string> lines;
    for (const std::string& line : log_test::messages(devLog))
        if (line.find("ChannelPropDi") != std::string::npos)
            lines.push_back(line);
    EXPECT_EQ(lines, expected);
}

} // namespace di_trace_test
