#include "qorin_api/top_level_api/services/board_config/config_load_cost.h"

#include "qorin_api/low_level_api/device_table.h"
#include "qorin_api/model/result_codes/api_error_code.h"
#include "qorin_api/top_level_api/PropertyXML/channel_property_names.h"
#include "qorin_api/top_level_api/parameters/param_text/target_parse.h"
#include "qorin_api/top_level_api/parameters/param_text/target_types.h"
#include "qorin_api/top_level_api/services/board_config/config_document.h"
#include "qorin_api/top_level_api/src/xml_support.h"
#include "uni/api_support/text_utils.h"

#include <fmt/format.h>

#include <algorithm>
#include <cstring>
#include <limits>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace config_load_cost_detail {

// The item type of the board's own items ("BoardId0", "BoardId0/BoardInfo"): its documents,
// checks, groups and configurations.
constexpr int32_t kBoardItemsType = 14;
constexpr const char* kEveryChannelKeyword = "channelall";

// The kinds of target whose items are no settings but work on the board, which a document may
// set only where the board's own configuration does: a configuration set inside a configuration
// is a load within the load, a check or a firmware update takes seconds, and a transfer goes out
// on the board's buses. Every other kind of target holds settings, which a board that lacks them
// answers one by one.
constexpr int32_t kBoardWorkTypes[] = {
    kBoardItemsType,
    35, // "i2c": I2C transfers
    57, // "deviceeeprom<n>": the EEPROM of a peripheral behind the connection box
    61, // "Base", "Con", "mcu": firmware updates and board checks
    70, // "FPGA": the FPGA's registers
};

// The channel kinds of the target texts, with what their "...all" and "...grp" keywords reach.
struct ChannelKind {
    int32_t type;
    int32_t QorinChannelCounts::*count;
    std::vector<int32_t> QorinDeviceRecord::*group; // null: the kind keeps no group list
    bool everyChannel;                               // reached by "channelall"
};

constexpr ChannelKind kChannelKinds[] = {
    {kTargetAiChannel, &QorinChannelCounts::ai, &QorinDeviceRecord::m_ai_group, true},
    {kTargetCntChannel, &QorinChannelCounts::cnt, &QorinDeviceRecord::m_cnt_group, true},
    {kTargetDiChannel, &QorinChannelCounts::dio, &QorinDeviceRecord::m_di_group, true},
    {kTargetBoardCntChannel, &QorinChannelCounts::boardCnt, &QorinDeviceRecord::m_board_cnt_group, true},
    {kTargetCanChannel, &QorinChannelCounts::can, nullptr, true},
    {kTargetCanFdChannel, &QorinChannelCounts::canfd, nullptr, true},
    {kTargetUartChannel, &QorinChannelCounts::uart, nullptr, true},
    {kTargetARefChannel, &QorinChannelCounts::aref, &QorinDeviceRecord::m_aref_group, false},
};

// A call costs one setting even when it reaches no channel.
int64_t atLeastOne(size_t count)
{
    return std::max<int64_t>(1, static_cast<int64_t>(count));
}

int64_t channelsReached(const ChannelKind& kind, int32_t number, const QorinDeviceRecord& record)
{
    const auto channels = static_cast<size_t>(std::max(0, record.m_channel_counts.*kind.count));
    if (number == TARGET_INDEX_ALL)
        return atLeastOne(channels);
    if (number == TARGET_INDEX_GROUP)
        return atLeastOne(kind.group != nullptr ? (record.*kind.group).size() : channels);
    return 1;
}

// What one set on a target makes: the settings, the target's type when its items work on the
// board, and whether the board lacks the target.
struct Reach {
    int64_t settings = 1;
    int32_t boardWork = 0;
    bool lacking = false;
};

// A target that does not parse (a channel the board lacks, for one), which every set refuses at
// once, is a lookup; so is a setting of a kind of target the board lacks.
Reach reachOf(const std::string& target, const QorinDeviceRecord& record)
{
    ParsedTarget parsed;
    if (ParseTargetString(target, parsed) > 0)
        return {.lacking = true};
    Reach reach;
    if (parsed.item.keyword == kEveryChannelKeyword) {
        reach.settings = 0;
        for (const ChannelKind& kind : kChannelKinds) {
            if (kind.everyChannel)
                reach.settings += channelsReached(kind, TARGET_INDEX_ALL, record);
        }
        return reach;
    }
    const auto kind = std::find_if(std::begin(kChannelKinds), std::end(kChannelKinds),
                                   [&](const ChannelKind& row) { return row.type == parsed.item.nType; });
    if (kind != std::end(kChannelKinds))
        reach.settings = channelsReached(*kind, parsed.item.nNo, record);
    const auto* const work = std::find(std::begin(kBoardWorkTypes), std::end(kBoardWorkTypes), parsed.item.nType);
    if (work != std::end(kBoardWorkTypes))
        reach.boardWork = *work;
    return reach;
}

int64_t kilobytes(size_t bytes)
{
    return static_cast<int64_t>(bytes) / kConfigBytesPerCharge;
}

// One measure: the charge so far and its bound, and the items of the board's work that its
// configuration sets, which the board's own configuration fills and a document is held to.
class Measure {
public:
    Measure(const QorinDeviceRecord& record, int64_t bound, std::set<std::string>* learnt,
            const std::set<std::string>* allowed)
        : record_(record), bound_(bound), learnt_(learnt), allowed_(allowed)
    {
    }

