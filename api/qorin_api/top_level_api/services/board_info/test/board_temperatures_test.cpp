#include "qorin_api/top_level_api/services/board_info/board_temperatures.h"

#include "qorin_api/low_level_api/board/board_backends.h"
#include "qorin_api/top_level_api/services/board_files/test/listing_environment.h"
#include "qorin_api/top_level_api/services/board_info/test/board_info_fixture.h"
#include "qorin_api/top_level_api/services/board_info/test/board_row_test_support.h"
#include "qorin_api/model/result_codes/api_error_code.h"

#include <gtest/gtest.h>

#include <map>

namespace board_temperatures_test {

// Temperatures by kind; a kind it does not hold answers as an undescribed device.
class FakeTemperatureAccess : public sensors::IfTemperatureAccess {
public:
    int32_t getTemperature(int32_t kind, double* value) override
    {
        asked.push_back(kind);
        const auto found = readings.find(kind);
        if (found == readings.end())
            return ERR_FUNCTION_NOT_VALID_FOR_BOARD;
        *value = found->second.first;
        return found->second.second;
    }
    std::map<int32_t, std::pair<double, int32_t>> readings; // kind -> value, result
    std::vector<int32_t> asked;
};

// Board 1 of a type with connector panel, board 2 of one without; both with the fake access
// unless a test takes it away.
class BoardTemperatureTargets : public board_info_test::BoardInfoFixture {
protected:
    BoardTemperatureTargets() : listings_(board_files_test::readTestData("board_listing.xml"), "")
    {
        table.record(1).m_base_model = 0x0A000002;
        table.record(2).m_base_model = 0x0A000001;
        setAccess(1, access);
        setAccess(2, access);
    }

    static void setAccess(int board, std::shared_ptr<FakeTemperatureAccess> fake)
    {
        BackendFactories factories = defaultBackendFactories();
        if (fake)
            factories.temperatureAccess = [fake](int) { return fake; };
        auto backends = std::make_shared<QorinBoardBackends>(std::make_shared<QorinBackendsInjector>(factories));
        backends->createAll(board);
        BoardInfoFixture::board(board).setBackends(backends);
    }

    board_files_test::ListingEnvironment listings_;
    std::shared_ptr<FakeTemperatureAccess> access = std::make_shared<FakeTemperatureAccess>();
};

TEST_F(BoardTemperatureTargets, ReadingsAsCelsiusText)
{
    struct Case {
        const char* item;
        int32_t kind;
        double value;
        int32_t result;
        const char* answer;
    };
    const Case cases[] = {
        {"BaseTemp", 0, 41.25, 0, "41.25"},
        {"BaseTemp", 0, 7.5, 0, "7.50"},
        {"BaseTemp", 0, -3.5, 0, "-3.50"},
        {"CPUTemp", 3, 48.5, 0, "48.50"},
        {"FpgaTemp", 2, 100.126, 0, "100.13"},
        {"ConTemp", 1, 30.0, 0, "30.00"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.answer);
        access->readings = {{c.kind, {c.value, c.result}}};
        EXPECT_EQ(text("BoardId1", c.item), c.answer);
        EXPECT_EQ(access->asked.back(), c.kind);
    }
}

TEST_F(BoardTemperatureTargets, FailuresAndBoardsWithoutSensors)
{
    access->readings = {{0, {20.0, 0}}};
    std::string sval = "caller";
    EXPECT_EQ(board_rows::boardGetter("FpgaTemp")(1, 0, sval), ERR_FUNCTION_NOT_VALID_FOR_BOARD) << "no FPGA device described";
    EXPECT_EQ(sval, "0.00");
    access->readings = {{0, {12.5, 100102}}};
    EXPECT_EQ(board_rows::boardGetter("BaseTemp")(1, 0, sval), 100102) << "a failed read gives its code";
    EXPECT_EQ(sval, "12.50");
    access->readings = {{3, {1.0, -7}}};
    EXPECT_EQ(board_rows::boardGetter("CPUTemp")(1, 0, sval), -7) << "a warning";

    sval = "caller";
    EXPECT_EQ(GetConBoardTemperature_Str(2, 0, sval), ERR_FUNCTION_NOT_VALID_FOR_BOARD) << "no connector panel";
    EXPECT_EQ(sval, "caller");

    setAccess(1, nullptr);
    for (const auto getter : {board_rows::boardGetter("BaseTemp"), board_rows::boardGetter("FpgaTemp"),
                              board_rows::boardGetter("CPUTemp")}) {
        sval = "caller";
        EXPECT_EQ(getter(1, 0, sval), ERR_FUNCTION_NOT_VALID_FOR_BOARD);
        EXPECT_EQ(sval, "caller");
    }
    EXPECT_EQ(GetConBoardTemperature_Str(1, 0, sval), 0) << "a panel without temperature access";
    EXPECT_EQ(sval, "0.00");
}

} // namespace board_temperatures_test
