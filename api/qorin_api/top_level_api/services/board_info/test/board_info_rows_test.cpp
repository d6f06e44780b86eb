#include "qorin_api/top_level_api/services/board_info/board_info_rows.h"

#include "qorin_api/log/api_trace.h"
#include "qorin_api/testing/bus_board_fixture.h"
#include "qorin_api/top_level_api/services/board_info/test/board_info_fixture.h"
#include "qorin_api/top_level_api/chips/bus_api/api_main_uart.h"
#include "qorin_api/model/result_codes/api_error_code.h"
#include "qorin_api/top_level_api/src/document_cache.h"

#include <gtest/gtest.h>

namespace board_info_rows_test {

// Every reading of the clock moves it on by `clockStep` milliseconds.
int clockNow = 0;
int clockStep = 10;
int steppedClock()
{
    const int now = clockNow;
    clockNow += clockStep;
    return now;
}

class ReadUart : public ::testing::Test {
protected:
    ReadUart() : previousClock_(uni::setSteadyMsSource(&steppedClock)) {}
    ~ReadUart() override { uni::setSteadyMsSource(previousClock_); }

    static int read(std::string& out)
    {
        out = "caller";
        return InternalGetParamStruct_str("BoardId0", "ReadUart", out);
    }

    log_test::LogEnvironment logs;
    qn_testing::BusBoardFixture fx;
    ScopedPropHandlerTable table_ {14, boardInfoPropTable()};
    uni::SteadyMsSource previousClock_;
};

TEST_F(ReadUart, OneLineOrTheCodeOfTheLastReadAfterAQuarterSecond)
{
    std::string line;
    clockNow = 0;
    EXPECT_EQ(read(line), ERR_UART_NOT_STARTED) << "the code of the last read";
    EXPECT_GE(clockNow, 250);

    ASSERT_EQ(InternalOpenDmaUart(0), ERR_NONE);
    ASSERT_EQ(InternalStartDmaUart(0, -1), ERR_NONE);
    for (const char c : std::string("$GPGGA\r"))
        fx.uart->produce(static_cast<uint8_t>(c));
    EXPECT_EQ(read(line), ERR_NONE);
    EXPECT_EQ(line, "$GPGGA\r");

    clockNow = 0;
    EXPECT_EQ(read(line), ERR_INTERNAL_ERROR) << "no data: the reads time out";
    EXPECT_GE(clockNow, 250);
    EXPECT_LE(clockNow, 250 + 100 + 2 * clockStep) << "at most one read of 100 ms after the deadline";
    EXPECT_EQ(InternalSetParamStruct_str("BoardId0", "ReadUart", "x"), ERR_COMMAND_INVALID);
}

using BoardInfoRows = board_info_test::BoardInfoFixture;

TEST_F(BoardInfoRows, ConfigurationResultAndPropertyDocument)
{
    std::string sval = "caller";
    EXPECT_EQ(GetBoardConfigResultXML_Str(1, 0, sval), ERROR_CONFIG_RESULT_NULL);
    EXPECT_EQ(GetBoardPropertiesXML_Str(1, 0, sval), ERR_PARAM_INVALID);
    EXPECT_EQ(sval, "caller");

    auto result = std::make_shared<pugi::xml_document>();
    result->append_child("ConfigResult").text().set("OK");
    board(1).setConfigResultDoc(result);
    EXPECT_EQ(text("BoardId1", "configresult"), "<?xml version=\"1.0\"?><ConfigResult>OK</ConfigResult>");

    auto properties = std::make_shared<pugi::xml_document>();
    properties->load_string("<Properties><Variable>1</Variable><A/><Variable>2</Variable></Properties>");
    board(1).setPropertyDoc(properties);
    EXPECT_EQ(text("BoardId1", "boardproperties"),
              "<?xml version=\"1.0\"?><Properties><A /><Variable>2</Variable></Properties>");
    EXPECT_EQ(properties->document_element().first_child().name(), std::string("Variable")) << "a copy is changed";
}

TEST_F(BoardInfoRows, TheConfigurationDirectory)
{
    DocumentCache::CreateInstance();
    std::string expected;
    DocumentCache::apiConfig();
    expected = DocumentCache::dataDirectory();
    EXPECT_EQ(text("system/config", "x"), expected);
    DocumentCache::DestroyInstance();
    std::string sval = "caller";
    EXPECT_EQ(GetApiPath_Str(TargetPart {}, TargetPart {26, 0, "other", "other"}, "x", sval), ERR_PARAM_INVALID);
    EXPECT_EQ(GetApiPath_Str(TargetPart {}, TargetPart {26, 0, "config", "config"}, "x", sval), 0);
    EXPECT_EQ(sval, "") << "no document cache";
}

} // namespace board_info_rows_test
