/*
 * Pins what the firmware fake answers and logs with no hardware behind it. The first test takes
 * one object from its start values through storing an image to the end of startup. The second runs
 * a table of calls against a single object and compares the log text of each call, so the rows
 * depend on their order: a getter row reports what an earlier setter row left behind.
 */
#include "qorinet_srv/src/node_firmware_fake.h"

#include "testing/capturing_log_backend.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>

namespace node_firmware_fake_test {

using qorinet_srv::NodeFirmwareFake;
using ::testing::ElementsAre;

TEST(NodeFirmwareFakePanel, FreshStateAndStoredImage)
{
    NodeFirmwareFake fake;
    EXPECT_TRUE(fake.startupMode());
    EXPECT_EQ(fake.getScreen(), 0);
    EXPECT_EQ(fake.getNodeTitle(), "FakeNode");
    EXPECT_EQ(fake.getVersion(), "F.A.K.E");
    EXPECT_EQ(fake.getNodeSyncState(), 0);
    // Holds one byte beforehand, so the empty result shows that the read replaces the caller's
    // content. With nothing stored the call still returns 0.
    std::vector<uint8_t> image {9};
    EXPECT_EQ(fake.readEnclosureInfo(image), 0);
    EXPECT_TRUE(image.empty());

    std::vector<uint8_t> stored(512);
    stored[17] = 0xAB;
    fake.storeEnclosureInfo(stored);
    EXPECT_EQ(fake.readEnclosureInfo(image), 0);
    EXPECT_EQ(image, stored);
    fake.startupFinished();
    EXPECT_FALSE(fake.startupMode());
}

TEST(NodeFirmwareFakePanel, EachCallLogsItsRecord)
{
    // Must exist before the fake, whose constructor already writes a record.
    qn_testing::CapturingLogBackend log;
    NodeFirmwareFake fake;
    struct Case {
        std::function<void()> act;
        std::string record;
    };
    // Numbers are logged in unsigned 32-bit form: -1 appears as 4294967295 and -2 as 4294967294.
    // getScreen has to come before the showNodeState rows to read back the -1, and startupMode
    // reports TRUE because no row ends the startup.
    const std::vector<Case> cases = {
        {[&] { fake.setLog(true); }, "setLog called with TRUE"},
        {[&] { fake.startupStep(60); }, "startupStep called with60"},
        {[&] { fake.setScreen(-1); }, "setScreen called with 4294967295"},
        {[&] { fake.getScreen(); }, "getScreen called returns 4294967295"},
        {[&] { fake.showNodeState(2); }, "setScreen called with MEASURMENT"},
        {[&] { fake.showNodeState(7); }, "setScreen called with UNKNOWN"},
        {[&] { fake.showNodeState(0x100004); }, "setScreen called with GOV_EVENT_SYNC_SLAVE_END"},
        {[&] { fake.setSlotName(2, "AD8"); }, "setScreen called for slot 2 with AD8"},
        {[&] { fake.setSlotStatus(0, "stopped"); }, "setScreen called for slot 0 with stopped"},
        {[&] { fake.setNodeTitle("N1"); }, "setNodeTitle called with N1"},
        {[&] { fake.getNodeTitle(); }, "getNodeTitle called returns N1"},
        {[&] { fake.startupMode(); }, "startupMode called returns TRUE"},
        {[&] { fake.sendServerVersion("6.3.1.45"); }, "sendServerVersion called with 6.3.1.45"},
        {[&] { fake.setWatchdogTimeout(60); }, "setWatchdogTimeout called with 60"},
        {[&] { fake.setNodeID(-2); }, "setNodeID called with 4294967294"},
        {[&] { fake.getVersion(); }, "getVersion called returns F.A.K.E"},
        {[&] { fake.attachEventQueue(nullptr); }, "attachEventQueue called"},
        {[&] {
             int a = 1;
             unsigned b = 2;
             fake.getRuntimeInfo(a, b);
         },
         "getRuntimeInfo called"},
    };
    EXPECT_THAT(log.messages("QNFWFAKE"), ElementsAre("NodeFirmwareFake created"));
    for (const auto& c : cases) {
        log.clear();
        c.act();
        // Compares the whole list under this tag, so a call that wrote a second record would fail
        // as well.
        EXPECT_THAT(log.messages("QNFWFAKE"), ElementsAre(c.record));
    }
    log.clear();
    fake.showIPAddress();
    ASSERT_EQ(log.records().size(), 1u);
    EXPECT_EQ(log.records().front().level, uni::log::UniLogSeverityLevel::INFO);
}

} // namespace node_firmware_fake_test
