#pragma once

// An approved client of a command server with the built library behind it, on the simulated
// boards of the library's default configuration.

#include "qorinet_api/server/src/hxcor_api_loader.h"
#include "qorinet_api/server/src/test/command_server_fixture.h"
#include "qorinet_api/server/src/test/library_directories.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace library_command_testing {

using namespace command_server_testing;

class LibraryCommandTest : public CommandServerTest {
protected:
    void SetUp() override
    {
        CommandServerTest::SetUp();
        qorinet_api::QORINetServer::Parts parts = makeParts();
        parts.loadLibrary = [] {
            const int level = qorinet_api::hxcorApiLoader::load(QN_HXCOR_API_LIBRARY);
            char target[] = "driver/api/config/simulation";
            char item[] = "mode";
            char value[] = "SIMMODE_FORCE";
            if (level > 0)
                hxcorEntryPoints.KaLoSetParamStruct_str(target, item, value);
            return level;
        };
        parts.unloadLibrary = [] { qorinet_api::hxcorApiLoader::unload(); };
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

    // The reply; a call may run a while (the checks of every board), so the client waits up to
    // a minute.
    Frame reply(uint16_t command, const std::vector<uint8_t>& payload)
    {
        EXPECT_GT(session.client->send(command, payload), 0);
        Frame answer = session.client->receive(300);
        EXPECT_GT(answer.result, 0) << "no reply";
        EXPECT_EQ(answer.command, static_cast<uint32_t>(command | qorinet_api::kReplyBit));
        return answer;
    }
    // The reply's result code.
    int32_t ask(uint16_t command, const std::vector<uint8_t>& payload)
    {
        return static_cast<int32_t>(reply(command, payload).u32(0));
    }

    qn_testing::TempDir dir;
    library_testing::ScopedLibraryDirectories directories {dir};
    Approval session;
};

// The document of a text command: its target, its item and, for a set, its value, each as the
// document spells it.
inline std::vector<uint8_t> textRequest(const std::string& target, const std::string& item, const std::string* value)
{
    std::string xml = "<Cmd><target>" + target + "</target><command>" + item + "</command>";
    if (value != nullptr)
        xml += "<string>" + *value + "</string>";
    return document(xml + "</Cmd>");
}

} // namespace library_command_testing
