// Requests of a board's scan description ("scandescriptor", "scandescriptor_v2",
// "scandescriptor_v3", each with an optional buffer), answered on board 1 from the texts its
// channel groups give. An answer names the version and the buffer the request asks for; for
// buffer 0 it holds exactly the "Channel" elements of the groups' descriptions, in group order;
// a refused request gives the caller no text.
//
// Input: the item, a zero byte, then the analog and the counter group's texts, each ended by a
// zero byte.

#include "fuzz_target.h"
#include "scoped_boards.h"

#include "qorin_api/low_level_api/board/qorin_board.h"
#include "qorin_api/low_level_api/board_mgr/qorin_board_mgr.h"
#include "qorin_api/low_level_api/enclosure_mgr/qorin_enclosure_mgr.h"
#include "qorin_api/testing/fake_board_access.h"
#include "qorin_api/top_level_api/services/board_info/board_info_tables.h"
#include "qorin_api/top_level_api/parameters/param_text/param_struct_str.h"
#include "qorin_api/model/result_codes/api_error_code.h"
#include "xml_wrapper/xpugi_document.h"

#include <strings.h>

#include <array>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace fuzz_scan_descriptor_request {

// What the channel groups answer, by target type.
std::map<int32_t, std::string> groupTexts;

template <int32_t Type>
int32_t groupAnswer(const TargetPart&, const TargetPart&, const std::string&, std::string& out)
{
    out = groupTexts[Type];
    return 0;
}

template <int32_t Type>
constexpr std::array<PropHandlerEntry, 2> kGroupRows {{
    {{}, {4, kListPassed, nullptr, kListPassed, nullptr, &groupAnswer<Type>}, "", false, true},
    {},
}};

constexpr int32_t kGroupTypes[] = {2, 3, 8, 9};

// Board 1 of three: a 40-byte scan coming from the board in buffer 0, an 8-byte scan going to
// it in buffer 1 with AI0 of its two AI channels.
class Bench {
public:
    Bench()
    {
        QorinEnclosureMgr::CreateInstance()->setEnclosureCount(1);
        for (int board = 0; board < 3; ++board) {
            boards_.record(board).m_acq_prop_used = 1;
            boards_.record(board).m_opened = 1;
        }
        boards_.record(1).m_channel_counts.ai = 2;
        auto buffer0 = std::make_shared<qn_testing::FakeScanDescriptor>();
        auto buffer1 = std::make_shared<qn_testing::FakeScanDescriptor>();
        buffer0->scanSize = 40;
        buffer1->scanSize = 8;
        buffer1->bufferDirection = 1;
        buffer1->entries["AI0"] = {ScanDescriptorData("AI0", Analog, 0, 0, 32)};
        QorinBoard& board = fuzz::ScopedBoards::board(1);
        board.setScanDescriptor(0, buffer0);
        board.setScanDescriptor(1, buffer1);
    }
    ~Bench() { QorinEnclosureMgr::DestroyInstance(); }
    Bench(const Bench&) = delete;
    Bench& operator=(const Bench&) = delete;

private:
    fuzz::ScopedBoards boards_ {3};
    ScopedPropHandlerTable boardInfo_ {14, boardInfoPropTable()};
    ScopedPropHandlerTable ai_ {2, kGroupRows<2>};
    ScopedPropHandlerTable counters_ {3, kGroupRows<3>};
    ScopedPropHandlerTable digital_ {8, kGroupRows<8>};
    ScopedPropHandlerTable boardCounters_ {9, kGroupRows<9>};
};

std::string_view nextField(std::string_view& rest)
{
    const size_t end = rest.find('\0');
    const std::string_view field = rest.substr(0, end);
    rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
    return field;
}

std::vector<std::string> partsOf(const std::string& item)
{
    std::vector<std::string> parts;
    std::istringstream in(item);
    for (std::string part; std::getline(in, part, '/');)
        if (!part.empty())
            parts.push_back(part);
    return parts;
}

// The Channel elements of the groups' descriptions of board 1, in group order.
std::string channelsOfGroups()
{
    std::string channels;
    for (const int32_t type : kGroupTypes) {
        pugi::xml_document group;
        if (!group.load_string(groupTexts[type].c_str()))
            continue;
        const pugi::xml_node description = group.document_element().select_node("BoardId1/ScanDescription").node();
        for (const pugi::xml_node channel : description.children("Channel"))
            channels += xpugi::toString(channel, false);
    }
    return channels;
}

} // namespace fuzz_scan_descriptor_request

QN_FUZZ_TARGET(scan_descriptor_request)
{
    using namespace fuzz_scan_descriptor_request;
    std::string_view rest = fuzz::textOf(data, size);
    const std::string item(nextField(rest));
    groupTexts.clear();
    groupTexts[2] = std::string(nextField(rest));
    groupTexts[3] = std::string(nextField(rest));

    const Bench bench;
    std::string answer = "caller";
    const int result = InternalGetParamStruct_str("BoardId1", item, answer);
    const std::vector<std::string> parts = partsOf(item);
    const bool scanItem = !parts.empty() && strncasecmp(item.c_str(), "scandescriptor", 14) == 0;
    if (result != 0) {
        // The handlers leave it alone; the parameter core empties it for a refused request.
        FUZZ_CHECK(answer == "caller" || answer.empty() || !scanItem);
        return 0;
    }
    if (!scanItem)
        return 0;
    pugi::xml_document document;
    FUZZ_CHECK(document.load_string(answer.c_str()));
    const pugi::xml_node description = document.child("ScanDescriptor").child("BoardId1").child("ScanDescription");
    FUZZ_CHECK(description);
    const std::string version = description.attribute("version").value();
    const std::string buffer = description.attribute("buffer").value();
    const std::string first = parts.front();
    const std::string asked = strcasecmp(first.c_str(), "scandescriptor") == 0      ? "1"
                              : strcasecmp(first.c_str(), "scandescriptor_v2") == 0 ? "2"
                                                                                     : "3";
    FUZZ_CHECK(version == asked);
    const bool second = parts.size() > 1 && asked != "1";
    const bool additional = second && strcasecmp(parts[1].c_str(), "buffer1") == 0;
    FUZZ_CHECK(!second || additional || strcasecmp(parts[1].c_str(), "buffer0") == 0);
    FUZZ_CHECK(buffer == (additional ? "BUFFER1" : "BUFFER0"));
    FUZZ_CHECK(std::string(description.attribute("scan_size").value()) == (additional ? "64" : "320"));
    if (additional)
        return 0;
    std::string channels;
    for (const pugi::xml_node channel : description.children())
        channels += xpugi::toString(channel, false);
    FUZZ_CHECK(channels == channelsOfGroups());
    return 0;
}
