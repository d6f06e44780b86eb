// The raw rows of the built library's target tables asked by an approved client of the command
// server, with the all-boards selection and board numbers that name no board: every request is
// answered with a code, and the node keeps serving. The rows are those the library's own sweep
// finds in its tables, kept in test/data/raw_rows.txt.

#include "qorinet_api/server/src/hxcor_api_loader.h"
#include "qorinet_api/server/src/test/command_server_fixture.h"
#include "qorinet_api/server/src/test/library_directories.h"

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace node_raw_rows_test {

using namespace command_server_testing;
using qorinet_api::hxcorApiLoader;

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
    std::string xml = "<Cmd><target>" + target + "</target><command>" + row.item + "</command>";
    if (row.set)
        xml += "<string>" + value + "</string>";
    xml += "</Cmd>";
    std::vector<uint8_t> payload(8 + xml.size());
    const auto length = static_cast<uint32_t>(xml.size());
    std::memcpy(payload.data() + 4, &length, sizeof length);
    std::memcpy(payload.data() + 8, xml.data(), xml.size());
    return payload;
}

class NodeRawRows : public CommandServerTest {
protected:
    void SetUp() override
    {
        CommandServerTest::SetUp();
        qorinet_api::QORINetServer::Parts parts = makeParts();
        parts.loadLibrary = [] {
            const int level = hxcorApiLoader::load(QN_HXCOR_API_LIBRARY);
            char target[] = "driver/api/config/simulation";
            char item[] = "mode";
            char value[] = "SIMMODE_FORCE";
            if (level > 0)
                hxcorEntryPoints.KaLoSetParamStruct_str(target, item, value);
            return level;
        };
        parts.unloadLibrary = [] { hxcorApiLoader::unload(); };
        server = std::make_unique<qorinet_api::QORINetServer>(parameters, std::move(parts));
        server->attachEventQueue(&events);
        ASSERT_EQ(server->startServer(), 0);
        // The node is announced once the driver started its simulated boards.
        bool added = false;
        for (int wait = 0; wait < 24 && !added; ++wait)
            added = waitForEvent(events, qorinet_api::EVENT_GOV_NODE_ADDED);
        ASSERT_TRUE(added);
        session = approved();
    }

    // The reply's result code; a call may run a while (the checks of every board), so the
    // client waits up to a minute.
    int32_t ask(uint16_t command, const std::vector<uint8_t>& payload)
    {
        EXPECT_GT(session.client->send(command, payload), 0);
        Frame reply = session.client->receive(300);
        EXPECT_GT(reply.result, 0) << "no reply";
        EXPECT_EQ(reply.command, static_cast<uint32_t>(command | qorinet_api::kReplyBit));
        return static_cast<int32_t>(reply.u32(0));
    }

    qn_testing::TempDir dir;
    library_testing::ScopedLibraryDirectories directories {dir};
    Approval session;
};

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
