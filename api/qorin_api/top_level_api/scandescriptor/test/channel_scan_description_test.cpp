#include "qorin_api/top_level_api/scandescriptor/channel_scan_description.h"

#include "qorin_api/testing/fake_board_access.h"
#include "qorin_api/testing/scoped_device_table.h"
#include "qorin_api/model/result_codes/api_error_code.h"

#include <gtest/gtest.h>

namespace channel_scan_description_test {

constexpr const char* kHead = "<?xml version=\"1.0\" ?><ScanDescriptor><BoardId1><ScanDescription version=\"";
constexpr const char* kTail = "</ScanDescription></BoardId1></ScanDescriptor>";

std::string document(const char* version, const std::string& channels)
{
    return std::string(kHead) + version + "\" scan_size=\"64\" byte_order=\"little_endian\" unit=\"bit\">" + channels +
           kTail;
}

// Board 1 with three AI channels (AI0 and AI2 in the scan, AI1 not), two counters (CNT1 in
// the scan with a sub-channel) and its FPGA type as the property document names it.
class ChannelScanDescription : public ::testing::Test {
protected:
    ChannelScanDescription()
    {
        table[1].ai = 3;
        table[1].cnt = 2;
        descriptor->scanSize = 8;
        descriptor->entries["AI0"] = {ScanDescriptorData("AI0", Analog, 0, 8, 24)};
        descriptor->entries["AI2"] = {ScanDescriptorData("AI2", Analog, 2, 40, 24)};
        ScanDescriptorData counter("CNT1", Counter, 1, 64, 32);
        counter.addChild(ScanDescriptorData("CNT1", CounterSub, 1, 96, 28));
        descriptor->entries["CNT1"] = {counter};
        access[1].scanDescriptors[0] = descriptor;
        setFpga("Legacy");
    }

    void setFpga(const char* type)
    {
        auto doc = std::make_shared<pugi::xml_document>();
        doc->append_child("BoardSetup").append_child("BaseBoard").append_child("FpgaType").text().set(type);
        access[1].propertyDoc = doc;
    }

    int32_t ask(int32_t type, int32_t item, int version, std::string& sval)
    {
        return channelScanDescription(type, TargetPart {0, 1, "BoardId", "boardid"}, TargetPart {type, item, {}, {}},
                                      sval, version);
    }

    qn_testing::ScopedDeviceTable table;
    qn_testing::FakeBoardAccess access;
    std::shared_ptr<qn_testing::FakeScanDescriptor> descriptor = std::make_shared<qn_testing::FakeScanDescriptor>();
};

TEST_F(ChannelScanDescription, ChannelsOfTheTargetInTheirVersion)
{
    const std::string ai0v2 = "<Channel type=\"Analog\" index=\"0\" name=\"AI0\"><Sample offset=\"8\" size=\"24\" /></Channel>";
    const std::string ai2v2 = "<Channel type=\"Analog\" index=\"2\" name=\"AI2\"><Sample offset=\"40\" size=\"24\" /></Channel>";
    struct Case {
        const char* name;
        int32_t type;
        int32_t item;
        int version;
        std::string answer;
    };
    const Case cases[] = {
        {"every AI channel, version 2", 2, TARGET_INDEX_ALL, 2, document("2", ai0v2 + ai2v2)},
        {"version 1 places the 24-bit sample lower", 2, 0, 1,
         document("1", "<Channel type=\"Analog\" index=\"0\" name=\"AI0\"><Sample offset=\"0\" size=\"24\" /></Channel>")},
        {"one channel", 2, 2, 2, document("2", ai2v2)},
        {"a channel without entry", 2, 1, 2, ""},
        {"a channel the board lacks", 2, 3, 2, ""},
        {"a counter with its sub-channel", 3, TARGET_INDEX_ALL, 2,
         document("2", "<Channel type=\"Counter\" index=\"1\" name=\"CNT1\"><Sample offset=\"64\" size=\"32\" />"
                       "<Sample subchannel=\"Counter/Sub\" offset=\"96\" size=\"28\" /></Channel>")},
        {"a type without channels", 8, TARGET_INDEX_ALL, 3, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string sval = "previous";
        EXPECT_EQ(ask(c.type, c.item, c.version, sval), 0);
        EXPECT_EQ(sval, c.answer);
    }
}

TEST_F(ChannelScanDescription, SeveralEntriesOfAChannel)
{
    descriptor->entries["AI0"].push_back(ScanDescriptorData("AI0", Analog, 0, 72, 24));
    std::string sval = "previous";
    EXPECT_EQ(ask(2, 0, 3, sval), 0);
    EXPECT_EQ(sval, document("3", "<Channel type=\"Analog\" index=\"0\" name=\"AI0\"><Sample pos=\"0\" offset=\"8\" "
                                  "size=\"24\" index=\"0\" /><Sample pos=\"1\" offset=\"72\" size=\"24\" index=\"0\" />"
                                  "</Channel>"));
    for (const int version : {1, 2}) {
        sval = "previous";
        EXPECT_EQ(ask(2, TARGET_INDEX_ALL, version, sval), ERR_INTERNAL_ERROR);
        EXPECT_EQ(sval, "previous");
    }
}

TEST_F(ChannelScanDescription, RefusedSelectionsAndAvalonsTwentyFourBitsInVersionOne)
{
    std::string sval = "previous";
    EXPECT_EQ(ask(2, TARGET_INDEX_GROUP, 2, sval), ERR_TARGET_UNKNOWN);
    EXPECT_EQ(channelScanDescription(2, TargetPart {0, TARGET_BOARD_ALL, {}, {}}, TargetPart {2, 0, {}, {}}, sval, 2),
              ERR_TARGET_UNKNOWN);
    EXPECT_EQ(sval, "previous");

    setFpga("avalon");
    EXPECT_EQ(ask(2, 0, 1, sval), ERROR_RESOLUTIONAI_NOT_IMPLEMENTED);
    EXPECT_EQ(sval, "");
    EXPECT_EQ(ask(2, 0, 2, sval), 0) << "version 2 describes it";
    EXPECT_EQ(ask(3, TARGET_INDEX_ALL, 1, sval), 0) << "counters are not refused";
}

} // namespace channel_scan_description_test
