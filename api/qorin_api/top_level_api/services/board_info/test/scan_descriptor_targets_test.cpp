#include "qorin_api/top_level_api/services/board_info/scan_descriptor_targets.h"

#include "qorin_api/testing/fake_board_access.h"
#include "qorin_api/top_level_api/services/board_info/test/board_info_fixture.h"
#include "qorin_api/model/result_codes/api_error_code.h"

#include <gtest/gtest.h>

#include <map>
#include <stdexcept>

namespace scan_descriptor_targets_test {

// What the channel groups answer, by target type: results taken in turn (the last one stays),
// the text, and the items asked.
struct GroupScript {
    std::vector<int> results {0};
    std::string text;
    bool throws = false;
    std::vector<std::string> asked;
};
std::map<int32_t, GroupScript> groups;

template <int32_t Type>
int32_t groupAnswer(const TargetPart&, const TargetPart& item, const std::string& name, std::string& out)
{
    GroupScript& script = groups[Type];
    EXPECT_EQ(item.nNo, TARGET_INDEX_ALL);
    script.asked.push_back(name);
    if (script.throws)
        throw std::runtime_error("group failed");
    const int result = script.results.front();
    if (script.results.size() > 1)
        script.results.erase(script.results.begin());
    if (result <= 0)
        out = script.text;
    return result;
}

template <int32_t Type>
constexpr std::array<PropHandlerEntry, 2> kGroupRows {{
    {{}, {4, kListPassed, nullptr, kListPassed, nullptr, &groupAnswer<Type>}, "", false, true},
    {},
}};

std::string groupText(const std::string& channels)
{
    return "<ScanDescriptor><BoardId1><ScanDescription version=\"9\">" + channels +
           "</ScanDescription></BoardId1></ScanDescriptor>";
}

std::string description(const char* version, const char* buffer, const char* direction, const char* size,
                        const std::string& channels)
{
    return std::string("<?xml version=\"1.0\"?><ScanDescriptor><BoardId1><ScanDescription version=\"") + version +
           "\" buffer=\"" + buffer + "\" buffer_direction=\"" + direction + "\" scan_size=\"" + size +
           "\" byte_order=\"little_endian\" unit=\"bit\">" + channels + "</ScanDescription></BoardId1></ScanDescriptor>";
}

// Board 1 with a 40-byte scan in buffer 0 and an outgoing 8-byte scan in buffer 1 holding AI0
// and AI2 of its three AI channels; the four channel groups answer what the test scripts.
class ScanDescriptorTargets : public board_info_test::BoardInfoFixture {
protected:
    ScanDescriptorTargets()
    {
        groups.clear();
        groups[2].text = groupText("<Channel a=\"1\"/><channel a=\"x\"/><Other/><Channel a=\"2\"/>");
        groups[9].text = groupText("<Channel a=\"3\"/>");
        install(2, kGroupRows<2>);
        install(3, kGroupRows<3>);
        install(8, kGroupRows<8>);
        install(9, kGroupRows<9>);
        buffer0->scanSize = 40;
        buffer1->scanSize = 8;
        buffer1->bufferDirection = 1;
        buffer1->entries["AI0"] = {ScanDescriptorData("AI0", Analog, 0, 0, 32)};
        buffer1->entries["AI2"] = {ScanDescriptorData("AI2", Analog, 2, 32, 24)};
        board(1).setScanDescriptor(0, buffer0);
        board(1).setScanDescriptor(1, buffer1);
        table.record(1).m_channel_counts.ai = 3;
    }

    static int generic(int32_t board, int32_t item, std::string& sval, int version = 2)
    {
        return GetBoardScanDescriptorGeneric_Str(TargetPart {0, board, {}, {}}, TargetPart {14, item, {}, {}}, "", sval,
                                                 version);
    }

