/*
 * Turns a target text such as "BoardId0/AI3" into a board part, an item part and an optional rest,
 * driven by constant tables whose board rows point to their item rows. The public parse functions
 * choose the table or the output form and meet in SplitTargetString, which cuts the text at the
 * first '/', splits trailing digits off both sides and takes the first pair of rows that fits. The
 * checks of that pair then hold the numbers against the boards, their channel counts or the
 * enclosure manager. Row order is therefore part of the grammar.
 */
#include "qorin_api/top_level_api/parameters/param_text/target_parse.h"

#include "qorin_api/top_level_api/PropertyXML/board_property_names.h"
#include "qorin_api/low_level_api/device_table.h"
#include "qorin_api/low_level_api/enclosure_mgr/qorin_enclosure_mgr.h"
#include "qorin_api/low_level_api/virtual_board_slot.h"
#include "qorin_api/model/result_codes/api_error_code.h"
#include "qorin_api/top_level_api/parameters/param_text/target_types.h"

#include <algorithm>
#include <limits>
#include <span>
#include <string_view>
#include <strings.h>

namespace {

using BoardCheck = int32_t (*)(int32_t board);
using ItemCheck = int32_t (*)(int32_t board, int32_t item);

// One item keyword. Matching ignores ASCII case, a final '*' makes the keyword a prefix, and an
// empty keyword fits an item part without a name.
struct ItemRow {
    const char* keyword;
    // With true, a text without trailing digits does not fit the row. With false, a written number
    // is tolerated, but defaultNo is reported as the item number.
    bool numberRequired;
    // Null when nothing has to be checked. A positive result ends the parse with that code.
    ItemCheck check;
    int32_t defaultNo;
    int32_t type;
};

struct BoardRow {
    const char* keyword;
    // Stricter than in ItemRow: with false a written number rules the row out, so "BoardIdAll5" is
    // unknown.
    bool numberRequired;
    BoardCheck check;
    int32_t defaultNo;
    std::span<const ItemRow> items;
};

// The visible board count held within 0 .. kDeviceTableSize, so that loops over it cannot index
// past the device table.
int32_t boardCount()
{
    return std::clamp(visibleBoardCount(), 0, kDeviceTableSize);
}

// The item must exist on the board; with TARGET_BOARD_ALL on every board, the first one
// without it deciding.
template <int32_t QorinChannelCounts::*Count, int32_t Failure>
int32_t checkItem(int32_t board, int32_t item)
{
    const auto holds = [item](int32_t boardNo) {
        const QorinChannelCounts* counts = deviceChannelCounts(boardNo);
        // A board without a counts record has no items. The casts turn a negative item into a
        // large unsigned value, so one comparison guards both ends: with 8 channels, 7 passes
        // while 8 and -1 fail.
        return counts != nullptr && static_cast<uint32_t>(item) < static_cast<uint32_t>(counts->*Count);
    };
    if (board != TARGET_BOARD_ALL)
        return holds(board) ? 0 : Failure;
    // Without boards the loop makes no round and the result is 0, so "BoardIdAll/AI0" parses even
    // on an empty system.
    for (int32_t boardNo = 0; boardNo < boardCount(); ++boardNo)
        if (!holds(boardNo))
            return Failure;
    return 0;
}

// Lets a parse report the same codes as a direct call of the public check.
int32_t checkBoard(int32_t board)
{
    return CheckBoardNoAvailable(board);
}

int32_t checkEnclosure(int32_t enclosure)
{
    return CheckEnclosureNo(enclosure);
}

// Shared by "ai" in the main table and "aitedsex*" in the XML table, so both refuse an absent
// channel with the same code.
constexpr ItemCheck kAiCheck = &checkItem<&QorinChannelCounts::ai, ERR_AI_CHANNEL_NOT_VALID>;

// A keyword that stands twice needs its number-taking row first, because a row that needs no
// number also accepts one. "AI3" stops at the first "ai" row with type 2 and number 3; "AI" fails
// there for want of a number and reaches the later row with type 17. In the opposite order "AI3"
// would yield type 17 and number 0.
constexpr ItemRow kBoardItems[] = {
    {"channelall", false, nullptr, TARGET_INDEX_ALL, 69},
    {"ai", true, kAiCheck, 0, kTargetAiChannel},
    {"aiall", false, nullptr, TARGET_INDEX_ALL, kTargetAiChannel},
    {"aigrp", false, nullptr, TARGET_INDEX_GROUP, kTargetAiChannel},
    {"discret", true, &checkItem<&QorinChannelCounts::dio, ERR_DI_CHANNEL_NOT_VALID>, 0, kTargetDiChannel},
    {"discretall", false, nullptr, TARGET_INDEX_ALL, kTargetDiChannel},
    {"digrp", false, nullptr, TARGET_INDEX_GROUP, kTargetDiChannel},
    {"boardcnt", true, &checkItem<&QorinChannelCounts::boardCnt, ERR_BOARDCNT_CHANNEL_NOT_VALID>, 0,
     kTargetBoardCntChannel},
    {"boardcntall", false, nullptr, TARGET_INDEX_ALL, kTargetBoardCntChannel},
    {"boardcntgrp", false, nullptr, TARGET_INDEX_GROUP, kTargetBoardCntChannel},
    {"cnt", true, &checkItem<&QorinChannelCounts::cnt, ERR_CNT_CHANNEL_NOT_VALID>, 0, kTargetCntChannel},
    {"cntall", false, nullptr, TARGET_INDEX_ALL, kTargetCntChannel},
    {"cntgrp", false, nullptr, TARGET_INDEX_GROUP, kTargetCntChannel},
    {"can", true, &checkItem<&QorinChannelCounts::can, ERR_CAN_CHANNEL_NOT_VALID>, 0, kTargetCanChannel},
    {"canall", false, nullptr, TARGET_INDEX_ALL, kTargetCanChannel},
    {"canfd", true, &checkItem<&QorinChannelCounts::canfd, ERR_CANFD_CHANNEL_NOT_VALID>, 0, kTargetCanFdChannel},
    {"canfdall", false, nullptr, TARGET_INDEX_ALL, kTargetCanFdChannel},
    {"uart", true, &checkItem<&QorinChannelCounts::uart, ERR_UART_CHANNEL_NOT_VALID>, 0, kTargetUartChannel},
    {"uartall", false, nullptr, TARGET_INDEX_ALL, kTargetUartChannel},
    {"uartgrp", false, nullptr, TARGET_INDEX_GROUP, kTargetUartChannel},
    {"", false, nullptr, 0, 14},
    {"ai", false, nullptr, 0, 17},
    {"discret", false, nullptr, 0, 19},
    {"boardcnt", false, nullptr, 0, 20},
    {"cnt", false, nullptr, 0, 18},
    {"can", false, nullptr, 0, 21},
    {"canfd", false, nullptr, 0, 22},
    {"aref", true, &checkItem<&QorinChannelCounts::aref, ERR_AREF_CHANNEL_NOT_VALID>, 0, kTargetARefChannel},
    {"arefall", false, nullptr, TARGET_INDEX_ALL, kTargetARefChannel},
    {"arefgrp", false, nullptr, TARGET_INDEX_GROUP, kTargetARefChannel},
    {"i2c", false, nullptr, 0, 35},
    {"TRIG_IN", true, nullptr, 0, 42},
    {"TRIG_OUT", true, nullptr, 0, 42},
    {"TRIG", true, nullptr, 0, 42},
    {"SYNC_OUT", true, nullptr, 0, 42},
    {"Star", true, nullptr, 0, 43},
    {"StarHub", false, nullptr, 0, 44},
    {"AUX", false, nullptr, 0, 45},
    {"CLK1OUT", false, nullptr, 0, 54},
    {"LBR", true, nullptr, 0, 46},
    {"ExtSync", true, nullptr, 0, 52},
    {"IRIG_IO", false, nullptr, 0, 53},
    {"IntSig", true, nullptr, 0, 47},
    {"FreqOut", true, nullptr, 0, 48},
    {"AcqSync", false, nullptr, 0, 49},
    {"AcqStart", false, nullptr, 0, 50},
    {"AcqClk", false, nullptr, 0, 51},
    {"AcqProp/SyncSettings/SyncIn/SyncOut*", false, nullptr, 0, 41},
    {"AcqProp/SyncSettings/SyncIn", false, nullptr, 0, 40},
    {"AcqProp/Timing/SystemTime", false, nullptr, 0, 38},
    {"AcqProp/Timing/AcqStartTime", false, nullptr, 0, 39},
    {"AcqProp/Timing", false, nullptr, 0, 37},
    {"AcqProp", false, nullptr, 0, 36},
    {"Base", false, nullptr, 0, 61},
    {"Con", false, nullptr, 0, 61},
    {"mcu", false, nullptr, 0, 61},
    {"FPGA", false, nullptr, 0, 70},
    {"BoardInfo", false, nullptr, 0, 14},
    {"CounterSignalSources*", false, nullptr, -1, kTargetCntSignalSource},
    {"SourceChannel_A_CONST*", false, nullptr, -1, kTargetAoConstant},
    {"FGenProperties*", false, nullptr, -1, kTargetAoLookupTable},
    {"deviceeeprom*", true, nullptr, 0, 57},
};

// "EnclosureId0/options" gives type 16. "EnclosureId0" alone has an empty item part and falls to
// the empty keyword, type 15.
constexpr ItemRow kEnclosureItems[] = {{"options", false, nullptr, 0, 16}, {"", false, nullptr, 0, 15}};

constexpr ItemRow kDriverItems[] = {
    {"api", false, nullptr, 0, 23},
    {"sys", false, nullptr, 0, 24},
    {"api/config", false, nullptr, 0, 27},
    {"api/config/*", false, nullptr, 0, 27},
    {"api/QorinSystemSim", false, nullptr, 0, 28},
    {"api/QorinSystemSim/1WireDevice", false, nullptr, 0, 28},
    {"api/QorinSystemSim/SimBehaviour", false, nullptr, 0, 28},
};

// The named items share type 26, so a caller tells them apart by the keyword stored in the item
// part.
constexpr ItemRow kSystemItems[] = {
    {systemprop::config, false, nullptr, 0, 26},      {systemprop::log, false, nullptr, 0, 26},    {systemprop::systemxml, false, nullptr, 0, 26},
    {systemprop::testresults, false, nullptr, 0, 26}, {systemprop::backup, false, nullptr, 0, 26}, {"", false, nullptr, 0, 25},
};

constexpr ItemRow kBoardListingItems[] = {
    {"BaseEEPROM", false, nullptr, 0, 55}, {"ConEEPROM", false, nullptr, 0, 56},
    {"CrossBoardSamplingRates", false, nullptr, 0, 60}, {"Key2Name", false, nullptr, 0, 58},
    {"Peripherals", false, nullptr, 0, 67}, {"Listing", false, nullptr, 0, 59},
};

constexpr ItemRow kEnclosureListingItems[] = {{"Listing", false, nullptr, 0, 62}, {"Key2Name", false, nullptr, 0, 63}};
// With an empty keyword as the single row, these three groups accept just their bare word:
// "FirmwareListing" gives type 66, "FirmwareListing/x" is unknown.
constexpr ItemRow kFirmwareListingItems[] = {{"", false, nullptr, 0, 66}};
constexpr ItemRow kVirtualEnclosureItems[] = {{"", false, nullptr, 0, 64}};
constexpr ItemRow kVirtualBoardItems[] = {{"", false, nullptr, 0, 65}};

// "boardid" does not swallow "BoardIdAll", because a keyword without '*' must have the same length
// as the text.
constexpr BoardRow kMainTable[] = {
    {"enclosureid", true, &checkEnclosure, 0, kEnclosureItems},
    {"boardid", true, &checkBoard, 0, kBoardItems},
    {"boardidall", false, nullptr, TARGET_BOARD_ALL, kBoardItems},
    {"driver", false, nullptr, 0, kDriverItems},
    {"system", false, nullptr, 0, kSystemItems},
    {"boardlisting", false, nullptr, 0, kBoardListingItems},
    {"enclosurelisting", false, nullptr, 0, kEnclosureListingItems},
    {"firmwarelisting", false, nullptr, 0, kFirmwareListingItems},
    {"virtualenclosure", false, nullptr, 0, kVirtualEnclosureItems},
    {"virtualboard", false, nullptr, 0, kVirtualBoardItems},
};

// The longer "baseeepromselfcal*" stands first so that it wins over "baseeeprom*".
constexpr ItemRow kXmlBoardItems[] = {
    {"baseeepromselfcal*", false, nullptr, 0, 33}, {"baseeeprom*", false, nullptr, 0, 29},
    {"coneeprom*", false, nullptr, 0, 30},         {"boardproperties*", false, nullptr, 0, 31},
    {"aitedsex*", true, kAiCheck, 0, 34},          {"peripheral*", false, nullptr, 0, 68},
};
constexpr ItemRow kXmlEnclosureItems[] = {{"encproperties*", false, nullptr, 0, 32}};

// There is no "boardidall" row, so an XML target names one board or one enclosure, and
// "BoardIdAll/..." yields ERR_TARGET_UNKNOWN.
constexpr BoardRow kXmlTable[] = {
    {"boardid", true, &checkBoard, 0, kXmlBoardItems},
    {"enclosureid", true, &checkEnclosure, 0, kXmlEnclosureItems},
};

// The first `length` characters of the text and the keyword, ignoring ASCII case.
bool startsLike(std::string_view text, const char* keyword, size_t length)
{
    // The size test comes first because a view is not null-terminated at its end. Length 0 skips
    // the comparison, since an empty view may hold a null data pointer.
    return text.size() >= length && (length == 0 || ::strncasecmp(text.data(), keyword, length) == 0);
}

// With '*' the text may go on after the prefix; without it the lengths must agree as well, so "ai"
// fits "AI" but not "aiall".
bool keywordMatches(const char* keyword, std::string_view text)
{
    const size_t length = std::char_traits<char>::length(keyword);
    if (length > 0 && keyword[length - 1] == '*')
        return startsLike(text, keyword, length - 1);
    return text.size() == length && startsLike(text, keyword, length);
}

// Cannot collide with a written number: a '-' is not a digit and stays in the name, so parsed
// numbers are 0 or more.
constexpr int32_t kNoNumber = -1;

// Splits the trailing digit run off; false when its value does not fit in int32.
bool splitTrailingNumber(std::string_view text, std::string_view& name, int32_t& number)
{
    // Scans from the end, so digits inside a name stay there: "AI12" becomes "AI" and 12, while
    // "CLK1OUT" keeps its 1 and has no number.
    size_t start = text.size();
    while (start > 0 && text[start - 1] >= '0' && text[start - 1] <= '9')
        --start;
    name = text.substr(0, start);
    if (start == text.size()) {
        number = kNoNumber;
        return true;
    }
    int64_t value = 0;
    for (size_t i = start; i < text.size(); ++i) {
        value = value * 10 + (text[i] - '0');
        // Tested after each digit, which also keeps the 64-bit value from overflowing on a long
        // run of digits. 2147483647 passes, 2147483648 does not.
        if (value > std::numeric_limits<int32_t>::max())
            return false;
    }
    number = static_cast<int32_t>(value);
    return true;
}

// Filled in place: a target is parsed for every text call.
void setPart(TargetPart& part, int32_t type, int32_t number, std::string_view written, const char* keyword)
{
    part.nType = type;
    part.nNo = number;
    part.written.assign(written);
    part.keyword.assign(keyword);
}

// The text behind the first '/' of a text, empty without one.
std::string_view behindSlash(std::string_view text)
{
    const size_t slash = text.find('/');
    return slash == std::string_view::npos ? std::string_view() : text.substr(slash + 1);
}

// The target is read in place: the board part before the first '/', the item part behind it
// and what a '*' keyword leaves behind the second.
int32_t SplitTargetString(const char* target, std::span<const BoardRow> table, TargetPart* board, TargetPart* item,
                          std::string* remaining)
{
    if (target == nullptr || board == nullptr || item == nullptr)
        return ERR_PARAM_INVALID;
    // Drops the result of an earlier call before anything can fail. As this happens before the
    // text is read, target must not point into the strings of these parts or into remaining.
    setPart(*board, 0, 0, {}, "");
    setPart(*item, 1, 0, {}, "");
    if (remaining != nullptr)
        remaining->clear();

    const std::string_view text(target);
    if (text.empty())
        return ERR_PARAM_INVALID;
    const std::string_view itemPart = behindSlash(text);
    std::string_view boardText;
    int32_t boardNo = kNoNumber;
    std::string_view itemText;
    int32_t itemNo = kNoNumber;
    // Without a '/' find gives npos, and substr then takes the whole text as the board part. A
    // number too large on either side makes the target unknown before a row is looked at.
    if (!splitTrailingNumber(text.substr(0, text.find('/')), boardText, boardNo) ||
        !splitTrailingNumber(itemPart, itemText, itemNo))
        return ERR_TARGET_UNKNOWN;

    for (const BoardRow& boardRow : table) {
        // The number must be present exactly when the row asks for it: "BoardId" without digits
        // fits no row.
        if (!keywordMatches(boardRow.keyword, boardText) || boardRow.numberRequired != (boardNo != kNoNumber))
            continue;
        for (const ItemRow& itemRow : boardRow.items) {
            if (!keywordMatches(itemRow.keyword, itemText) || (itemRow.numberRequired && itemNo == kNoNumber))
                continue;
            const int32_t boardValue = boardRow.numberRequired ? boardNo : boardRow.defaultNo;
            const int32_t itemValue = itemRow.numberRequired ? itemNo : itemRow.defaultNo;

            int32_t result = 0;
            // The board check runs before the item check, so "BoardId9/AI0" on a four-board system
            // reports the board and not the channel. A failing check ends the parse; later rows
            // are not tried. A result of 0 or less goes on, and an item check's result then
            // replaces it.
            if (boardRow.check != nullptr) {
                result = boardRow.check(boardValue);
                if (result > 0)
                    return result;
            }
            if (itemRow.check != nullptr) {
                result = itemRow.check(boardValue, itemValue);
                if (result > 0)
                    return result;
            }
            setPart(*board, 0, boardValue, boardText, boardRow.keyword);
            setPart(*item, itemRow.type, itemValue, itemText, itemRow.keyword);
            // The digits were split off although the keyword takes none, so they are put back:
            // "aiall5" reports TARGET_INDEX_ALL as its number and "aiall5" as written.
            if (!itemRow.numberRequired && itemNo != kNoNumber)
                item->written += std::to_string(itemNo);
            const std::string_view keyword = itemRow.keyword;
            if (remaining != nullptr && !keyword.empty() && keyword.back() == '*')
                remaining->assign(behindSlash(itemPart));
            return result;
        }
    }
    return ERR_TARGET_UNKNOWN;
}

} // namespace

