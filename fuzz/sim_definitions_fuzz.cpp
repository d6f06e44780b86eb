// The simulated enclosure and board definitions of the API configuration: a text that does not
// parse is refused; one that does fills the enclosure records and board information blocks,
// and reading it a second time leaves every record and the counts as the first reading did.
// The virtual target's key readers take the "IDDEMO" entry only and leave every installed
// enclosure and board alone.
//
// Input: byte 0 picks enclosures or boards, the rest is the definitions.

#include "fuzz_target.h"
#include "scoped_boards.h"

#include "qorin_api/low_level_api/board_access/board_access.h"
#include "qorin_api/low_level_api/enclosure_mgr/qorin_enclosure_mgr.h"
#include "qorin_api/model/result_codes/api_error_code.h"
#include "qorin_api/top_level_api/parameters/sim_config/simulated_definitions.h"

#include <fmt/format.h>
#include <pugixml.hpp>

#include <set>
#include <string>
#include <utility>

namespace fuzz_sim_definitions {

constexpr int kEnclosureRecords = 65;
constexpr int kBoardRecords = 129;

std::string enclosureText(const QorinEnclosure& e)
{
    std::string text = fmt::format("{:x} {} {} {} {} {:x} '{}' {} {} {} [", e.getEncIdent(), e.getUserSlotCnt(),
                                   e.getSlotNoOffset(), e.getEncFamily(), e.getController(), e.getSerialNumber(),
                                   e.getUserData(), e.getEncType(), e.getEncVersion(), e.getOptions().size());
    for (const EncOption& option : e.getOptions())
        text += fmt::format("{}:{}:{} ", option.id, option.value, option.array.size() == 1 ? option.array[0] : -1);
    return text + "]";
}

std::string enclosuresText(int from, int to)
{
    QorinEnclosureMgr& manager = *QorinEnclosureMgr::instance();
    std::string text = std::to_string(manager.getEnclosureCount()) + "\n";
    for (int n = from; n < to; ++n)
        text += enclosureText(manager.getEnclosure(n)) + "\n";
    return text;
}

std::string blockText(const SimulationInfo& b)
{
    // Not the slot number: the slot check takes slots that an earlier reading marked in an
    // enclosure it does not clear (one beyond the enclosure count) as taken.
    std::string text = fmt::format("'{}' '{}' {} {} {:x} {:x} {:x} {:x} {:x} {:x} {:x} {:x} {} '{}' '{}' '{}' {} {{",
                                   b.BoardName, b.DeviceText, b.EncNumber, b.SegmentNo, b.BaseModel,
                                   b.BaseVersion, b.ConModel, b.ConVersion, b.SerialNumber, b.ConSerialNumber,
                                   b.FWRevision, b.FeatureSet, b.SimType, b.ConnectorBlock, b.CANDataFile,
                                   b.NMEADataFile, b.NMEAStartTime);
    for (const auto& [name, value] : b.ChannelModules)
        text += name + "=" + value + " ";
    return text + "}";
}

std::string boardsText(int from, int to)
{
    std::string text = std::to_string(deviceTable().count) + "\n";
    for (int n = from; n < to; ++n)
        text += blockText(getBoardInfoBlock(n)) + "\n";
    return text;
}

// The enclosure manager and the board manager over a fresh device table, for one input.
class Bench {
public:
    Bench() { QorinEnclosureMgr::CreateInstance(); }
    ~Bench() { QorinEnclosureMgr::DestroyInstance(); }
    Bench(const Bench&) = delete;
    Bench& operator=(const Bench&) = delete;

private:
    fuzz::ScopedBoards boards_ {0};
};

// No two boards share a slot of one enclosure, and none holds slot 1; 0 is the controller's,
// -1 none, and slots above 31 are not marked.
void checkSlots()
{
    std::set<std::pair<int32_t, int32_t>> taken;
    for (int n = 0; n < deviceTable().count; ++n) {
        const SimulationInfo& block = getBoardInfoBlock(n);
        FUZZ_CHECK(block.SlotNumber != 1);
        const int32_t enclosure = block.EncNumber >= 0 && block.EncNumber <= 64 ? block.EncNumber : -1;
        if (block.SlotNumber >= 2 && block.SlotNumber <= 31)
            FUZZ_CHECK(taken.insert({enclosure, block.SlotNumber}).second);
    }
}

struct Reader {
    int (*apply)(const std::string&, bool);
    int (*applyVirtualKey)(const std::string&);
    // The counts and records, the last one being the virtual target's.
    std::string (*state)(int from, int to);
    int records;
    // The board reader leaves everything as it was for a text that does not parse; the
    // enclosure reader has emptied the count by then.
    bool keepsStateOnRefusal;
    // What a reading must give, checked after the first; null for nothing more.
    void (*checkRecords)();
};

const Reader kEnclosures {&ApplySimulatedEnclosures, &ApplyVirtualEnclosureKey, &enclosuresText, kEnclosureRecords,
                          false, nullptr};
const Reader kBoards {&ApplySimulatedBoards, &ApplyVirtualBoardKey, &boardsText, kBoardRecords, true, &checkSlots};

void checkReader(const Reader& reader, const std::string& definitions)
{
    const Bench bench;
    const std::string before = reader.state(0, reader.records);
    const int result = reader.apply(definitions, false);
    pugi::xml_document document;
    const bool parses = document.load_string(definitions.c_str()) && document.document_element();
    FUZZ_CHECK(result == (parses ? 0 : ERROR_XML_PARSING_FAILED));
    if (!parses) {
        FUZZ_CHECK(!reader.keepsStateOnRefusal || reader.state(0, reader.records) == before);
        return;
    }
    const std::string first = reader.state(0, reader.records);
    if (reader.checkRecords != nullptr)
        reader.checkRecords();
    FUZZ_CHECK(reader.apply(definitions, false) == 0);
    FUZZ_CHECK(reader.state(0, reader.records) == first);

    // The virtual target's key changes the virtual target alone.
    const std::string installed = reader.state(0, reader.records - 1);
    FUZZ_CHECK(reader.applyVirtualKey(definitions) == 0);
    FUZZ_CHECK(reader.state(0, reader.records - 1) == installed);
}

} // namespace fuzz_sim_definitions

QN_FUZZ_TARGET(sim_definitions)
{
    using namespace fuzz_sim_definitions;
    if (size < 1)
        return 0;
    const std::string_view rest = fuzz::textOf(data + 1, size - 1);
    const std::string definitions(rest.substr(0, rest.find('\0')));
    checkReader((data[0] & 1) == 0 ? kEnclosures : kBoards, definitions);
    return 0;
}