    // False once the charge passes the bound or a leaf sets an item of the board's work that the
    // board's own configuration does not set.
    bool add(int64_t charge)
    {
        cost.charge += charge;
        return cost.charge <= bound_ && !cost.outside;
    }

    // Every node and attribute below the root, the root included, in document order.
    bool chargeNodes(const pugi::xml_node& root)
    {
        for (pugi::xml_node node = root; node; node = node.first_child() ? node.first_child() : nextAfterSubtree(node, root)) {
            if (!add(1 + kilobytes(std::strlen(node.name()) + std::strlen(node.value()))))
                return false;
            for (const pugi::xml_attribute attribute : node.attributes()) {
                if (!add(1 + kilobytes(std::strlen(attribute.name()) + std::strlen(attribute.value()))))
                    return false;
            }
        }
        return true;
    }

    // The settings of a section's element as the load's first pass makes them: each leaf set
    // on the element's target, each other element followed one level deeper.
    bool chargeSettings(const pugi::xml_node& element, const std::string& path, bool inPlace, int depth)
    {
        if (depth > kMaxConfigDepth) {
            cost.outside = true;
            tooDeep = true;
            refusedSetting = path + "/" + element.name();
            return false;
        }
        const std::string target = inPlace ? path : path + "/" + element.name();
        const Reach reach = reachOf(target, record_);
        // The board refuses the mode of a target it lacks, and a refused mode ends the element:
        // the load sets nothing else in or below it.
        if (const pugi::xml_node mode = element.child(channelprop::mode); reach.lacking && mode)
            return add(1 + kilobytes(target.size() + std::strlen(mode.name()) + std::strlen(mode.child_value())));
        for (pugi::xml_node child = element.first_child(); child; child = child.next_sibling()) {
            if (child.type() != pugi::node_element)
                continue;
            if (!isConfigLeaf(child)) {
                if (!chargeSettings(child, target, false, depth + 1))
                    return false;
                continue;
            }
            if (!admits(reach, child.name())) {
                refusedSetting = target + "/" + child.name();
                return false;
            }
            const size_t bytes = target.size() + std::strlen(child.name()) + std::strlen(child.child_value());
            if (!add(reach.settings * (1 + kilobytes(bytes))))
                return false;
        }
        return true;
    }

    ConfigLoadCost cost;
    // The target and item of the board's work outside the board's configuration, or the path of
    // the element nested too deep.
    std::string refusedSetting;
    bool tooDeep = false;

private:
    bool admits(const Reach& reach, const char* item)
    {
        if (reach.boardWork == 0)
            return true;
        const std::string work = std::to_string(reach.boardWork) + "/" + uni::asciiLowerCase(item);
        if (learnt_ != nullptr)
            learnt_->insert(work);
        if (allowed_ != nullptr && allowed_->count(work) == 0)
            cost.outside = true;
        return !cost.outside;
    }

    const QorinDeviceRecord& record_;
    int64_t bound_;
    std::set<std::string>* learnt_;
    const std::set<std::string>* allowed_;
};

// The whole document as a load copies it, and its two sections as the load applies them.
void measureDocument(Measure& measure, unsigned nBoardNo, const pugi::xml_document& document)
{
    if (!measure.chargeNodes(document))
        return;
    const std::string board = configBoardTarget(nBoardNo);
    for (const char* section : {"Acquisition", "Channel"}) {
        const pugi::xml_node element = selectNode(document.document_element(), section);
        if (element && !measure.chargeSettings(element, board, true, 0))
            return;
    }
}

const QorinDeviceRecord& recordOf(unsigned nBoardNo)
{
    static const QorinDeviceRecord kNoChannels;
    const QorinDeviceRecord* record = deviceRecord(static_cast<int>(nBoardNo));
    return record != nullptr ? *record : kNoChannels;
}

ConfigLoadCost ownConfigCost(unsigned nBoardNo, std::set<std::string>* items)
{
    auto readBack = std::make_shared<pugi::xml_document>();
    (void)BuildBoardConfigXML(nBoardNo, readBack, std::make_shared<pugi::xml_document>());
    Measure measure(recordOf(nBoardNo), std::numeric_limits<int64_t>::max(), items, nullptr);
    measureDocument(measure, nBoardNo, *readBack);
    return measure.cost;
}

} // namespace config_load_cost_detail

using namespace config_load_cost_detail;

ConfigLoadCost boardConfigCost(unsigned nBoardNo)
{
    return ownConfigCost(nBoardNo, nullptr);
}

std::string configLoadRefusal(unsigned nBoardNo, const pugi::xml_document& document)
{
    std::set<std::string> items;
    const ConfigLoadCost own = ownConfigCost(nBoardNo, &items);
    const int64_t bound = kConfigLoadMultiple * own.charge;
    Measure measure(recordOf(nBoardNo), bound, nullptr, &items);
    measureDocument(measure, nBoardNo, document);
    if (measure.tooDeep)
        return fmt::format("{} nests deeper than {} levels", measure.refusedSetting, kMaxConfigDepth);
    if (measure.cost.outside)
        return fmt::format("{} is no setting of the board's configuration", measure.refusedSetting);
    if (measure.cost.charge > bound)
        return fmt::format("it costs more to load than {} times the board's own configuration ({} charges of nodes, "
                           "texts and settings)",
                           kConfigLoadMultiple, bound);
    return {};
}