int32_t ParseTargetString(const char* target, TargetPart* board, TargetPart* item, std::string* remaining)
{
    return SplitTargetString(target, kMainTable, board, item, remaining);
}

int32_t ParseXmlTargetString(const char* target, TargetPart* board, TargetPart* item, std::string* remaining)
{
    return SplitTargetString(target, kXmlTable, board, item, remaining);
}

// An empty string arrives as a non-null pointer to an empty text and is refused by the empty-text
// test with ERR_PARAM_INVALID.
int32_t ParseTargetString(const std::string& target, ParsedTarget& parsedTarget)
{
    return ParseTargetString(target.c_str(), &parsedTarget.board, &parsedTarget.item, &parsedTarget.remaining);
}

int32_t CheckBoardNoAvailable(int32_t nBoardNo)
{
    const int32_t count = visibleBoardCount();
    // Tested before the range, so a system without boards is told apart from a wrong number.
    if (count <= 0)
        return ERR_BOARD_NOT_FOUND;
    // The table size bounds the number too, because it indexes the device record read below.
    if (nBoardNo < 0 || nBoardNo >= std::min(count, kDeviceTableSize))
        return ERR_BOARD_NO_NOT_VALID;
    // The record's leading acquisition word is the mark start-up sets for every board found.
    return deviceRecord(nBoardNo)->m_acq_prop_used == 0 ? ERR_CHANNEL_NOT_AVAILABLE : 0;
}