    std::shared_ptr<qn_testing::FakeScanDescriptor> buffer0 = std::make_shared<qn_testing::FakeScanDescriptor>();
    std::shared_ptr<qn_testing::FakeScanDescriptor> buffer1 = std::make_shared<qn_testing::FakeScanDescriptor>();
};

TEST_F(ScanDescriptorTargets, ChannelsOfEveryGroupInOneDocument)
{
    groups[8].text = "<ScanDescriptor><BoardId1>"; // not well-formed: left out
    const std::string answer = text("BoardId1", "scandescriptor_v2");
    EXPECT_EQ(answer, description("2", "BUFFER0", "from_qorin_board", "320",
                                  "<Channel a=\"1\" /><Channel a=\"2\" /><Channel a=\"3\" />"));
    EXPECT_EQ(groups[2].asked, (std::vector<std::string> {"ScanDescriptor_v2", "ScanDescriptor_v2"}))
        << "each group asked for its length, then its text";
    EXPECT_EQ(groups[3].asked.size(), 1U) << "an empty group adds nothing";

    for (const char* item : {"scandescriptor_v2/buffer0", "SCANDESCRIPTOR_V2/BUFFER0", "scandescriptor_v2/",
                             "scandescriptor_v2/buffer0/more"})
        EXPECT_EQ(text("BoardId1", item), answer) << item;
    groups[2].asked.clear();
    EXPECT_NE(text("BoardId1", "scandescriptor").find("<ScanDescription version=\"1\" buffer=\"BUFFER0\""),
              std::string::npos);
    EXPECT_EQ(groups[2].asked.front(), "ScanDescriptor");
    EXPECT_NE(text("BoardId1", "scandescriptor_v3").find("version=\"3\""), std::string::npos);
    EXPECT_EQ(groups[2].asked.back(), "ScanDescriptor_v3");
}

TEST_F(ScanDescriptorTargets, TheSecondBufferFromTheBoardsOwnDescriptor)
{
    EXPECT_EQ(text("BoardId1", "scandescriptor_v2/buffer1"),
              description("2", "BUFFER1", "to_qorin_board", "64",
                          "<Channel type=\"Analog\" index=\"0\" name=\"AI0\"><Sample offset=\"0\" size=\"32\" /></Channel>"
                          "<Channel type=\"Analog\" index=\"2\" name=\"AI2\"><Sample offset=\"32\" size=\"24\" /></Channel>"));
    EXPECT_TRUE(groups[2].asked.empty()) << "no group is asked";
    std::string out;
    EXPECT_EQ(get("BoardId1", "scandescriptor_v3/buffer1", out), ERR_TARGET_UNKNOWN);
    EXPECT_EQ(get("BoardId1", "scandescriptor_v2/buffer2", out), ERR_TARGET_UNKNOWN);

    buffer1->entries["AI1"] = {ScanDescriptorData("AI1", Analog, 1, 0, 24), ScanDescriptorData("AI1", Analog, 1, 8, 24)};
    EXPECT_EQ(get("BoardId1", "scandescriptor_v2/buffer1", out), ERR_INTERNAL_ERROR) << "two entries of one name";
    board(1).setScanDescriptor(1, nullptr);
    EXPECT_EQ(get("BoardId1", "scandescriptor_v2/buffer1", out), ERR_INTERNAL_ERROR) << "no descriptor";
    std::string sval = "caller";
    EXPECT_EQ(GetBoardScanDescriptorAdditionalBuffers_Str(TargetPart {0, TARGET_BOARD_ALL, {}, {}}, TargetPart {}, "",
                                                          sval, 2, 1),
              ERR_INTERNAL_ERROR)
        << "all boards reach the empty board";
    EXPECT_EQ(sval, "caller");
}

TEST_F(ScanDescriptorTargets, FailingGroupsAndRefusedSelections)
{
    struct Case {
        const char* name;
        std::vector<int> cntResults;
        bool throws;
        int result;
    };
    const Case cases[] = {
        {"the counters' length fails", {1234}, false, 1234},
        {"the counters' length warns", {-5}, false, -5},
        {"a group throws", {0}, true, ERR_INTERNAL_ERROR},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        groups[3].results = c.cntResults;
        groups[3].text = groupText("<Channel/>");
        groups[3].throws = c.throws;
        std::string sval = "caller";
        EXPECT_EQ(generic(1, 0, sval), c.result);
        EXPECT_EQ(sval, "caller") << "the AI channels already collected are not delivered";
    }
    groups[3] = GroupScript {};
    groups[3].results = {0, ERR_INTERNAL_ERROR};
    groups[3].text = groupText("<Channel a=\"9\"/>");
    std::string sval;
    EXPECT_EQ(generic(1, 0, sval), 0) << "a failing text request leaves the group out";
    EXPECT_EQ(sval.find("a=\"9\""), std::string::npos);

    for (const auto& [board, item] : {std::pair {TARGET_BOARD_ALL, 0}, {1, TARGET_INDEX_ALL}, {1, TARGET_INDEX_GROUP}}) {
        sval = "caller";
        EXPECT_EQ(generic(board, item, sval), ERR_TARGET_UNKNOWN);
        EXPECT_EQ(sval, "caller");
    }
    groups[3] = GroupScript {};
    board(1).setScanDescriptor(0, nullptr);
    EXPECT_EQ(generic(1, 0, sval), 0);
    EXPECT_NE(sval.find("buffer_direction=\"from_qorin_board\" scan_size=\"0\""), std::string::npos) << sval;
}

} // namespace scan_descriptor_targets_test
