// The target texts of the text parameter calls, on a system of four boards and two
// enclosures: a target that parses prints back (written texts and numbers) to a target that
// parses to the same parts (the remaining path less leading zeros of its number), letter case
// changes nothing but the written texts, and the numbers that pass the checks lie inside the
// system.

#include "fuzz_target.h"

#include "qorin_api/low_level_api/device_table.h"
#include "qorin_api/low_level_api/enclosure_mgr/qorin_enclosure_mgr.h"
#include "qorin_api/top_level_api/parameters/param_text/target_parse.h"

#include <cctype>
#include <string>

namespace fuzz_text_target {

constexpr int32_t kBoards = 4;
constexpr QorinChannelCounts kCounts {16, 4, 8, 0, 2, 1, 2, 1, 2};

// The fuzz programs own the process: the system is set up once and stays.
void setUpSystem()
{
    static const bool done = [] {
        deviceTable().count = kBoards;
        for (int32_t board = 0; board < kBoards; ++board) {
            deviceTable().records[board].m_acq_prop_used = 1;
            deviceTable().records[board].m_channel_counts = kCounts;
        }
        QorinEnclosureMgr::CreateInstance()->setEnclosureCount(2);
        return true;
    }();
    (void)done;
}

bool endsInDigit(const std::string& text)
{
    return !text.empty() && std::isdigit(static_cast<unsigned char>(text.back())) != 0;
}

// The board and item texts as written, each followed by its number where the target carried
// one that the written text does not already hold.
std::string printed(const std::string& target, const TargetPart& board, const TargetPart& item)
{
    const size_t slash = target.find('/');
    std::string text = board.written;
    if (endsInDigit(target.substr(0, slash)))
        text += std::to_string(board.nNo);
    text += '/';
    text += item.written;
    if (slash != std::string::npos && endsInDigit(target) && !endsInDigit(item.written))
        text += std::to_string(item.nNo);
    return text;
}

// The remaining path keeps the digits as written, while the printed target carries the number
// without leading zeros.
std::string withoutLeadingZeros(std::string text)
{
    size_t digits = text.size();
    while (digits > 0 && std::isdigit(static_cast<unsigned char>(text[digits - 1])) != 0)
        --digits;
    while (digits + 1 < text.size() && text[digits] == '0')
        text.erase(digits, 1);
    return text;
}

bool sameMeaning(const TargetPart& a, const TargetPart& b)
{
    return a.nType == b.nType && a.nNo == b.nNo && a.keyword == b.keyword;
}

using Parser = int32_t (*)(const char*, TargetPart*, TargetPart*, std::string*);

void checkParser(Parser parse, const std::string& target)
{
    TargetPart board;
    TargetPart item;
    std::string remaining;
    const int32_t result = parse(target.c_str(), &board, &item, &remaining);

    TargetPart swappedBoard;
    TargetPart swappedItem;
    std::string swappedRemaining;
    const int32_t swapped = parse(fuzz::caseSwapped(target).c_str(), &swappedBoard, &swappedItem, &swappedRemaining);
    FUZZ_CHECK(swapped == result);
    if (result != 0)
        return;
    FUZZ_CHECK(sameMeaning(swappedBoard, board) && sameMeaning(swappedItem, item));

    FUZZ_CHECK(board.nType == 0);
    FUZZ_CHECK(item.nType >= 2 && item.nType <= 70);
    FUZZ_CHECK(remaining.empty() || item.keyword.back() == '*');
    if (board.keyword == "boardid")
        FUZZ_CHECK(board.nNo >= 0 && board.nNo < kBoards);
    if (board.keyword == "enclosureid")
        FUZZ_CHECK(board.nNo >= 0 && board.nNo < 2);
    if (item.keyword == "ai" && item.nType == 2)
        FUZZ_CHECK(item.nNo >= 0 && item.nNo < kCounts.ai);

    const std::string again = printed(target, board, item);
    TargetPart board2;
    TargetPart item2;
    std::string remaining2;
    FUZZ_CHECK(parse(again.c_str(), &board2, &item2, &remaining2) == 0);
    FUZZ_CHECK(board2 == board);
    FUZZ_CHECK(item2 == item);
    FUZZ_CHECK(remaining2 == withoutLeadingZeros(remaining));
}

} // namespace fuzz_text_target

QN_FUZZ_TARGET(text_target)
{
    using namespace fuzz_text_target;
    setUpSystem();
    // The parser takes a zero-terminated text.
    const std::string_view input = fuzz::textOf(data, size);
    const std::string target(input.substr(0, input.find('\0')));
    checkParser(&ParseTargetString, target);
    checkParser(&ParseXmlTargetString, target);
    return 0;
}