int32_t CheckEnclosureNo(int32_t nEnclosureNo)
{
    // hasInstance() is asked first, so instance() is called only when there is a manager. Negative
    // numbers are refused before the cast to unsigned.
    if (!QorinEnclosureMgr::hasInstance() || nEnclosureNo < 0 ||
        static_cast<uint64_t>(nEnclosureNo) >= QorinEnclosureMgr::instance()->getEnclosureCount())
        return ERR_ENCLOSURE_NO_NOT_VALID;
    return 0;
}

// Goes by the board count alone and does not ask whether a board is marked available, unlike
// CheckBoardNoAvailable. The unnamed third argument has no effect.
int32_t GetBoardIndexList(std::vector<int32_t>* list, int32_t nBoardNo, int32_t)
{
    if (list == nullptr)
        return ERR_PARAM_INVALID;
    list->clear();
    const int32_t count = boardCount();
    // Must come before the range test, which would refuse 100010 as a board number.
    if (nBoardNo == TARGET_BOARD_ALL) {
        for (int32_t board = 0; board < count; ++board)
            list->push_back(board);
        return 0;
    }
    if (nBoardNo < 0 || nBoardNo >= count)
        return ERR_BOARD_NO_NOT_VALID;
    list->push_back(nBoardNo);
    return 0;
}
