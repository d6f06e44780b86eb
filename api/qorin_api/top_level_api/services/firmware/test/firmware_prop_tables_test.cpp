#include "qorin_api/top_level_api/services/firmware/firmware_prop_tables.h"

#include "qorin_api/testing/fake_board_checks.h"
#include "qorin_api/model/result_codes/api_error_code.h"
#include "qorin_api/top_level_api/parameters/param_text/target_parse.h"

#include <gtest/gtest.h>

#include <string>
#include <variant>

namespace firmware_prop_tables_test {

using Call = qn_testing::FakeBoardChecks::Call;

TEST(FirmwarePropTable, CheckRowsForwardBoardItemSubTargetAndText)
{
    qn_testing::FakeBoardChecks checks;
    checks.result = -7;
    checks.text = "<HardwareCheck/>";
    const TargetPart board {0, 3, "BoardId", "boardid"};
    const TargetPart item {61, 0, "bAsE", "Base"};
    const std::pair<const char*, BoardCheck> rows[] = {{"datatransfercheck", BoardCheck::DataTransfer},
                                                       {"I2CCheck", BoardCheck::I2C},
                                                       {"hardwarecheck", BoardCheck::Hardware},
                                                       {"cancheck", BoardCheck::CAN}};
    for (const auto& [name, check] : rows) {
        const PropHandlerEntry* row = ScanPropHandlerTable(FirmwarePropTable, name);
        ASSERT_NE(row, nullptr) << name;
        EXPECT_EQ(row->setter.boardListForm, kListPassed);
        EXPECT_EQ(row->getter.itemListForm, kListPassed);
        checks.sets.clear();
        checks.gets.clear();
        EXPECT_EQ(std::get<PropSetter4>(row->setter.handler)(board, item, name, "run"), -7);
        std::string out;
        EXPECT_EQ(std::get<PropGetter4>(row->getter.handler)(board, item, name, out), -7);
        EXPECT_EQ(out, "<HardwareCheck/>");
        EXPECT_EQ(checks.sets, (std::vector<Call> {{check, 3, 0, "bAsE", "run"}})) << name;
        EXPECT_EQ(checks.gets, (std::vector<Call> {{check, 3, 0, "bAsE", ""}})) << name;
    }
}

TEST(FirmwarePropTable, ChecksAnswerNotImplementedWithoutTheCheckModule)
{
    const PropHandlerEntry* row = ScanPropHandlerTable(FirmwarePropTable, "i2ccheck");
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(std::get<PropSetter4>(row->setter.handler)({}, {}, "i2ccheck", "1"), ERR_FUNCTION_NOT_IMPLEMENTED);
    const PropHandlerEntry* update = ScanPropHandlerTable(FirmwarePropTable, "FWUpdate");
    ASSERT_NE(update, nullptr);
    EXPECT_EQ(update->setter.boardListForm, kListRefused) << "an update goes to one board";
    EXPECT_EQ(ScanPropHandlerTable(FirmwareListPropTable, "FileList")->getter.handlerForm, 1);
}

// The update goes to one board, the check and the revisions to every board of a group with the
// sub-target as written; the directions they lack refuse.
TEST(FirmwarePropTable, FirmwareRowsRefuseTheirMissingDirection)
{
    const TargetPart board {0, 3, "BoardId", "boardid"};
    const TargetPart item {61, 0, "Base", "Base"};
    const struct {
        const char* name;
        bool setRefused;
        int32_t boards;
        int32_t items;
    } cases[] = {
        {"FWUpdate", false, kListRefused, kListRefused},
        {"FWCheck", true, kListExpanded, kListPassed},
        {"FWRevision", true, kListExpanded, kListPassed},
    };
    for (const auto& c : cases) {
        const PropHandlerEntry* row = ScanPropHandlerTable(FirmwarePropTable, c.name);
        ASSERT_NE(row, nullptr) << c.name;
        for (const PropHandlerSlot* slot : {&row->setter, &row->getter}) {
            EXPECT_EQ(slot->handlerForm, 4) << c.name;
            EXPECT_EQ(slot->boardListForm, c.boards) << c.name;
            EXPECT_EQ(slot->boardListExpander, c.boards == kListExpanded ? &GetBoardIndexList : nullptr) << c.name;
            EXPECT_EQ(slot->itemListForm, c.items) << c.name;
            EXPECT_EQ(slot->itemListExpander, nullptr) << c.name;
        }
        if (c.setRefused) {
            EXPECT_EQ(std::get<PropSetter4>(row->setter.handler)(board, item, c.name, "1"), ERR_COMMAND_NOT_ALLOWED);
            continue;
        }
        std::string out = "kept";
        EXPECT_EQ(std::get<PropGetter4>(row->getter.handler)(board, item, c.name, out), ERR_COMMAND_NOT_ALLOWED);
        EXPECT_EQ(out, "kept");
    }
}

} // namespace firmware_prop_tables_test
