/*
 * Chooses the counter input tables of a board from its setup and builds the standard ones. The
 * setup text is matched against kCntChoices, whose rows either name a maker in this code or leave
 * the choice to the board-family registry. A null result means no usable setting, while
 * ChannelUpdateCntNone is a real object with empty maps, so callers can tell the two apart.
 */
#include "qorin_api/top_level_api/updaters/update_cnt/channel_update_cnt.h"

#include "qorin_api/low_level_api/board/qorin_board.h"
#include "qorin_api/low_level_api/board_access/board_access.h"
#include "qorin_api/low_level_api/board_mgr/qorin_board_mgr.h"
#include "qorin_api/low_level_api/board_plugins/board_plugins.h"
#include "qorin_api/low_level_api/device_table.h"
#include "qorin_api/top_level_api/parameters/board_type_info/board_identity.h"
#include "qorin_api/top_level_api/updaters/update_cnt/counter_input_codes.h"
#include "xml_wrapper/xpugi.h"

#include <strings.h>

#include <string>
#include <string_view>

namespace param_update_cnt {
namespace {

SourceSelectMap makeStdSourceSelectMap()
{
    // Starts with the three fixed entries; insert does not replace existing keys, so those would
    // win over a duplicate below. Together they make nine entries.
    SourceSelectMap map = counterConstantSources();
    map.insert({
        {10, {0x0A, false}}, // AUX
        {14, {0x0E, false}}, // ACQ_CLK
        {20, {0x00, false}}, // Input_A
        {21, {0x01, false}}, // Input_B
        {22, {0x02, false}}, // Input_Z
        {26, {0x13, false}}, // 40MHz
    });
    return map;
}

constexpr std::string_view kNoConnectorPanel = "NoConnectorPanel";

bool endsWithNoConnectorPanel(const std::string& name)
{
    // The length test has to come first: for a shorter name the subtraction would wrap and substr
    // would throw. The comparison respects case.
    return name.size() >= kNoConnectorPanel.size() &&
           std::string_view(name).substr(name.size() - kNoConnectorPanel.size()) == kNoConnectorPanel;
}

std::shared_ptr<IfChannelUpdateCnt> makeStd(int)
{
    return std::make_shared<ChannelUpdateCntStd>();
}

std::shared_ptr<IfChannelUpdateCnt> makeNone(int)
{
    return std::make_shared<ChannelUpdateCntNone>();
}

std::shared_ptr<IfChannelUpdateCnt> makeCan(int board)
{
    const QorinDeviceRecord* record = deviceRecord(board);
    const BoardDisplayName name = record != nullptr ? lookupBoardDisplayName(*record) : BoardDisplayName {};
    // Standard tables need a display name that was found and has the suffix; a missing record or
    // listing entry ends in the empty tables.
    return name.found && endsWithNoConnectorPanel(name.name) ? makeStd(board) : makeNone(board);
}

// A family's class from the board-family registry: the row that answers the value; the none
// tables while no row does.
std::shared_ptr<IfChannelUpdateCnt> familyOrNone(const std::string& value, int board)
{
    // The value goes in as the setup spells it, not as kCntChoices does.
    auto made = board_plugins::makeStrategy(&board_plugins::BoardFamily::cntUpdaters, value, board);
    return made != nullptr ? made : makeNone(board);
}

struct CntChoice {
    const char* value;
    std::shared_ptr<IfChannelUpdateCnt> (*make)(int board); // null: a board family's class
};

// In this order.
constexpr CntChoice kCntChoices[] = {
    {"CntUpdate_Base", &makeStd},
    {"CntUpdate_DI", &makeStd},
    {"CntUpdate_STD", &makeStd},
    {"CntUpdate_CNT", &makeStd},
    {"CntUpdate_DACC", &makeStd},
    {"CntUpdate_7324_DLV", nullptr},
    {"CntUpdate_CAN", &makeCan},
    {"CntUpdate_73xx_MULTI", nullptr},
    {"CntUpdate_86XX_LV_ACC", nullptr},
    {"CntUpdate_CC2", nullptr},
    {"CntUpdate_NONE", &makeNone},
    {"CntUpdate_CAN_FD", &makeStd},
};

} // namespace

SourceSelectMap ChannelUpdateCntStd::getSourceSelectMap(int)
{
    // Built on the first call and then shared; returning by value gives each caller a copy it can
    // change freely.
    static const SourceSelectMap map = makeStdSourceSelectMap();
    return map;
}

InversionMap ChannelUpdateCntStd::getInversionMap(int)
{
    return counterInversionCodes();
}

std::shared_ptr<IfChannelUpdateCnt> createChannelUpdateCnt(int board)
{
    // pugixml answers a null node for a child of a null node, so one test covers a missing element
    // at either level.
    const pugi::xml_node key = boardAccess().getBaseBoardSetup(board).child("Updater").child("CntUpdateType");
    if (!key)
        return nullptr;
    const std::string text = xpugi::getNodeText(key);
    // strcasecmp ignores case but not white space, so the match depends on getNodeText having
    // trimmed the text.
    for (const CntChoice& choice : kCntChoices)
        if (::strcasecmp(text.c_str(), choice.value) == 0)
            return choice.make != nullptr ? choice.make(board) : familyOrNone(text, board);
    return nullptr;
}

} // namespace param_update_cnt
