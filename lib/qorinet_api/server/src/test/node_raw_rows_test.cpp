// The raw rows of the built library's target tables asked by an approved client of the command
// server, with the all-boards selection and board numbers that name no board: every request is
// answered with a code, and the node keeps serving. The rows are those the library's own sweep
// finds in its tables, kept in test/data/raw_rows.txt.

#include "qorinet_api/server/src/test/library_command_fixture.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace node_raw_rows_test {

constexpr uint16_t kSetText = 48;
constexpr uint16_t kGetText = 49;

struct Row {
    bool set;
    std::string subTarget;
    std::string item;
};

std::vector<Row> rawRows()
{
    std::vector<Row> rows;
    std::ifstream file(QN_RAW_ROWS_FILE);
    std::string line;
    while (std::getline(file, line)) {
        std::istringstream fields(line);
        Row row;
        std::string direction;
        if (std::getline(fields, direction, '\t') && std::getline(fields, row.subTarget, '\t') &&
            std::getline(fields, row.item)) {
            row.set = direction == "SET";
            rows.push_back(row);
        }
    }
    return rows;
}

std::vector<uint8_t> textRequest(const std::string& target, const Row& row, const std::string& value)
{
    return library_command_testing::textRequest(target, row.item, row.set ? &value : nullptr);
}

using NodeRawRows = library_command_testing::LibraryCommandTest;

TEST_F(NodeRawRows, EveryRawRowIsAnsweredAndTheNodeKeepsServing)
{
    const std::vector<Row> rows = rawRows();
    ASSERT_FALSE(rows.empty()) << QN_RAW_ROWS_FILE;
    for (const Row& row : rows) {
        for (const char* board : {"BoardIdAll", "BoardId128", "BoardId-1"}) {
            const std::string target = std::string(board) + "/" + row.subTarget;
            SCOPED_TRACE(target + " " + row.item);
            for (const char* value : {"", "&lt;EEPROM/&gt;"}) {
                const int32_t result = ask(row.set ? kSetText : kGetText, textRequest(target, row, value));
                EXPECT_STRNE(hxcorEntryPoints.KaLoErrorConstantToString(result), "ERROR_NOT_KNOWN");
                if (!row.set)
                    break;
            }
        }
    }
    // The request that once ended the node, answered as the library answers it.
    const Row read {false, "DeviceEEPROM0", "read"};
    EXPECT_EQ(ask(kGetText, textRequest("BoardIdAll/DeviceEEPROM0", read, "")), 260105);
    const Row write {true, "DeviceEEPROM0", "write"};
    EXPECT_EQ(ask(kSetText, textRequest("BoardIdAll/DeviceEEPROM0", write, "&lt;EEPROM/&gt;")), 260104);
    const Row name {false, "", "BoardName"};
    EXPECT_EQ(ask(kGetText, textRequest("BoardId0", name, "")), 0);
}

} // namespace node_raw_rows_test
