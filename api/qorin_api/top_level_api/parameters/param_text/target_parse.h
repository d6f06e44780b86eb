#pragma once

// The target texts of the text parameter calls ("BoardId0/AI3", "BoardIdAll/aiall",
// "Driver/api/config/log"): their grammar, the two keyword tables and the parsed record.

#include <cstdint>
#include <string>
#include <vector>

// Board number of "BoardIdAll": every board of the system.
inline constexpr int32_t TARGET_BOARD_ALL = 100010;
// Item numbers of the "...all" and "...grp" keywords: every item of the board, or the items
// of the board's group list.
inline constexpr int32_t TARGET_INDEX_ALL = 100000;
inline constexpr int32_t TARGET_INDEX_GROUP = 100001;

// One level of a parsed target.
struct TargetPart {
    int32_t nType = 0; // 0 for the board level, the target type code for the item level
    int32_t nNo = 0;   // the number written, or the keyword's default when it takes none
    std::string written; // as written less its trailing digits (a number after a keyword that takes none is kept)
    std::string keyword; // the matching table row's keyword as in the table
    bool operator==(const TargetPart&) const = default;
};

struct ParsedTarget {
    TargetPart board;
    TargetPart item {1, 0, {}, {}};
    std::string remaining;
};

// Parse with the main table (structure text calls) or the XML target table (XML calls).
// 0, ERR_PARAM_INVALID for an absent or empty target or an absent part, ERR_TARGET_UNKNOWN
// when no row matches, or the code of a failing board, enclosure or item check. After a
// failure the parts have no meaning. remaining may be null.
int32_t ParseTargetString(const char* target, TargetPart* board, TargetPart* item, std::string* remaining);
int32_t ParseXmlTargetString(const char* target, TargetPart* board, TargetPart* item, std::string* remaining);
int32_t ParseTargetString(const std::string& target, ParsedTarget& parsedTarget);

// 0 for a board present and available; ERR_BOARD_NOT_FOUND without boards,
// ERR_BOARD_NO_NOT_VALID outside 0 .. count - 1, ERR_CHANNEL_NOT_AVAILABLE when the board's
// record is not marked available.
int32_t CheckBoardNoAvailable(int32_t nBoardNo);
// 0 when the enclosure manager exists and knows the enclosure, else ERR_ENCLOSURE_NO_NOT_VALID.
int32_t CheckEnclosureNo(int32_t nEnclosureNo);

// The boards a board number addresses: every board for TARGET_BOARD_ALL (none without
// boards), the board itself when present, else an empty list and ERR_BOARD_NO_NOT_VALID.
int32_t GetBoardIndexList(std::vector<int32_t>* list, int32_t nBoardNo, int32_t);
